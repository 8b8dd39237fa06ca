// What Split-up File, Text Wrapping and String Substitution share, run against each:
// their controls and captions, the file-name checks with their focus, the refusal of
// any existing destination, Browse with its filter, the plain failure box, and their
// entries in the Methods menu.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "gui/gui_support.h"
#include "shell/MDIForm1.h"
#include "test_support.h"
#include "utilities/Splitform.h"
#include "utilities/Substitution.h"
#include "utilities/Wrapform.h"

namespace textmill::test {
namespace {

// Runs one parameterised suite over three file-utility windows. Each is described by a Kind that
// gives its object name, the name of its Methods-menu action, its title, a factory taking the
// Platform, a filler for its own boxes, and the output and counter expected from the source "ab
// ab". SetUp builds the window from the Kind, shows it active and fills its own boxes, so each
// test only has to set the source and destination boxes before pressing Execute. The
// ScriptedPlatform records every box shown and answers from a queue set beforehand, so a test can
// compare the whole list of boxes after one click.
struct Kind {
  const char* name;
  const char* menu;
  const char* title;
  std::function<std::unique_ptr<ToolWindow>(Platform&)> make;
  // Fills the window's own boxes with values that pass their checks.
  std::function<void(QWidget*)> fill;
  // The window's own boxes, in tab order.
  std::vector<const char*> boxes;
  // What the filled window makes of the source "ab ab" (no line end), and its count.
  std::string ab_ab;
  int count;
};

// There is one entry per window, and the suite runs once for each. For Splitform with NrChar 4,
// "ab ab" is expected to give "ab a" and "b", each ending in CRLF, so its count is 2. Wrapform
// with MaxChar 3 gives "ab " and "ab" but counts 1, because it counts source lines.
const Kind kKinds[] = {
    {"Splitform",
     "mnuSplit",
     "Split-up File",
     [](Platform& p) { return std::make_unique<Splitform>(p); },
     [](QWidget* w) { type_into(w, "NrChar", "4"); },
     {"NrChar"},
     "ab a\r\nb\r\n",
     2},
    {"Wrapform",
     "mnuWrap",
     "Text Wrapping",
     [](Platform& p) { return std::make_unique<Wrapform>(p); },
     [](QWidget* w) { type_into(w, "MaxChar", "3"); },
     {"MaxChar"},
     "ab \r\nab\r\n",
     1},
    {"Substitution",
     "mnuSubstitute",
     "String Substitution",
     [](Platform& p) { return std::make_unique<Substitution>(p); },
     [](QWidget* w) {
       // Subst_0 holds the text searched for and Subst_1 its replacement, as the expected output
       // shows: "b a" inside "ab ab" becomes "-", giving "a-b".
       type_into(w, "Subst_0", "b a");
       type_into(w, "Subst_1", "-");
     },
     {"Subst_0", "Subst_1"},
     "a-b\r\n",
     1},
};

// gtest finds this overload when it prints a Kind in failure messages, so only the name is printed
// and the std::function members are not dumped.
void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

// Every TEST_P below shares this fixture, and GetParam() gives the Kind of the current
// instantiation.
class UtilityWindowTest : public testing::TestWithParam<Kind> {
 protected:
  // The window's own boxes are filled with valid values before any test body runs, so only the
  // file boxes decide each refusal.
  void SetUp() override {
    window = GetParam().make(platform);
    show_active(window.get());
    GetParam().fill(window.get());
  }
  // Text1_0 is the source box and Text1_1 the destination, the order in which the blank-box checks
  // report them.
  void files(const std::string& source, const std::string& dest) {
    type_into(window.get(), "Text1_0", source);
    type_into(window.get(), "Text1_1", dest);
  }
  // Command2 is Execute, and tests read its result as soon as the click returns.
  void execute() { click(window.get(), "Command2"); }
  // Fills the boxes, presses Execute and answers OK to the one box expected.
  void execute_expecting(const std::string& source, const std::string& dest, const ShownBox& box) {
    files(source, dest);
    // Clearing first makes the comparison cover only this press, and the single queued Ok answers
    // the one box the check should raise.
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    execute();
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{box});
  }
  [[nodiscard]] QWidget* focus() const { return QApplication::focusWidget(); }
  [[nodiscard]] QWidget* control(const char* name) const { return named(window.get(), name); }
  // Reads the Counter label, which stays empty until a run has counted something.
  [[nodiscard]] QString counter() const { return named<QLabel>(window.get(), "Counter")->text(); }

