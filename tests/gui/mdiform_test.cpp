// The main window: its menus, one window per method, Exit, TechInfo, Support, help.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextBrowser>
#include <QToolButton>
#include <csignal>
#include <filesystem>

#include "delimited/Tabform.h"
#include "fixedwidth/Fixedtxt.h"
#include "gui/gui_support.h"
#include "reformat/Asciiform.h"
#include "shell/HelpViewer.h"
#include "shell/MDIForm1.h"
#include "shell/Support.h"
#include "shell/shell_values.h"
#include "shell/stop_signals.h"
#include "test_support.h"

namespace textmill::test {
namespace {

// Fixture that gives each test a fresh main window over a ScriptedPlatform. The platform records
// every box shown, answers boxes from the answers queued on it, and counts help requests, so tests
// can check what the user would have seen.
class MDIForm1Test : public testing::Test {
 protected:
  // The frame is shown and made active before each test so that menu actions, focus, and keys sent
  // to it (Ctrl+F4, F1) act as they would for a user.
  void SetUp() override {
    frame = std::make_unique<MDIForm1>(platform);
    show_active(frame.get());
  }
  // The frame is destroyed first and the deferred deletes are run after it, so no window queued
  // for later deletion is left over into the next test.
  void TearDown() override {
    frame.reset();
    process_deferred_deletes();
  }

  // Triggers the action with this object name and fails if it is missing or disabled, because
  // triggering a disabled action would hide a wrong menu state. An ASSERT here returns only from
  // this helper, not from the calling test.
  void choose(const char* action) {
    QAction* a = named<QAction>(frame.get(), action);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }
  // Finds the open child window by the object name of the menu entry that opens it. Tests expect
  // null once that window has been closed and deleted.
  [[nodiscard]] QWidget* window(const char* menu_name) const {
    return frame->child_window(QString::fromLatin1(menu_name));
  }
  // Counts only the sub-windows that are not hidden, so a sub-window left in the area's list while
  // hidden is not counted.
  [[nodiscard]] int subwindows() const {
    int n = 0;
    for (QMdiSubWindow* s : frame->mdi_area()->subWindowList()) n += s->isHidden() ? 0 : 1;
    return n;
  }

  // Declared before frame, so it is built first and destroyed last, and it outlives the frame that
  // was built with it.
  ScriptedPlatform platform;
  std::unique_ptr<MDIForm1> frame;
};

// Where the style draws the close button on the title bar of `sub` (empty: none).
QRect title_bar_close_button(QMdiSubWindow* sub) {
  // Fills the title bar option the way the style paints this sub-window, using its flags, state
  // and title. subControlRect then gives the close button in sub-window coordinates, or an empty
  // rectangle when the style draws no such button.
  QStyleOptionTitleBar option;
  option.initFrom(sub);
  option.subControls = QStyle::SC_All;
  option.titleBarFlags = sub->windowFlags();
  option.titleBarState = sub->windowState();
  option.text = sub->windowTitle();
  // The title bar spans the whole sub-window width, and its height is the style's
  // PM_TitleBarHeight for this option.
  option.rect =
      QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
  return sub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton,
                                      sub);
}

// Clicks the close button on the title bar of the window's frame.
void click_title_bar_close(QWidget* window) {
  // A child window sits inside a QMdiSubWindow, and the title bar belongs to that sub-window. A
  // null cast means the widget is not hosted in the MDI area.
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  const QRect button = title_bar_close_button(sub);
  ASSERT_FALSE(button.isEmpty()) << "no close button on the title bar";
  // The sub-window takes the button under the pointer from the last move (made from
  // elsewhere: the last window may have had its button at the same place).
  QTest::mouseMove(sub, sub->rect().center());
  QTest::mouseMove(sub, button.center());
  QTest::mouseClick(sub, Qt::LeftButton, {}, button.center());
}

// One expected menu entry. A null name marks a separator, and for a separator the caption and
// enabled flag are not checked.
struct Entry {
  const char* name;  // null: separator
  const char* caption;
  bool enabled;
};

// Requires exactly these entries in this order. The count is asserted first, so an extra or
// missing entry fails before the index loop could run past the action list. Each entry that is not
// a separator must match its object name, caption and enabled state, and must have no keyboard
// shortcut.
void expect_menu(const QMenu* menu, const std::vector<Entry>& entries) {
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), qsizetype(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    QAction* a = actions[qsizetype(i)];
    SCOPED_TRACE(e.name ? e.name : "separator");
    if (e.name == nullptr) {
      EXPECT_TRUE(a->isSeparator());
      continue;
    }
    EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
    EXPECT_EQ(a->text(), QString::fromLatin1(e.caption));
    EXPECT_EQ(a->isEnabled(), e.enabled);
    EXPECT_TRUE(a->shortcut().isEmpty());
  }
}

