/*
 * Reshapes ToolWindow's standard controls into the layout shared by the utility windows: renames
 * and places the labels, boxes and buttons, rebinds Browse to accept any file, and hides the menu.
 * Subclasses add their own boxes, then call place_run_buttons, place_counter and set_tab_order.
 * Their execute() opens files with open_new_files, runs through run_counted and ends with
 * report_run or report_plain.
 */
#include "utilities/UtilityWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <vector>

#include "framework/gui_run_host.h"
#include "framework/platform.h"

namespace textmill {

namespace {

// Used by both Browse buttons in place of the text-only filter of the standard controls.
const QString kAllFilter = QStringLiteral("All(*.*)|*.*");

}  // namespace

UtilityWindow::UtilityWindow(Platform& platform, const QString& title, int client_width,
                             int client_height, QWidget* parent)
    : ToolWindow(platform, title, client_width, client_height, parent) {
  // The standard controls, under the names these windows give them. All are looked up
  // before any is renamed: the destination's Browse button is "Command2" until then.
  auto* label1 = findChild<QLabel*>(QStringLiteral("Label1"));
  auto* label2 = findChild<QLabel*>(QStringLiteral("Label2"));
  // The base's Label3 becomes the counter label, which frees the name Label3 for a subclass's own
  // label.
  auto* counter_label = findChild<QLabel*>(QStringLiteral("Label3"));
  QPushButton* browse[2] = {findChild<QPushButton*>(QStringLiteral("Command1")),
                            findChild<QPushButton*>(QStringLiteral("Command2"))};
  QLineEdit* boxes[2] = {source_box(), dest_box()};

  label1->setText(QStringLiteral("Source File (full path):"));
  place_control(label1, 240, 210, 2775, 285);
  label2->setText(QStringLiteral("Destination File (full path):"));
  place_control(label2, 240, 960, 2595, 285);
  for (int index = 0; index < 2; ++index) {
    // The boxes get the names Text1_0 and Text1_1, and the index property records their element
    // number.
    boxes[index]->setObjectName(QStringLiteral("Text1_%1").arg(index));
    boxes[index]->setProperty("index", index);
    place_control(boxes[index], 240, index == 0 ? 510 : 1260, 3915, 315);
    browse[index]->setObjectName(QStringLiteral("Command1_%1").arg(index));
    browse[index]->setProperty("index", index);
    browse[index]->setText(QStringLiteral("&Browse"));
    place_control(browse[index], 4260, index == 0 ? 510 : 1260, 855, 315);
    // The standard Browse offers text files; these windows take any file.
    browse[index]->disconnect(this);
    connect(browse[index], &QPushButton::clicked, this, [this, index, box = boxes[index]] {
      // Browse 1 opens the destination kind of dialog, while Browse 0 opens a plain open dialog;
      // both start from the box's current text.
      const DialogKind kind = index == 1 ? DialogKind::Destination : DialogKind::Open;
      if (std::optional<QString> path =
              this->platform().open_file(this, kAllFilter, box->text(), kind)) {
        box->setText(*path);
      }
    });
  }
  // Execute takes the name Command2 only after the destination Browse has left it, so the lookup
  // above found the right button.
  execute_button()->setObjectName(QStringLiteral("Command2"));
  // Execute and Close drop the index property, since they are single controls here.
  execute_button()->setProperty("index", QVariant());
  stop_button()->setObjectName(QStringLiteral("Command3"));
  stop_button()->setText(QStringLiteral("STOP"));
  close_button()->setObjectName(QStringLiteral("Command4"));
  close_button()->setProperty("index", QVariant());
  counter_label->setObjectName(QStringLiteral("Label5"));
  counter_label->setText(QStringLiteral("Counter:"));
  status_box()->setObjectName(QStringLiteral("Counter"));

  // No menu in these windows (F1 still opens the help): the client area is the window.
  menu_bar()->hide();
  // With the menu hidden, the client moves to the top so no empty band is left, and the window
  // takes the client's fixed size.
  client()->move(0, 0);
  setFixedSize(client()->size());
}

void UtilityWindow::set_tab_order(std::initializer_list<QWidget*> own_boxes) {
  // For Wrapform, the chain is Text1_0, Text1_1, MaxChar, Execute, STOP, Close, Command1_0,
  // Command1_1, giving seven setTabOrder calls.
  std::vector<QWidget*> chain = {source_box(), dest_box()};
  chain.insert(chain.end(), own_boxes);
  chain.insert(chain.end(), {execute_button(), stop_button(), close_button(),
                             findChild<QPushButton*>(QStringLiteral("Command1_0")),
                             findChild<QPushButton*>(QStringLiteral("Command1_1"))});
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  keep_tab_order();
}

void UtilityWindow::place_run_buttons(int execute_left, int stop_left, int close_left, int top,
                                      int execute_width, int other_width, int height) {
  place_control(execute_button(), execute_left, top, execute_width, height);
  place_control(stop_button(), stop_left, top, other_width, height);
  place_control(close_button(), close_left, top, other_width, height);
}

void UtilityWindow::place_counter(int left, int label_top, int counter_top) {
  // Looks Label5 up by the name set in the constructor, so this must run after construction has
  // finished.
  place_control(findChild<QLabel*>(QStringLiteral("Label5")), left, label_top, 915, 225);
  place_control(status_box(), left, counter_top, 915, 285);
}

void UtilityWindow::report_plain(const QString& text) {
  platform().message_box(this, text, BoxIcon::None, BoxButtons::Ok);
}

void UtilityWindow::report_plain(const std::optional<IoError>& error) {
  // Shows nothing when there is no error.
  if (error) report_plain(QString::fromLocal8Bit(error->description()));
}

void UtilityWindow::report_run(const RunResult& result) {
  // A run the user abandoned ends silently; otherwise the last error, if any, is shown.
  if (result.end == RunEnd::Abandoned) return;
  report_plain(result.last_error);
}

RunResult UtilityWindow::run_counted(const std::function<RunResult(RunHost&)>& run) {
  RunResult result;
  {
    BusyPointer busy(platform());
    GuiRunHost host(*this);
    result = run(host);
    // The final record count is handed to the host once the run returns.
    host.finish(result.records);
  }
  return result;
}

}  // namespace textmill