  ScriptedPlatform platform;  // outlives the window
  // Holds the source and destination files, and dir.file(name) gives a path inside it.
  TempDir dir;
  std::unique_ptr<ToolWindow> window;
};

TEST_P(UtilityWindowTest, HasTheControlsOfTheFileUtilities) {
  EXPECT_EQ(window->objectName(), QString::fromLatin1(GetParam().name));
  EXPECT_EQ(window->windowTitle(), QString::fromLatin1(GetParam().title));
  // Both Browse buttons share a caption and are told apart by name and by an index property,
  // checked below for the second one.
  const struct {
    const char* name;
    const char* caption;
  } captions[] = {
      {"Command1_0", "&Browse"}, {"Command1_1", "&Browse"}, {"Command2", "&Execute"},
      {"Command3", "STOP"},      {"Command4", "&Close"},
  };
  for (const auto& c : captions) {
    EXPECT_EQ(named<QPushButton>(window.get(), c.name)->text(), QString::fromLatin1(c.caption));
  }
  EXPECT_EQ(named<QLabel>(window.get(), "Label1")->text(),
            QStringLiteral("Source File (full path):"));
  EXPECT_EQ(named<QLabel>(window.get(), "Label2")->text(),
            QStringLiteral("Destination File (full path):"));
  EXPECT_EQ(named<QLabel>(window.get(), "Label5")->text(), QStringLiteral("Counter:"));
  EXPECT_EQ(counter(), QString());
  EXPECT_EQ(named(window.get(), "Command1_1")->property("index").toInt(), 1);
  // No standard names are left over.
  for (const char* gone : {"Sourcebox", "Destbox", "Statusbox", "OKButton_0", "Stopbutton"}) {
    EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(gone)), nullptr) << gone;
  }
  // Every caption fits its control.
  for (const QPushButton* b : window->findChildren<QPushButton*>()) {
    // The text is measured with mnemonics shown, so the '&' takes no width. It is compared with
    // the contents rectangle the style leaves inside the button's frame.
    QStyleOptionButton option;
    option.initFrom(b);
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    EXPECT_LE(b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width(), room.width())
        << b->objectName().toStdString();
  }
  // Each label's text must fit contentsRect, the room left inside any frame or margin.
  for (const QLabel* l : window->findChildren<QLabel*>()) {
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
        << l->objectName().toStdString();
  }
}

TEST_P(UtilityWindowTest, TabRunsThroughTheBoxesThenTheButtons) {
  QWidget* w = control("Text1_0");
  std::vector<std::string> order;
  // The walk starts at the source box and skips widgets with no focus. Nine steps leave room for
  // the at most seven names checked: two file boxes, up to two of the window's own boxes, and
  // three buttons.
  for (int i = 0; i < 9 && w != nullptr; ++i) {
    order.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
    while (w != nullptr && w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
  }
  std::vector<std::string> boxes = {"Text1_0", "Text1_1"};
  for (const char* own : GetParam().boxes) boxes.emplace_back(own);
  // The boxes must come first, in order, followed at once by Execute, STOP and Close, so no Browse
  // button sits between them.
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + boxes.size()), boxes);
  EXPECT_EQ(
      std::vector<std::string>(order.begin() + boxes.size(), order.begin() + boxes.size() + 3),
      (std::vector<std::string>{"Command2", "Command3", "Command4"}));
}

TEST_P(UtilityWindowTest, BlankBoxesAreRefusedWithTheFocusOnTheBox) {
  const std::string out = dir.file("out.txt");
  struct Case {
    std::string source, dest;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", out, "Please specify Source File.", "Text1_0"},
      {"   ", out, "Please specify Source File.", "Text1_0"},
      {"in.txt", "", "Please specify Destination File.", "Text1_1"},
      {"in.txt", "  ", "Please specify Destination File.", "Text1_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("source '" + c.source + "', dest '" + c.dest + "'");
    execute_expecting(c.source, c.dest, exclamation(c.message));
    EXPECT_EQ(focus(), control(c.focus));
  }
  // No refused press creates the destination or ever sets the busy state.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(platform.busy_sets, 0);
}

TEST_P(UtilityWindowTest, SameNamesAndAnyExistingDestinationAreRefused) {
  const std::string in = dir.file("in.txt");
  write_file(in, "ab ab\r\n");
  const ShownBox same = exclamation("Please use different name for destination file.");
  const ShownBox exists =
      exclamation("Destination File is NOT empty.  Please delete destination file first.");
  // Both destinations name the source, one differing only in letter case and the other only by
  // surrounding blanks, so the comparison trims the names and ignores case.
  for (const std::string& dest : {dir.file("IN.TXT"), " " + in + "  "}) {
    SCOPED_TRACE(dest);
    execute_expecting(in, dest, same);
    EXPECT_EQ(focus(), control("Text1_1"));
  }
  // An existing destination is refused whatever its length, zero included.
  write_file(dir.file("empty.txt"), "");
  write_file(dir.file("full.txt"), "old");
  for (const char* name : {"empty.txt", "full.txt"}) {
    SCOPED_TRACE(name);
    execute_expecting(in, dir.file(name), exists);
    EXPECT_EQ(focus(), control("Command2"));  // the focus stays where the click put it
  }
  // Neither refusal changes the existing files or the source.
  EXPECT_EQ(read_file(dir.file("empty.txt")), "");
  EXPECT_EQ(read_file(dir.file("full.txt")), "old");
  EXPECT_EQ(read_file(in), "ab ab\r\n");
}

// The source has no final line end, yet every expected output ends in CRLF. The busy state is set
// exactly once and fully released by the end.
TEST_P(UtilityWindowTest, RunsIntoANewFileAndCountsItsLines) {
  write_file(dir.file("in.txt"), "ab ab");
  files(dir.file("in.txt"), dir.file("out.txt"));
  execute();
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), GetParam().ab_ab);
  EXPECT_EQ(counter(), QString::number(GetParam().count));
  EXPECT_EQ(platform.busy_sets, 1);
  EXPECT_EQ(platform.busy_depth, 0);
}