// The title carries the release, and the menu bar holds exactly two menus, Methods and Help, which
// are identified by their object names.
TEST_F(MDIForm1Test, MenusHaveTheirEntriesInOrder) {
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Textmill 5.1"));
  const QList<QAction*> bar = frame->menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("&Methods"));
  EXPECT_EQ(bar[0]->menu()->objectName(), QStringLiteral("mnuMethods"));
  EXPECT_EQ(bar[1]->text(), QStringLiteral("&Help"));
  EXPECT_EQ(bar[1]->menu()->objectName(), QStringLiteral("mnuHelp"));
  // Every method has its window.
  expect_menu(bar[0]->menu(), {
                                  {"mnuReformat", "&Reformat Comma-Delimited ", true},
                                  {"mnuFixedLength", "&Fixed Width Files to Comma-Delimited", true},
                                  {"mnuComma", "&Comma-Delimited to Fixed Width", true},
                                  {"mnuFixedrestruct", "Fixed-Width Restr&ucturing", true},
                                  {"mnuVertical", "Comma-Delimited to &Vertical Listing", true},
                                  {"mnuVert2Comma", "Vertical &Listing to Comma-Delimited", true},
                                  {"mnuTabconversion", "&Tab-Separated to Comma-Delimited", true},
                                  {"mnuFixedBuilder", "Fixed Width File &Builder", true},
                                  {"mnuMisc", "&Miscellaneous to Comma-Delimited", true},
                                  {"mnuCombRecords", "Combine R&ecords", true},
                                  {"mnuHTML", "&HTML Table Tags", true},
                                  {"mnuCombine", "C&ombine Files", true},
                                  {"mnuSplit", "Split F&ile", true},
                                  {"mnuSubstitute", "&String Substitution", true},
                                  {"mnuWrap", "Text &Wrap", true},
                                  {nullptr, nullptr, false},
                                  {"mnuExit", "E&xit", true},
                              });
  expect_menu(bar[1]->menu(), {
                                  {"mnuOnlineHelp", "Online &Help", true},
                                  {"mnuTechInfo", "&TechInfo", true},
                                  {"mnuSupport", "Technical &Support", true},
                              });
}

// Start-up stores the running executable's directory with a trailing slash, and gui_tests.hlp in
// that directory as the help file. For example, a run from /x/bin gives /x/bin/ and
// /x/bin/gui_tests.hlp.
TEST_F(MDIForm1Test, StartUpSetsTheProgramDirectoryAndHelpFile) {
  const std::string dir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  EXPECT_EQ(shell::program_values().directory, dir + "/");
  EXPECT_EQ(shell::program_values().help_file, dir + "/gui_tests.hlp");
}

// Choosing the same method again activates the existing window rather than building a new one. The
// typed source path survives, the count stays at two (the tab window and Support), and the tab
// window becomes active again after Support had been.
TEST_F(MDIForm1Test, ChoosingAMethodTwiceBringsTheSameWindowBackUnchanged) {
  choose("mnuTabconversion");
  QWidget* first = window("mnuTabconversion");
  ASSERT_NE(qobject_cast<Tabform*>(first), nullptr);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Tab to Comma-Delimited"));
  type_into(first, "Sourcebox", "in.txt");
  choose("mnuSupport");
  EXPECT_EQ(frame->mdi_area()->activeSubWindow()->widget(), window("mnuSupport"));

  choose("mnuTabconversion");
  EXPECT_EQ(window("mnuTabconversion"), first);
  EXPECT_EQ(subwindows(), 2);
  EXPECT_EQ(frame->mdi_area()->activeSubWindow()->widget(), first);
  EXPECT_EQ(named<QLineEdit>(first, "Sourcebox")->text(), QStringLiteral("in.txt"));
}

