/*
 * Builds Split-up File on UtilityWindow, adding the NrChar length box with its label, run buttons
 * and counter. Execute checks the options, opens the source as bytes and a new destination, and
 * runs the split under the window's counter.
 */
#include "utilities/Splitform.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "framework/platform.h"
#include "utilities/split_file.h"

namespace textmill {

Splitform::Splitform(Platform& platform, QWidget* parent)
    : UtilityWindow(platform, QStringLiteral("Split-up File"), 5430, 3165, parent) {
  setObjectName(QStringLiteral("Splitform"));
  set_help_topic(this, "m-split");
  add_label(QStringLiteral("Label3"), QStringLiteral("Record Length:"), 240, 1770, 1395, 255);
  length_box_ = add_text_box(QStringLiteral("NrChar"), 240, 2010, 1215, 285);
  // Digits only: any other character, typed or pasted, never reaches the box.
  length_box_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), length_box_));
  place_run_buttons(240, 1380, 2520, 2430, 1035, 1035, 435);
  place_counter(4320, 2340, 2610);
  set_tab_order({length_box_});
}

QWidget* Splitform::box_for(Focus focus) const {
  // Only the length focus is answered here; the source and destination foci go to the base.
  return focus == Focus::Length ? length_box_ : UtilityWindow::box_for(focus);
}

void Splitform::execute() {
  // A stop request left from an earlier run is cleared before this one starts.
  clear_stop();
  SplitOptions options;
  take_names(options);
  options.length = length_box_->text().toStdString();
  if (!passes(options)) return;
  // The length is read only after passes() has accepted the same text, and the dereference relies
  // on that.
  const std::uint64_t length = *record_length_of(options.length);
  ByteReader source;
  OutputFile dest;
  if (!open_new_files(source, dest)) return;
  // Failures and an abandoned run are told by report_run; a finished run shows nothing.
  report_run(run_counted([&](RunHost& host) { return run_split(source, dest, length, host); }));
}

}  // namespace textmill
