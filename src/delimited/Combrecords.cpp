/*
 * Builds the Combine Records window and its Execute. The window is the standard tool window plus
 * an editable Specbox that offers group sizes 1 to 25. Execute checks the options and opens the
 * source and destination. It then runs run_combine_records under a busy pointer with a GUI host.
 * The group size is parsed from Specbox when Execute starts, then asked for again through a
 * callback while the run goes on.
 */
#include "delimited/Combrecords.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "delimited/combine_records.h"
#include "framework/gui_run_host.h"
#include "framework/platform.h"

namespace textmill {

Combrecords::Combrecords(Platform& platform, QWidget* parent)
    : ToolWindow(platform, QStringLiteral("Combine Records"), 5415, 3000, parent),
      spec_box_(new QComboBox(client())) {
  setObjectName(QStringLiteral("Combrecords"));
  set_help_topic(this, "m-combrec");
  findChild<QPushButton*>(QStringLiteral("Command1"))->setText(QStringLiteral("&Browse"));
  findChild<QPushButton*>(QStringLiteral("Command2"))->setText(QStringLiteral("&Browse"));
  auto* counter_label = findChild<QLabel*>(QStringLiteral("Label3"));
  counter_label->setObjectName(QStringLiteral("Combrecords"));
  place_control(counter_label, 3300, 2100, 855, 255);
  add_label(QStringLiteral("Label4"), QStringLiteral("Number of Records"), 180, 1380, 3615, 285);
  spec_box_->setObjectName(QStringLiteral("Specbox"));
  spec_box_->setEditable(true);
  spec_box_->setInsertPolicy(QComboBox::NoInsert);
  // The box is editable but NoInsert, so a typed size is read from currentText and never added as
  // an item; the list starts at 1.
  for (int n = 1; n <= 25; ++n) spec_box_->addItem(QString::number(n));
  spec_box_->setCurrentIndex(0);
  place_control(spec_box_, 180, 1620, 1575, 315);
}

// Lets the shared focus handling reach Specbox for Focus::Records; every other focus is answered
// by the base window.
QWidget* Combrecords::box_for(Focus focus) const {
  return focus == Focus::Records ? spec_box_ : ToolWindow::box_for(focus);
}

void Combrecords::execute() {
  status_box()->clear();
  clear_stop();
  CombineRecordsOptions options;
  take_names(options);
  options.records = spec_box_->currentText().toStdString();
  if (!passes(options)) return;
  // Parsed once here so the callback has a size to fall back on if the box's text stops parsing
  // during the run.
  std::optional<std::uint64_t> n = group_size_of(options.records);
  LineReader source;
  OutputFile dest;
  // A destination that cannot be opened is told as the failure the run's first write
  // would have met.
  if (!open_files(source, dest, kInvalidSourceBare, DestOpenReport::SystemText)) {
    return;
  }
  RunResult result;
  {
    // The busy pointer and host last only for this block; host.finish gets the run's record count
    // before the pointer is dropped.
    BusyPointer busy(platform());
    GuiRunHost host(*this);
    // A text that is no group size while the user is still typing keeps the last one.
    result = run_combine_records(
        source, dest,
        [this, &n] {
          if (auto now = group_size_of(spec_box_->currentText().toStdString())) n = now;
          return *n;
        },
        host);
    host.finish(result.records);
  }
  // An abandoned run reports nothing; any other end hands last_error to report_failure.
  if (result.end == RunEnd::Abandoned) return;
  report_failure(result.last_error);
}

}  // namespace textmill