// The Close button (OKButton_1) deletes the window, which the QPointer shows once deferred deletes
// run, and the lookup then returns null. The next choice builds a new window whose source,
// destination and counter are empty.
TEST_F(MDIForm1Test, ClosingAWindowDiscardsItAndReopeningStartsEmpty) {
  choose("mnuTabconversion");
  QPointer<QWidget> first = window("mnuTabconversion");
  type_into(first, "Sourcebox", "in.txt");
  type_into(first, "Destbox", "out.txt");
  click(first, "OKButton_1");
  process_deferred_deletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(window("mnuTabconversion"), nullptr);

  choose("mnuTabconversion");
  QWidget* again = window("mnuTabconversion");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(named<QLineEdit>(again, "Sourcebox")->text(), QString());
  EXPECT_EQ(named<QLineEdit>(again, "Destbox")->text(), QString());
  EXPECT_EQ(named<QLabel>(again, "Statusbox")->text(), QString());
}

// Every child window: the close button on its title bar and Ctrl+F4 close it as its
// Close button does.
TEST_F(MDIForm1Test, TheTitleBarCloseButtonAndCtrlF4CloseEveryChildWindow) {
  // Every menu entry that opens a child in the MDI area. Reformat is left out because it opens a
  // top-level window of its own; Exit, TechInfo and Online Help open no child.
  const char* const children[] = {
      "mnuFixedLength",   "mnuComma",        "mnuFixedrestruct", "mnuVertical",    "mnuVert2Comma",
      "mnuTabconversion", "mnuFixedBuilder", "mnuMisc",          "mnuCombRecords", "mnuHTML",
      "mnuCombine",       "mnuSplit",        "mnuSubstitute",    "mnuWrap",        "mnuSupport"};
  for (const char* name : children) {
    SCOPED_TRACE(name);
    // Each child is opened twice: once closed by its title-bar button, and once by Ctrl+F4 sent to
    // the frame, which has to reach the active sub-window.
    for (const bool by_key : {false, true}) {
      choose(name);
      QPointer<QWidget> child = window(name);
      ASSERT_NE(child, nullptr);
      if (by_key) {
        QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
      } else {
        click_title_bar_close(child);
      }
      process_deferred_deletes();
      EXPECT_TRUE(child.isNull()) << (by_key ? "Ctrl+F4" : "title bar");
      EXPECT_EQ(window(name), nullptr);
    }
  }
  // No close may show a box, because none of these windows has changed text at this point.
  EXPECT_TRUE(platform.boxes.empty());
}

// The builder can be maximised; the tool windows keep their size.
TEST_F(MDIForm1Test, TheBuilderCanBeMaximised) {
  choose("mnuFixedBuilder");
  QWidget* builder = window("mnuFixedBuilder");
  auto* sub = qobject_cast<QMdiSubWindow*>(builder->parentWidget());
  ASSERT_NE(sub, nullptr);
  // The builder's sub-window offers a maximise button, and maximising it makes Text1 wider and
  // taller, so the text area follows the window's size.
  EXPECT_TRUE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
  const QSize text = named(builder, "Text1")->size();
  sub->showMaximized();
  EXPECT_GT(named(builder, "Text1")->width(), text.width());
  EXPECT_GT(named(builder, "Text1")->height(), text.height());
  choose("mnuTabconversion");
  auto* tab = qobject_cast<QMdiSubWindow*>(window("mnuTabconversion")->parentWidget());
  // The tab window's minimum and maximum sizes are equal, so its size is fixed.
  EXPECT_EQ(tab->minimumSize(), tab->maximumSize());
}

// The builder asks before its changed text is lost, however it is closed; Exit does not.
TEST_F(MDIForm1Test, ClosingTheBuilderAsksAboutItsTextButExitDoesNot) {
  const ShownBox question = box("The text has changed.  Do you want to save it?", BoxIcon::Question,
                                BoxButtons::YesNoCancel);
  choose("mnuFixedBuilder");
  QPointer<QWidget> builder = window("mnuFixedBuilder");
  QTest::keyClicks(named(builder, "Text1"), QStringLiteral("typed"));
  // Cancel is queued before each close, so the builder must survive both the title-bar close and
  // Ctrl+F4. The question is asked once for each, which makes two identical boxes.
  platform.answer(BoxAnswer::Cancel);
  click_title_bar_close(builder);
  platform.answer(BoxAnswer::Cancel);
  QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
  process_deferred_deletes();
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>(2, question));
  ASSERT_FALSE(builder.isNull());
  EXPECT_TRUE(builder->isVisible());
  // Exit drops the typed text without a third box, and the builder is deleted.
  choose("mnuExit");
  process_deferred_deletes();
  EXPECT_EQ(platform.boxes.size(), 2u);
  EXPECT_TRUE(builder.isNull());
}

