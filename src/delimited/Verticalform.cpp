/*
 * Builds the Vertical List window. It moves the standard tool window's labels, file boxes and
 * buttons, adds a Compress checkbox, and hides the counter and status box. Execute checks the
 * options, opens the files under a busy pointer and runs run_comma_to_vertical. It then reports
 * any failure and any open-field line, and closes the frame only after a run that ends without
 * either.
 */
#include "delimited/Verticalform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "delimited/comma_to_vertical.h"
#include "framework/gui_run_host.h"
#include "framework/platform.h"
#include "framework/record.h"

namespace textmill {

Verticalform::Verticalform(Platform& platform, QWidget* parent)
    : ToolWindow(platform, QStringLiteral("Vertical List"), 5745, 3150, parent),
      compress_box_(new QCheckBox(QStringLiteral("&Compress"), client())) {
  setObjectName(QStringLiteral("Verticalform"));
  set_help_topic(this, "m-vertical");
  QLabel* instructions = add_label(
      QStringLiteral("Instructions"),
      QStringLiteral("Click on the Source File box and the Destination File box and specify the "
                     "field names."),
      60, 90, 4635, 615);
  instructions->setWordWrap(true);
  auto* label1 = findChild<QLabel*>(QStringLiteral("Label1"));
  auto* label2 = findChild<QLabel*>(QStringLiteral("Label2"));
  label1->setText(QStringLiteral("Source File"));
  label2->setText(QStringLiteral("Destination File"));
  place_control(label1, 240, 720, 2295, 255);
  place_control(source_box(), 240, 960, 4155, 285);
  place_control(findChild<QPushButton*>(QStringLiteral("Command1")), 4500, 960, 855, 285);
  place_control(label2, 240, 1560, 2055, 225);
  place_control(dest_box(), 240, 1800, 4155, 285);
  place_control(findChild<QPushButton*>(QStringLiteral("Command2")), 4500, 1800, 855, 285);
  compress_box_->setObjectName(QStringLiteral("Compressbox"));
  place_control(compress_box_, 240, 2520, 1335, 315);
  place_control(execute_button(), 1620, 2490, 975, 435);
  place_control(stop_button(), 2640, 2490, 855, 435);
  place_control(close_button(), 3540, 2490, 855, 435);
  // This window has no record counter.
  findChild<QLabel*>(QStringLiteral("Label3"))->hide();
  status_box()->hide();
}

// Centres the frame horizontally in its parent, twips_y(1440) from the top. A frame that is the
// window itself, or has no parent, stays put. For example, a parent 1000 wide and a frame 600 wide
// give x = 200.
void Verticalform::place() {
  QWidget* f = frame();
  if (f == this || f->parentWidget() == nullptr) return;
  move_inside_parent(
      f, QPoint((f->parentWidget()->width() - f->width()) / 2, platform().twips_y(1440)));
}

void Verticalform::execute() {
  clear_stop();
  VerticalOptions options;
  take_names(options);
  options.compress = compress_box_->isChecked();
  // The size is asked before anything is opened, so a refused Execute creates no file.
  if (!passes(options)) return;
  RunResult result;
  // run_comma_to_vertical fills this through the pointer. A nonzero value brings up the open-field
  // warning after the run.
  std::uint64_t open_field_line = 0;
  {
    // source and dest live inside this block, so they are destroyed before any message box
    // appears. A failed open_files returns from inside the block, which also releases the busy
    // pointer.
    BusyPointer busy(platform());
    LineReader source;
    OutputFile dest;
    if (!open_files(source, dest)) return;
    GuiRunHost host(*this, false);
    result = run_comma_to_vertical(source, dest, options.compress, host, &open_field_line);
  }
  // An abandoned run shows nothing and leaves the window open.
  if (result.end == RunEnd::Abandoned) return;
  report_failure(result.last_error, result.records_missing);
  // After this warning the window stays open, even when the run itself ended without a failure.
  if (open_field_line != 0) {
    platform().message_box(this, qtext(open_field_message(open_field_line)), BoxIcon::Exclamation,
                           BoxButtons::Ok);
    return;
  }
  // A run that went through without a failure has done its job: the window goes.
  if (result.end == RunEnd::Exhausted && !result.last_error) frame()->close();
}

}  // namespace textmill
