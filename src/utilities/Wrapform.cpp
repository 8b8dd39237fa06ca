/*
 * Builds Text Wrapping on UtilityWindow with the MaxChar width box. Execute checks the options,
 * takes the leading number of the box as the width, opens line-wise source and new destination,
 * and runs a TextWrap over each line under the counter.
 */
#include "utilities/Wrapform.h"

#include <QLineEdit>

#include "framework/number_value.h"
#include "framework/platform.h"
#include "utilities/text_wrap.h"

namespace textmill {

Wrapform::Wrapform(Platform& platform, QWidget* parent)
    : UtilityWindow(platform, QStringLiteral("Text Wrapping"), 5415, 3165, parent) {
  setObjectName(QStringLiteral("Wrapform"));
  set_help_topic(this, "m-wrap");
  add_label(QStringLiteral("Label3"), QStringLiteral("Number Characters:"), 240, 1770, 1995, 255);
  width_box_ = add_text_box(QStringLiteral("MaxChar"), 240, 2010, 1755, 285);
  place_run_buttons(240, 1440, 2640, 2580, 1035, 1035, 435);
  place_counter(4320, 2460, 2730);
  set_tab_order({width_box_});
}

QWidget* Wrapform::box_for(Focus focus) const {
  // Only the width focus is answered here; other foci go to the base.
  return focus == Focus::Width ? width_box_ : UtilityWindow::box_for(focus);
}

void Wrapform::execute() {
  clear_stop();
  WrapOptions options;
  take_names(options);
  options.width = width_box_->text().toStdString();
  if (!passes(options)) return;
  // The number at the start of the box.
  const double l = number_value(options.width);
  LineReader source;
  OutputFile dest;
  if (!open_new_files(source, dest)) return;
  // The wrap is built only once both files are open, so a failed open leaves no run state.
  TextWrap wrap(l);
  const RunResult result =
      run_counted([&](RunHost& host) { return run_line_utility(source, dest, wrap, host); });
  // Failures are shown by report_run, and an abandoned run shows nothing.
  report_run(result);
}

}  // namespace textmill