TEST_F(MDIForm1Test, AToolWindowHasItsFixedGeometryAndPlace) {
  choose("mnuTabconversion");
  QWidget* tab = window("mnuTabconversion");
  QWidget* sub = tab->parentWidget();
  const int screen_width = frame->screen()->geometry().width();
  // The sub-window is centred across the screen and placed 360 twips down. For example, a
  // 1920-pixel screen and a 400-pixel sub-window give x = (1920 - 400) / 2 = 760, using integer
  // division.
  EXPECT_EQ(sub->pos(), QPoint((screen_width - sub->width()) / 2, platform.twips_y(360)));
  const QWidget* client = named(tab, "client");
  // Twip sizes go through the platform's twips_x and twips_y, so the expected pixels follow the
  // platform's conversion rather than a fixed resolution.
  EXPECT_EQ(client->size(), QSize(platform.twips_x(5310), platform.twips_y(3000)));
  EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
  // Expected layout in twips relative to the client widget. A null caption marks an edit box whose
  // text is not checked.
  struct Control {
    const char* name;
    const char* caption;  // null: a box
    int left, top, width, height;
  } controls[] = {
      {"Label1", "Source File ", 180, 90, 3555, 255},
      {"Sourcebox", nullptr, 180, 360, 3915, 285},
      {"Command1", "Browse", 4200, 360, 855, 285},
      {"Label2", "Destination File ", 180, 720, 3555, 255},
      {"Destbox", nullptr, 180, 990, 3915, 285},
      {"Command2", "Browse", 4200, 990, 855, 285},
      {"OKButton_0", "&Execute", 180, 2220, 915, 435},
      {"Stopbutton", "Stop", 1200, 2220, 855, 435},
      {"OKButton_1", "&Close", 2160, 2220, 855, 435},
      {"Label3", "Counter", 3300, 2070, 855, 255},
      {"Statusbox", "", 3300, 2310, 795, 345},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    const QWidget* w = named(tab, c.name);
    ASSERT_NE(w, nullptr);
    // Every control must be a direct child of client, because the expected geometries are relative
    // to it.
    EXPECT_EQ(w->parentWidget(), client);
    EXPECT_EQ(w->geometry(), QRect(platform.twips_x(c.left), platform.twips_y(c.top),
                                   platform.twips_x(c.width), platform.twips_y(c.height)));
    // Statusbox has the caption "", so its text is checked and must be empty.
    if (c.caption) {
      EXPECT_EQ(w->property("text").toString(), QString::fromLatin1(c.caption));
    }
  }
  // The Execute and Close buttons share the OKButton stem, and each carries an index property: 0
  // for Execute, 1 for Close.
  EXPECT_EQ(named(tab, "OKButton_0")->property("index"), QVariant(0));
  EXPECT_EQ(named(tab, "OKButton_1")->property("index"), QVariant(1));
}

// Exit asks nothing even though a window holds typed text. It emits program_ended exactly once,
// hides the frame and removes every child window.
TEST_F(MDIForm1Test, ExitClosesEveryWindowWithoutAQuestion) {
  QSignalSpy ended(frame.get(), &MDIForm1::program_ended);
  choose("mnuTabconversion");
  type_into(window("mnuTabconversion"), "Sourcebox", "typed");
  choose("mnuSupport");
  choose("mnuExit");
  process_deferred_deletes();
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(window("mnuTabconversion"), nullptr);
  EXPECT_EQ(window("mnuSupport"), nullptr);
}

