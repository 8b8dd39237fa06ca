// The platform layer: filter strings, twips, and the real message box.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "framework/platform.h"
#include "gui/gui_support.h"
#include "shell/HelpViewer.h"
#include "shell/shell_values.h"
#include "test_support.h"

namespace textmill::test {
namespace {

// The program's filter string alternates descriptions and pattern lists, separated by "|". Each
// pair becomes one Qt name filter, with the patterns in parentheses after the description. A ";"
// between patterns becomes a space, so "Data|*.txt;*.dat" gives "Data (*.txt *.dat)". An empty
// string gives no filters at all.
TEST(PlatformTest, FilterStringsBecomeQtNameFilters) {
  struct Case {
    const char* program;
    QStringList qt;
  } cases[] = {
      {"Text(*.txt)|*.txt", {"Text(*.txt) (*.txt)"}},
      {"Text Files(*.txt)|*.txt", {"Text Files(*.txt) (*.txt)"}},
      {"Spec(*.asc)|*.asc|All(*.*)|*.*", {"Spec(*.asc) (*.asc)", "All(*.*) (*.*)"}},
      {"Data|*.txt;*.dat", {"Data (*.txt *.dat)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt_name_filters(QString::fromLatin1(c.program)), c.qt) << c.program;
  }
}

// 1440 twips are one inch, so 1440 at 96 dpi is 96 pixels and 5310 at 96 dpi is 354. The 7 and 8
// cases pin the rounding: 7*96/1440 = 0.47 gives 0, while 8*96/1440 = 0.53 gives 1.
TEST(PlatformTest, TwipsBecomePixelsAtTheLogicalResolution) {
  struct Case {
    int twips;
    double dpi;
    int pixels;
  } cases[] = {{1440, 96, 96}, {15, 96, 1}, {5310, 96, 354},  {855, 96, 57},
               {7, 96, 0},     {8, 96, 1},  {1440, 120, 120}, {5310, 144, 531}};
  for (const Case& c : cases) {
    EXPECT_EQ(twips_to_pixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
  }
}

// Answers the next real message box once it is up: checks it, then presses `press`.
class BoxAnswerer {
 public:
  // message_box blocks in its own modal loop, so the box can only be checked from a timer that
  // fires inside that loop. The timer polls every 10 ms.
  explicit BoxAnswerer(std::function<void(QMessageBox*)> check) : check_(std::move(check)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  [[nodiscard]] bool answered() const { return answered_; }

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      if (++polls_ > 500) timer_.stop();  // 5 s: give up; the test then fails
      return;
    }
    // The timer is stopped and answered_ is set before the check runs, so the box is handled once,
    // and answered() holds even when the check's expectations fail.
    timer_.stop();
    answered_ = true;
    check_(box);
  }

  std::function<void(QMessageBox*)> check_;
  QTimer timer_;
  // Counts the ticks that found no modal box.
  int polls_ = 0;
  bool answered_ = false;
};

TEST(PlatformTest, TheRealMessageBoxShowsTextTitleIconAndButtons) {
  struct Case {
    BoxIcon icon;
    BoxButtons buttons;
    QString title;
    QMessageBox::Icon qt_icon;
    QMessageBox::StandardButtons qt_buttons;
    QMessageBox::StandardButton press;
    BoxAnswer answer;
  } cases[] = {
      {BoxIcon::Exclamation,
       BoxButtons::Ok,
       {},
       QMessageBox::Warning,
       QMessageBox::Ok,
       QMessageBox::Ok,
       BoxAnswer::Ok},
      {BoxIcon::Question,
       BoxButtons::OkCancel,
       {},
       QMessageBox::Question,
       QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Cancel,
       BoxAnswer::Cancel},
      {BoxIcon::Question, BoxButtons::YesNoCancel, QStringLiteral("Stop"), QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, BoxAnswer::No},
      {BoxIcon::Information, BoxButtons::Ok, QStringLiteral("TechInfo"), QMessageBox::Information,
       QMessageBox::Ok, QMessageBox::Ok, BoxAnswer::Ok},
      {BoxIcon::None,
       BoxButtons::YesNo,
       {},
       QMessageBox::NoIcon,
       QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Yes,
       BoxAnswer::Yes},
  };
  // One QtPlatform serves every case. Each case gets a fresh BoxAnswerer, whose timer runs while
  // message_box blocks.
  QtPlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString() + " " + std::to_string(int(c.buttons)));
    BoxAnswerer answerer([&](QMessageBox* box) {
      // The doubled space checks that the text is passed through unchanged.
      EXPECT_EQ(box->text(), QStringLiteral("Some  text."));
      // An empty title must fall back to "Textmill".
      EXPECT_EQ(box->windowTitle(), c.title.isEmpty() ? QStringLiteral("Textmill") : c.title);
      EXPECT_EQ(box->icon(), c.qt_icon);
      EXPECT_EQ(box->standardButtons(), c.qt_buttons);
      // Clicking the button ends the modal loop, and message_box must map that button to c.answer.
      box->button(c.press)->click();
    });
    EXPECT_EQ(
        platform.message_box(nullptr, QStringLiteral("Some  text."), c.icon, c.buttons, c.title),
        c.answer);
    EXPECT_TRUE(answerer.answered());
  }
}

// The real file dialogs: a destination is chosen in a save dialog (a new name can be
// typed) that asks nothing on an existing file, opening in the box's folder.
TEST(PlatformTest, TheRealFileDialogsOpenWhereAskedWithEveryFilter) {
  TempDir dir;
  QtPlatform platform;
  const struct {
    DialogKind kind;
    QFileDialog::AcceptMode mode;
  } cases[] = {{DialogKind::Open, QFileDialog::AcceptOpen},
               {DialogKind::Destination, QFileDialog::AcceptSave}};
  for (const auto& c : cases) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // The dialog is looked up each tick. reject() cancels it, so open_file returns no value.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll.stop();
      seen = true;
      EXPECT_EQ(dialog->acceptMode(), c.mode);
      // A destination is picked in a save dialog, which must not ask again about an existing file.
      // The open case checks the same option.
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
      // The dialog must open in the folder of the given path, even though x.txt is never created.
      EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir.path().string()));
      // The expected filters come from dialog_name_filters of the same program string, not from a
      // literal.
      EXPECT_EQ(dialog->nameFilters(), dialog_name_filters(QStringLiteral("Text(*.txt)|*.txt")));
      dialog->reject();
    });
    poll.start();
    // If no dialog turns up within 5 s, polling stops and seen stays false.
    QTimer::singleShot(5000, &poll, &QTimer::stop);
    const std::optional<QString> chosen =
        platform.open_file(nullptr, QStringLiteral("Text(*.txt)|*.txt"),
                           QString::fromStdString(dir.file("x.txt")), c.kind);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(chosen.has_value());
  }
}