TEST_P(UtilityWindowTest, OpenFailuresShowThePlainBoxWithTheSystemsText) {
  std::filesystem::create_directory(dir.file("folder"));
  write_file(dir.file("in.txt"), "ab ab\r\n");
  // The three cases are a missing source, a directory given as source, and a destination inside a
  // folder that does not exist. Each shows the system's error text with no icon.
  const struct {
    std::string source, dest;
    const char* text;
  } cases[] = {
      {dir.file("missing.txt"), dir.file("out1.txt"), "No such file or directory"},
      {dir.file("folder"), dir.file("out2.txt"), "Is a directory"},
      {dir.file("in.txt"), dir.file("nowhere/out.txt"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " -> " + c.dest);
    execute_expecting(c.source, c.dest, box(c.text, BoxIcon::None, BoxButtons::Ok));
    // A failed open leaves no destination file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(c.dest));
  }
  // busy_sets stays 0, so both files are opened before the busy state is set.
  EXPECT_EQ(platform.busy_sets, 0);
}

// Reading /proc/self/mem from its start fails: a read that fails once the run is going.
TEST_P(UtilityWindowTest, AFailingReadEndsTheRunWithThePlainBox) {
  execute_expecting("/proc/self/mem", dir.file("out.txt"),
                    box("Input/output error", BoxIcon::None, BoxButtons::Ok));
  // The destination is already open when the read fails, so it is left empty, and the busy state
  // is fully unwound.
  EXPECT_EQ(read_file(dir.file("out.txt")), "");
  EXPECT_EQ(platform.busy_depth, 0);
}

TEST_P(UtilityWindowTest, BrowseOffersAllFilesAndCancelChangesNothing) {
  for (const char* button : {"Command1_0", "Command1_1"}) {
    // Character 9 is the last one of "Command1_0" or "Command1_1", which maps each Browse button
    // to its own box.
    const char* box = button[9] == '0' ? "Text1_0" : "Text1_1";
    SCOPED_TRACE(button);
    type_into(window.get(), box, "typed");
    // A nullopt choice acts as a cancelled dialog, and the typed text must survive it.
    platform.choose_file(std::nullopt);
    click(window.get(), button);
    EXPECT_EQ(named<QLineEdit>(window.get(), box)->text(), QStringLiteral("typed"));
    // A chosen path replaces the box's text whole, with its inner blank kept.
    platform.choose_file(QStringLiteral("/data/My File.dat"));
    click(window.get(), button);
    EXPECT_EQ(named<QLineEdit>(window.get(), box)->text(), QStringLiteral("/data/My File.dat"));
  }
  // Four dialogs were opened, two for each button, and all four got the same all-files filter.
  EXPECT_EQ(platform.dialog_filters, std::vector<QString>(4, QStringLiteral("All(*.*)|*.*")));
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_P(UtilityWindowTest, TheMenuEntryOpensTheWindowOnce) {
  auto frame = std::make_unique<MDIForm1>(platform);
  show_active(frame.get());
  auto* action = named<QAction>(frame.get(), GetParam().menu);
  ASSERT_NE(action, nullptr);
  action->trigger();
  QWidget* w = frame->child_window(QString::fromLatin1(GetParam().menu));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), QString::fromLatin1(GetParam().name));
  // A second trigger must bring back the window already open rather than add another subwindow.
  action->trigger();
  EXPECT_EQ(frame->mdi_area()->subWindowList().size(), 1);
  // The subwindow's top sits 360 twips down, converted to pixels by the platform.
  EXPECT_EQ(w->parentWidget()->y(), platform.twips_y(360));
  // The frame is destroyed and deferred deletes are processed while the platform still exists, so
  // the windows are freed before the platform goes.
  frame.reset();
  process_deferred_deletes();
}

// ValuesIn runs every test once per Kind, and the lambda names each instantiation after its
// window, for example Windows/UtilityWindowTest.Name/Wrapform.
INSTANTIATE_TEST_SUITE_P(Windows, UtilityWindowTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace textmill::test