// A run whose window is closed, or whose program ends, inside its yield: it stops at the
// record boundary without the stop question, keeps every record, then the window goes.
TEST_F(MDIForm1Test, CloseOrExitDuringARunEndsItAtTheRecordBoundary) {
  // Four ways of closing are tried in turn on the fixture's frame. Only Exit ends the program, so
  // the frame stays visible for the other three and the next pass can reopen the tab window.
  for (const char* how : {"OKButton_1", "title bar", "Ctrl+F4", "mnuExit"}) {
    SCOPED_TRACE(how);
    TempDir dir;
    // 5000 numbered lines make the run yield, and the close is issued inside its first yield.
    write_file(dir.file("in.txt"), numbered_lines(5000));
    QSignalSpy ended(frame.get(), &MDIForm1::program_ended);
    choose("mnuTabconversion");
    QPointer<QWidget> tab = window("mnuTabconversion");
    type_into(tab, "Sourcebox", dir.file("in.txt"));
    type_into(tab, "Destbox", dir.file("out.txt"));
    const bool exit = std::string_view(how) == "mnuExit";
    bool closed_during_run = false;
    // The yield count is reset so that n counts from this run's start, whatever earlier passes
    // left behind.
    platform.yields = 0;
    platform.on_yield = [&](int n) {
      if (n != 1) return;
      // Stop is clicked before the close. The close must take over, so no stop question may show.
      click(tab, "Stopbutton");  // the question must not come: closing wins
      if (exit) {
        named<QAction>(frame.get(), "mnuExit")->trigger();
      } else if (std::string_view(how) == "title bar") {
        click_title_bar_close(tab);
      } else if (std::string_view(how) == "Ctrl+F4") {
        QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
      } else {
        click(tab, "OKButton_1");
      }
      // Notes whether the window was already hidden while the run was still inside its yield. The
      // test expects false, because the window waits for its run to end before it goes.
      closed_during_run = tab && !tab->isVisible();
    };
    click(tab, "OKButton_0");
    // The hook is cleared once the run returns, so later yields in this test close nothing.
    platform.on_yield = nullptr;
    process_deferred_deletes();
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_FALSE(closed_during_run);  // the window waited for its run
    EXPECT_TRUE(tab.isNull());
    // The output file must hold the records written up to the boundary, as holds_records checks
    // with 1. program_ended fires only for Exit.
    EXPECT_TRUE(holds_records(read_file(dir.file("out.txt")), 1));
    EXPECT_EQ(ended.count(), exit ? 1 : 0);
    EXPECT_EQ(frame->isVisible(), !exit);
  }
}

// SIGTERM or SIGHUP during a run: the program ends as Exit does, the run first, at its
// record boundary, with its records written and its files closed.
TEST_F(MDIForm1Test, StopSignalsEndTheProgramAfterTheRunsRecordBoundary) {
  // A signal ends the program and hides its frame, so each signal gets a frame of its own rather
  // than the fixture's.
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    write_file(dir.file("in.txt"), numbered_lines(5000));
    auto frame_of_test = std::make_unique<MDIForm1>(platform);
    show_active(frame_of_test.get());
    // Declared after the frame, so it is destroyed before the frame at the end of each pass. It
    // links the stop signals to this frame.
    StopSignals stop_signals(*frame_of_test);
    QSignalSpy ended(frame_of_test.get(), &MDIForm1::program_ended);
    named<QAction>(frame_of_test.get(), "mnuTabconversion")->trigger();
    QPointer<QWidget> tab = frame_of_test->child_window(QStringLiteral("mnuTabconversion"));
    type_into(tab, "Sourcebox", dir.file("in.txt"));
    type_into(tab, "Destbox", dir.file("out.txt"));
    platform.yields = 0;
    platform.on_yield = [&](int n) {
      // raise delivers the signal to this process during the first yield, so the run is mid-way
      // when the program is told to end.
      if (n == 1) ::raise(sig);
    };
    click(tab, "OKButton_0");
    platform.on_yield = nullptr;
    process_deferred_deletes();
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_TRUE(tab.isNull());
    EXPECT_TRUE(holds_records(read_file(dir.file("out.txt")), 1));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(frame_of_test->isVisible());
  }
}

// The TechInfo box is the same whether or not a child window is open, and each box is answered Ok.
TEST_F(MDIForm1Test, TechInfoShowsTitleAndReleaseDate) {
  const ShownBox info{QStringLiteral("Application: Textmill 5.1 (13-Apr-97)"),
                      QStringLiteral("TechInfo"), BoxIcon::Information, BoxButtons::Ok};
  // Answers are queued before the action, because the box comes up inside the trigger call.
  platform.answer(BoxAnswer::Ok);
  choose("mnuTechInfo");
  choose("mnuTabconversion");
  platform.answer(BoxAnswer::Ok);
  choose("mnuTechInfo");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>(2, info));
}