// A help file that cannot be read, and a platform given no help at all, are reported
// in a box; no viewer stays.
TEST(PlatformTest, AMissingHelpFileIsReportedInABox) {
  TempDir dir;
  // Program values are global, so they are saved here and restored after the loop for the tests
  // that follow.
  const ProgramValues saved = shell::program_values();
  shell::set_program_values(
      {dir.path().string() + "/", dir.file("textmill.hlp"), dir.path().string() + "/"});
  const struct {
    HelpSource help;
    QString text;
  } cases[] = {
      {shell::program_help(), QStringLiteral("The help file %1 cannot be opened.")
                                  .arg(QString::fromStdString(dir.file("textmill.hlp")))},
      {HelpSource{}, QStringLiteral("The help file  cannot be opened.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QtPlatform platform(c.help);
    QString text;
    BoxAnswerer answerer([&](QMessageBox* box) {
      text = box->text();
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Textmill"));
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      box->button(QMessageBox::Ok)->click();
    });
    platform.show_help(nullptr);
    EXPECT_TRUE(answerer.answered());
    EXPECT_EQ(text, c.text);
    // After the report, no help viewer may be left.
    EXPECT_EQ(platform.help_viewer(), nullptr);
  }
  shell::set_program_values(saved);
}

}  // namespace
}  // namespace textmill::test
