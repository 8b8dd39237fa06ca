/*
 * Builds String Substitution on UtilityWindow with a FROM and a TO box. Execute checks them, opens
 * line-wise source and new destination, and runs a StringSubstitution over every line. An endless
 * line found during the run is reported in place of the run's own result.
 */
#include "utilities/Substitution.h"

#include <QLineEdit>

#include "framework/platform.h"
#include "utilities/string_substitution.h"

namespace textmill {

Substitution::Substitution(Platform& platform, QWidget* parent)
    : UtilityWindow(platform, QStringLiteral("String Substitution"), 5415, 3165, parent) {
  setObjectName(QStringLiteral("Substitution"));
  set_help_topic(this, "m-subst");
  add_label(QStringLiteral("Label3"), QStringLiteral("FROM String:"), 240, 1770, 1395, 255);
  from_box_ = add_text_box(QStringLiteral("Subst_0"), 240, 2010, 1755, 285);
  add_label(QStringLiteral("Label4"), QStringLiteral("TO String:"), 240, 2370, 1395, 255);
  to_box_ = add_text_box(QStringLiteral("Subst_1"), 240, 2610, 1755, 285);
  // The index properties number the two boxes as elements 0 and 1 of Subst, as the object names
  // show.
  from_box_->setProperty("index", 0);
  to_box_->setProperty("index", 1);
  place_run_buttons(2100, 3180, 4200, 2490, 975, 915, 405);
  place_counter(4200, 1800, 2070);
  set_tab_order({from_box_, to_box_});
}

QWidget* Substitution::box_for(Focus focus) const {
  // Each of the two own foci picks its box; any other focus is resolved by the base.
  if (focus == Focus::From) return from_box_;
  if (focus == Focus::To) return to_box_;
  return UtilityWindow::box_for(focus);
}

void Substitution::execute() {
  clear_stop();
  SubstituteOptions options;
  take_names(options);
  // The strings exactly as typed, in the system's 8-bit encoding as the files are.
  options.from = from_box_->text().toLocal8Bit().toStdString();
  options.to = to_box_->text().toLocal8Bit().toStdString();
  if (!passes(options)) return;
  // References into options, so the substitution below sees the same bytes that passes() checked.
  const std::string& from = options.from;
  const std::string& to = options.to;
  LineReader source;
  OutputFile dest;
  if (!open_new_files(source, dest)) return;
  StringSubstitution substitution(from, to);
  const RunResult result = run_counted(
      [&](RunHost& host) { return run_line_utility(source, dest, substitution, host); });
  // A run the user abandoned reports nothing, not even an endless line.
  if (result.end == RunEnd::Abandoned) return;
  // The endless line takes priority: its message replaces any failure report_run would have shown
  // for this run.
  if (const std::optional<std::uint64_t> line = substitution.endless_line()) {
    report_plain(qtext(endless_line_message(*line)));
    return;
  }
  report_run(result);
}

}  // namespace textmill