TEST_F(MDIForm1Test, SupportShowsTheNoticeCentredOnTheScreen) {
  choose("mnuSupport");
  QWidget* support = window("mnuSupport");
  ASSERT_NE(qobject_cast<Support*>(support), nullptr);
  EXPECT_EQ(support->windowTitle(), QStringLiteral("Technical Support"));
  EXPECT_EQ(support->size(), QSize(platform.twips_x(8580), platform.twips_y(4440)));
  const auto* label = named<QLabel>(support, "Label1");
  EXPECT_EQ(label->geometry(), QRect(platform.twips_x(180), platform.twips_y(150),
                                     platform.twips_x(8235), platform.twips_y(3645)));
  const QString text = label->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("For technical support.....\r\n\r\n")));
  EXPECT_TRUE(text.contains(
      QStringLiteral("\r\n\r\nRequests are normally answered within 24 hours.\r\n\r\n")));
  // Paragraphs, separated by one empty line, and no other line breaks.
  const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
  EXPECT_GE(paragraphs.size(), 4);
  for (const QString& p : paragraphs) {
    EXPECT_FALSE(p.isEmpty());
    EXPECT_FALSE(p.contains(QLatin1Char('\r')) || p.contains(QLatin1Char('\n')));
  }
  EXPECT_TRUE(paragraphs.last().contains(QStringLiteral("README")));

  const auto* close = named<QPushButton>(support, "Closebutton");
  EXPECT_EQ(close->text(), QStringLiteral("&Close"));
  EXPECT_EQ(close->geometry(), QRect(platform.twips_x(3900), platform.twips_y(3900),
                                     platform.twips_x(975), platform.twips_y(405)));
  const QWidget* sub = support->parentWidget();
  // The sub-window's centre, mapped to global coordinates, must lie within 2 pixels (Manhattan
  // distance) of the screen centre, which allows for rounding with odd sizes.
  const QPoint centre = sub->mapToGlobal(QPoint(sub->width() / 2, sub->height() / 2));
  const QPoint screen_centre = frame->screen()->geometry().center();
  EXPECT_LE((centre - screen_centre).manhattanLength(), 2);

  // A QPointer is used because the Close button deletes the window, and the pointer then reads
  // null.
  QPointer<QWidget> gone = support;
  click(support, "Closebutton");
  process_deferred_deletes();
  EXPECT_TRUE(gone.isNull());
}

// Each help request adds one to the count: the main menu entry, F1 on the frame, the tab window's
// own entry, F1 inside a tab control, and F1 on Support's button. None of them shows a box.
TEST_F(MDIForm1Test, F1AndEveryOnlineHelpEntryOpenHelp) {
  choose("mnuOnlineHelp");
  EXPECT_EQ(platform.help_requests, 1);
  QTest::keyClick(frame.get(), Qt::Key_F1);
  EXPECT_EQ(platform.help_requests, 2);
  choose("mnuTabconversion");
  QWidget* tab = window("mnuTabconversion");
  named<QAction>(tab, "mnuOnlineHelp")->trigger();
  EXPECT_EQ(platform.help_requests, 3);
  QTest::keyClick(named(tab, "Sourcebox"), Qt::Key_F1);
  EXPECT_EQ(platform.help_requests, 4);
  choose("mnuSupport");
  QTest::keyClick(named(window("mnuSupport"), "Closebutton"), Qt::Key_F1);
  EXPECT_EQ(platform.help_requests, 5);
  EXPECT_TRUE(platform.boxes.empty());
}

// The work folder in use (here a per-user one that does not exist yet) is made when
// Combine Files opens, and its instructions name it.
TEST_F(MDIForm1Test, CombineFilesNamesAndMakesTheWorkFolderInUse) {
  TempDir dir;
  const ProgramValues saved = shell::program_values();
  const std::string work = dir.file("data/textmill") + "/";
  // The values are changed only around the menu choice and restored right after it, so the folder
  // can only have been made by the choice, and later code sees the original values again.
  shell::set_program_values({saved.directory, saved.help_file, work});
  choose("mnuCombine");
  shell::set_program_values(saved);
  EXPECT_TRUE(std::filesystem::is_directory(work));
  // The label names the work file in upper case. For example, .../data/textmill/ gives
  // .../DATA/TEXTMILL/WORKFILE.TXT.
  EXPECT_TRUE(named<QLabel>(window("mnuCombine"), "Label1")
                  ->text()
                  .contains(QString::fromStdString(work + "WORKFILE.TXT").toUpper()));
}

