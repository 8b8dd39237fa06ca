// Every caption fits its control at the program's font and the screen's resolution.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>

#include "delimited/Combrecords.h"
#include "delimited/HTMLform.h"
#include "delimited/Misccon.h"
#include "delimited/Tabform.h"
#include "delimited/Verticalform.h"
#include "delimited/vert2comma.h"
#include "fixedwidth/Conv2fix.h"
#include "fixedwidth/FW_restr.h"
#include "fixedwidth/Fixedtxt.h"
#include "fixedwidth/Fixedwform.h"
#include "framework/gui_run_host.h"
#include "gui/gui_support.h"
#include "reformat/Asciiform.h"
#include "shell/Support.h"
#include "utilities/Combine.h"
#include "utilities/Splitform.h"
#include "utilities/Substitution.h"
#include "utilities/Wrapform.h"

namespace textmill::test {
namespace {

// Removes every '&' from a caption, so a label's width is measured for the text it shows: "&Close"
// is measured as "Close".
QString shown_text(QString caption) {
  return caption.remove(QLatin1Char('&'));
}

// For each push button, the caption's size is compared with the area the style leaves for contents
// inside the bevel and margins. For each label, a word-wrapped label must need no more height at
// its current width than it has. Any other label must hold one line of its text in its contents
// rectangle.
void expect_captions_fit(const QWidget* window) {
  for (const QPushButton* b : window->findChildren<QPushButton*>()) {
    SCOPED_TRACE(b->objectName().toStdString());
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    // Qt::TextShowMnemonic measures the caption with its '&' taken as a mnemonic marker, not as a
    // character of its own.
    const QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    EXPECT_LE(need.width(), room.width());
    EXPECT_LE(need.height(), room.height());
  }
  for (const QLabel* l : window->findChildren<QLabel*>()) {
    SCOPED_TRACE(l->objectName().toStdString());
    const QRect room = l->contentsRect();
    // A wrapping label may spread its text over several lines, so only its height, at the width it
    // has, can overflow.
    if (l->wordWrap()) {
      EXPECT_LE(l->heightForWidth(l->width()), l->height());
    } else {
      EXPECT_LE(l->fontMetrics().horizontalAdvance(shown_text(l->text())), room.width());
      EXPECT_LE(l->fontMetrics().height(), room.height());
    }
  }
}

TEST(LayoutTest, CaptionsFitTheirControls) {
  ScriptedPlatform platform;
  Tabform tab(platform);
  // Only the Tabform counter is given a number; the Support window is measured as it was built.
  tab.show_count(999999);  // the widest count a user is likely to see
  expect_captions_fit(&tab);
  Support support(platform);
  expect_captions_fit(&support);
}

TEST(LayoutTest, FixedWidthWindowCaptionsFit) {
  ScriptedPlatform platform;
  Fixedwform fixedw(platform);
  Conv2fix conv(platform);
  FW_restr restr(platform);
  // All three share ToolWindow, so one loop sets each counter to seven digits before its captions
  // are measured.
  for (ToolWindow* w : std::initializer_list<ToolWindow*>{&fixedw, &conv, &restr}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->show_count(9999999);  // the wider counter of these windows
    expect_captions_fit(w);
  }
  // The builder is measured without show_count, as it was constructed.
  Fixedtxt builder(platform);
  expect_captions_fit(&builder);
}

// The named control that `w` belongs to (an editable combo box's line edit is the box).
QString control_name(const QWidget* w) {
  // The focus can rest on an unnamed or internal child, such as the line edit inside an editable
  // combo box, whose name starts with "qt_". The first ancestor with another name is reported
  // instead. A null widget, or one with no such ancestor, gives "(none)", so a lost focus shows up
  // as a mismatch in the comparison.
  for (; w != nullptr; w = w->parentWidget()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
      return w->objectName();
    }
  }
  return QStringLiteral("(none)");
}

// Tab walks every window's controls in reading order, each box before its Browse
// button, then Execute, Stop and Close (Split, Wrap and Substitution: the boxes, then
// the buttons); Shift+Tab walks back.
TEST(LayoutTest, TheFocusMovesThroughEveryWindowInReadingOrder) {
  ScriptedPlatform platform;
  TempDir dir;
  write_file(dir.file("in.txt"), "\"a\",\"b\"\r\n");
  using Make = std::function<std::unique_ptr<QWidget>()>;
  // Each box comes before its Browse button, then Execute, Stop and Close; the helpers below
  // splice extra controls into this order.
  const std::vector<const char*> standard = {"Sourcebox",  "Command1",   "Destbox",   "Command2",
                                             "OKButton_0", "Stopbutton", "OKButton_1"};
  // Extra controls go after the first four names and before Execute. For example, with({"Specbox",
  // "Command3"}) gives Sourcebox, Command1, Destbox, Command2, Specbox, Command3, OKButton_0,
  // Stopbutton, OKButton_1.
  const auto with = [&standard](std::initializer_list<const char*> extra) {
    std::vector<const char*> order(standard.begin(), standard.begin() + 4);
    order.insert(order.end(), extra);
    order.insert(order.end(), standard.begin() + 4, standard.end());
    return order;
  };
  // These windows have two text boxes first, then their own fields, then five buttons in a fixed
  // order.
  const auto utility = [](std::initializer_list<const char*> extra) {
    std::vector<const char*> order = {"Text1_0", "Text1_1"};
    order.insert(order.end(), extra);
    order.insert(order.end(), {"Command2", "Command3", "Command4", "Command1_0", "Command1_1"});
    return order;
  };
  const struct {
    const char* window;
    Make make;
    std::vector<const char*> order;
    bool wraps;  // Tab from the last control comes back to the first
  } windows[] = {
      {"Tabform", [&] { return std::make_unique<Tabform>(platform); }, standard, true},
      {"vert2comma", [&] { return std::make_unique<vert2comma>(platform); }, standard, true},
      {"HTMLform", [&] { return std::make_unique<HTMLform>(platform); }, standard, true},
      {"Misccon", [&] { return std::make_unique<Misccon>(platform); }, with({"Delimiterlist"}),
       true},
      {"Combrecords", [&] { return std::make_unique<Combrecords>(platform); }, with({"Specbox"}),
       true},
      {"Fixedwform", [&] { return std::make_unique<Fixedwform>(platform); },
       with({"Specbox", "Command3"}), true},
      {"Conv2fix", [&] { return std::make_unique<Conv2fix>(platform); },
       with({"Specbox", "Command3"}), true},
      {"FW_restr", [&] { return std::make_unique<FW_restr>(platform); },
       with({"Specbox", "Command3"}), true},
      {"Verticalform", [&] { return std::make_unique<Verticalform>(platform); },
       with({"Compressbox"}), true},
      {"Splitform", [&] { return std::make_unique<Splitform>(platform); }, utility({"NrChar"}),
       true},
      {"Wrapform", [&] { return std::make_unique<Wrapform>(platform); }, utility({"MaxChar"}),
       true},
      {"Substitution", [&] { return std::make_unique<Substitution>(platform); },
       utility({"Subst_0", "Subst_1"}), true},
      {"Combine",
       [&] { return std::make_unique<Combine>(platform, dir.path().string() + "/"); },
       {"OKbutton", "Closebutton"},
       true},
      {"Support", [&] { return std::make_unique<Support>(platform); }, {"Closebutton"}, true},
      // The text takes Tab as a character: the walk ends there.
      {"Fixedtxt",
       [&] { return std::make_unique<Fixedtxt>(platform); },
       {"closebutton", "Text1"},
       false},
      {"Asciiform",
       [&] {
         // Loaded with the one-record file written at the top of the test before it is shown and
         // walked.
         auto w = std::make_unique<Asciiform>(platform, dir.path().string() + "/");
         w->load_ascii(QString::fromStdString(dir.file("in.txt")));
         return w;
       },
       {"OKbutton_0", "Thegrid"},
       false},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    const std::unique_ptr<QWidget> window = w.make();
    show_active(window.get());
    QWidget* first = named(window.get(), w.order.front());
    ASSERT_NE(first, nullptr);
    // With TabFocusReason the start is placed as if Tab had reached it, and it is the first entry
    // of the walk.
    first->setFocus(Qt::TabFocusReason);
    std::vector<QString> walked = {control_name(QApplication::focusWidget())};
    // One Tab for each control after the first, so the walk is exactly as long as the expected
    // order and can be compared element by element.
    for (std::size_t i = 1; i < w.order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked.push_back(control_name(QApplication::focusWidget()));
    }
    std::vector<QString> expected;
    for (const char* name : w.order) expected.push_back(QString::fromLatin1(name));
    EXPECT_EQ(walked, expected);
    // Windows whose walk ends in a control that takes Tab itself have no wrap to check.
    if (!w.wraps) continue;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(control_name(QApplication::focusWidget()), expected.front());
    // Backtab from the first control must reach the last, so the order holds in both directions.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(control_name(QApplication::focusWidget()), expected.back());
  }
}

// Every window with a counter shows every digit of a count set through its run host,
// inside the label, the label inside the window, overlapping no other control.
TEST(LayoutTest, CountersShowEveryDigitOfAnyCount) {
  ScriptedPlatform platform;
  std::vector<std::unique_ptr<ToolWindow>> windows;
  windows.push_back(std::make_unique<Tabform>(platform));
  windows.push_back(std::make_unique<Misccon>(platform));
  windows.push_back(std::make_unique<vert2comma>(platform));
  windows.push_back(std::make_unique<HTMLform>(platform));
  windows.push_back(std::make_unique<Combrecords>(platform));
  windows.push_back(std::make_unique<Fixedwform>(platform));
  windows.push_back(std::make_unique<Conv2fix>(platform));
  windows.push_back(std::make_unique<FW_restr>(platform));
  windows.push_back(std::make_unique<Splitform>(platform));
  windows.push_back(std::make_unique<Wrapform>(platform));
  windows.push_back(std::make_unique<Substitution>(platform));
  for (const auto& window : windows) {
    SCOPED_TRACE(window->metaObject()->className());
    window->show();
    // The label's place before any count is set is the reference for the overlap checks and for
    // the final restore.
    QLabel* counter = window->status_box();
    const QRect before = counter->geometry();
    // What it touches as the window places it (the caption above, by a pixel) is not
    // in its way.
    std::vector<const QWidget*> touching;
    // The search is recursive, so nested widgets that already overlap the label as laid out are
    // exempt later, such as the caption above it by one pixel.
    for (const QWidget* other : counter->parentWidget()->findChildren<QWidget*>()) {
      if (other->geometry().intersects(before)) touching.push_back(other);
    }
    for (const std::uint64_t count :
         {std::uint64_t{10'000'000'000}, std::uint64_t{11'184'062}, ~std::uint64_t{0}}) {
      SCOPED_TRACE(count);
      // A fresh run host for each count; its finish sets the counter's text, which must then be
      // the full decimal number.
      GuiRunHost host(*window);
      host.finish(count);
      const QString digits = QString::number(count);
      // A wrong text ends the test here, because width checks on a different string would say
      // nothing.
      ASSERT_EQ(counter->text(), digits);
      // The text as the label draws it (a framed label indents by half an 'x').
      const QFontMetrics metrics(counter->font());
      // The indent is half the advance of 'x', rounded down by integer division: an advance of 7
      // pixels gives 3.
      const int indent =
          counter->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
      EXPECT_LE(metrics.horizontalAdvance(digits) + indent, counter->contentsRect().width());
      EXPECT_LE(metrics.height(), counter->contentsRect().height());
      const QWidget* area = counter->parentWidget();
      EXPECT_TRUE(area->rect().contains(counter->geometry())) << "outside its window";
      // Only direct children are compared. Hidden ones, and those that overlapped before, may meet
      // the grown label.
      for (const QWidget* other : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != counter && other->isVisible() &&
            std::find(touching.begin(), touching.end(), other) == touching.end()) {
          EXPECT_FALSE(other->geometry().intersects(counter->geometry()))
              << "over " << other->objectName().toStdString();
        }
      }
    }
    // A short count again: the label as the window placed it.
    GuiRunHost(*window).finish(42);
    EXPECT_EQ(counter->geometry(), before);
    // The label's font must stay the window's own, so long counts are not fitted by shrinking the
    // font.
    EXPECT_EQ(counter->font(), window->font());
  }
}

}  // namespace
}  // namespace textmill::test