// F1 and each window's Online Help open the help at that window's own topic.
TEST_F(MDIForm1Test, F1AndOnlineHelpOpenTheTopicOfTheirWindow) {
  // Each child window's help topic, keyed by the menu entry that opens it. Support uses the main
  // window's topic.
  const struct {
    const char* menu;
    const char* topic;
  } windows[] = {
      {"mnuFixedLength", "m-fixed2comma"},
      {"mnuComma", "m-comma2fixed"},
      {"mnuFixedrestruct", "m-restructure"},
      {"mnuVertical", "m-vertical"},
      {"mnuVert2Comma", "m-vert2comma"},
      {"mnuTabconversion", "m-tab"},
      {"mnuFixedBuilder", "m-builder"},
      {"mnuMisc", "m-misc"},
      {"mnuCombRecords", "m-combrec"},
      {"mnuHTML", "m-html"},
      {"mnuCombine", "m-combfiles"},
      {"mnuSplit", "m-split"},
      {"mnuSubstitute", "m-subst"},
      {"mnuWrap", "m-wrap"},
      {"mnuSupport", "mainwin"},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.menu);
    choose(w.menu);
    QWidget* child = window(w.menu);
    ASSERT_NE(child, nullptr);
    // Cleared for each window, so only this window's requests are checked against its topic.
    platform.help_topics.clear();
    // F1 on whichever control has the focus, and on the window itself.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_F1);
    // Only windows with their own Online Help action trigger it; the others are covered by F1
    // alone, so at least one topic is required.
    if (auto* help = child->findChild<QAction*>(QStringLiteral("mnuOnlineHelp"))) help->trigger();
    for (const QString& topic : platform.help_topics) {
      EXPECT_EQ(topic, QString::fromLatin1(w.topic));
    }
    EXPECT_GE(platform.help_topics.size(), 1u);
    // Each child is closed before the next opens, so the focus and the active window belong to the
    // next one.
    QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    process_deferred_deletes();
  }
  // The main window, and the reformat window (a top-level one of its own).
  platform.help_topics.clear();
  choose("mnuOnlineHelp");
  choose("mnuReformat");
  // The reformat window is not in the MDI area. It is fetched from the frame and made active
  // itself so that F1 reaches its focused control. Its help action is named with a lower-case h.
  Asciiform* reformat = frame->reformat_window();
  ASSERT_NE(reformat, nullptr);
  show_active(reformat);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  named<QAction>(reformat, "mnuOnlinehelp")->trigger();
  // The main entry asks for contents, then the reformat window's F1 and its own entry each ask for
  // m-reformat.
  EXPECT_EQ(platform.help_topics,
            (std::vector<QString>{QStringLiteral("contents"), QStringLiteral("m-reformat"),
                                  QStringLiteral("m-reformat")}));
  EXPECT_TRUE(platform.boxes.empty());
}

// The real viewer at a window's topic: the anchor it shows, its title, Back and
// Forward, and Find.
TEST(HelpViewerTest, TheViewerShowsTheTopicAndFinds) {
  TempDir dir;
  write_file(dir.file("textmill.hlp"),
             "<html><head><title>Our Own Help</title></head><body>"
             "<h1><a name=\"contents\">Contents</a></h1><p>alpha beta</p>"
             "<h2><a name=\"m-tab\">Tab</a></h2><p>beta gamma</p></body></html>");
  const ProgramValues saved = shell::program_values();
  // Program values point at the temporary help file while the real platform is built and shown.
  // Work directory is kept from the saved values.
  shell::set_program_values(
      {dir.path().string() + "/", dir.file("textmill.hlp"), saved.work_directory});
  QtPlatform platform(shell::program_help());
  ScriptedPlatform scripted;  // the tab window's own boxes are not used
  Tabform tab(scripted);
  // Showing help for the tab window opens the viewer at m-tab, and the window title comes from the
  // HTML title.
  platform.show_help(&tab);
  auto* viewer = qobject_cast<HelpViewer*>(platform.help_viewer());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->topic(), QStringLiteral("m-tab"));
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Our Own Help"));
  // A null window asks for the contents topic, which leaves two entries in the history: m-tab,
  // then contents.
  platform.show_help(nullptr);
  shell::set_program_values(saved);
  EXPECT_EQ(viewer->topic(), QStringLiteral("contents"));
  // Back returns to the tab's topic, Forward comes again.
  auto* back = named<QToolButton>(viewer, "Backbutton");
  auto* forward = named<QToolButton>(viewer, "Forwardbutton");
  ASSERT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(viewer->topic(), QStringLiteral("m-tab"));
  ASSERT_TRUE(forward->isEnabled());
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_EQ(viewer->topic(), QStringLiteral("contents"));

  // Ctrl+F goes to the find box; Enter finds the next match, round the end.
  show_active(viewer);
  QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
  auto* find_box = named<QLineEdit>(viewer, "Findbox");
  EXPECT_EQ(QApplication::focusWidget(), find_box);
  QTest::keyClicks(find_box, QStringLiteral("beta"));
  auto* browser = named<QTextBrowser>(viewer, "Helpbrowser");
  QTest::keyClick(find_box, Qt::Key_Return);
  // The text holds "beta" twice. Enter selects the first match, F3 moves to the second, and F3
  // again wraps back to the first. Shift+F3 then searches backwards and wraps back to the second.
  const int first = browser->textCursor().selectionStart();
  EXPECT_EQ(browser->textCursor().selectedText(), QStringLiteral("beta"));
  QTest::keyClick(viewer, Qt::Key_F3);
  const int second = browser->textCursor().selectionStart();
  EXPECT_GT(second, first);
  QTest::keyClick(viewer, Qt::Key_F3);  // round the end
  EXPECT_EQ(browser->textCursor().selectionStart(), first);
  QTest::keyClick(viewer, Qt::Key_F3, Qt::ShiftModifier);  // previous, round the start
  EXPECT_EQ(browser->textCursor().selectionStart(), second);
  // A failed search returns false, reports Not found and leaves the selection where it was.
  EXPECT_FALSE(viewer->find(QStringLiteral("delta")));
  EXPECT_EQ(named<QLabel>(viewer, "Findresult")->text(), QStringLiteral("Not found"));
  EXPECT_EQ(browser->textCursor().selectionStart(), second);
}

// However small the screen, the whole viewer is on it.
TEST(HelpViewerTest, TheViewerOpensWhollyOnTheScreen) {
  HelpViewer viewer;
  // 5000 by 5000 is larger than the screen, so the viewer must shrink or move itself until its
  // frame fits in the available area.
  viewer.resize(5000, 5000);
  viewer.show();
  const QRect avail = viewer.screen()->availableGeometry();
  EXPECT_TRUE(avail.contains(viewer.frameGeometry()))
      << viewer.frameGeometry().width() << "x" << viewer.frameGeometry().height();
}

TEST(HelpViewerTest, TheRealHelpActionShowsTheHelpFile) {
  TempDir dir;
  write_file(dir.file("textmill.hlp"),
             "<html><body><h1>Textmill Help</h1><p>Source File</p></body></html>");
  const ProgramValues saved = shell::program_values();
  shell::set_program_values(
      {dir.path().string() + "/", dir.file("textmill.hlp"), dir.path().string() + "/"});
  QtPlatform platform(shell::program_help());
  // Calling show_help a second time reuses the viewer, so exactly one HelpViewer exists among the
  // top-level widgets.
  platform.show_help(nullptr);
  platform.show_help(nullptr);  // the same viewer again
  shell::set_program_values(saved);
  auto* viewer = qobject_cast<HelpViewer*>(platform.help_viewer());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  // The viewer loads the file named in the program values, and its text appears in the browser.
  EXPECT_EQ(viewer->file(), QString::fromStdString(dir.file("textmill.hlp")));
  EXPECT_TRUE(named<QTextBrowser>(viewer, "Helpbrowser")
                  ->toPlainText()
                  .contains(QStringLiteral("Source File")));
  int viewers = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    viewers += qobject_cast<HelpViewer*>(w) ? 1 : 0;
  EXPECT_EQ(viewers, 1);
}

}  // namespace
}  // namespace textmill::test
