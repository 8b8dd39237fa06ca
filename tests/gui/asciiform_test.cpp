// The reformat window: its start state and menus, Open ASCII file and the rows it
// builds, the pick lists and prompts, the row commands, the spec-file commands and
// their questions, TEMP.TXT, the run with its progress bar and STOP, the closing
// rules, the toolbar and its tooltips, and its place in the main window.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "gui/gui_support.h"
#include "reformat/Asciiform.h"
#include "reformat/ImageButton.h"
#include "reformat/SpecTableModel.h"
#include "reformat/TextViewer.h"
#include "reformat/ToolbarStrip.h"
#include "shell/MDIForm1.h"
#include "test_support.h"

namespace textmill::test {
namespace {

// The header record used by most tests has three fields, and its second field is quoted and holds
// a comma. Opening it must therefore give the samples Name, Street, No. and Zip, with the comma
// kept inside the second one. With the 19 spare rows the window adds, that makes 3 + 19 = 22 rows.
const char kHeading[] = "\"Name\",\"Street, No.\",Zip\r\n";

// Builds the save-changes question a test expects to see. Open ASCII file, Open Spec File and New
// show it with Yes/No/Cancel. Close shows it with Yes/No only. The title is "Textmill" except for
// New, which passes "New".
ShownBox save_changes(BoxButtons buttons, const char* title = "Textmill") {
  return {QStringLiteral(
              "The document has changed and you have not saved it.  Do you want to save it now?"),
          QString::fromLatin1(title), BoxIcon::Question, buttons};
}

// Shown when Save As names a file that already exists. OK overwrites it; Cancel writes nothing and
// clears the spec file name.
const ShownBox kOverwrite{QStringLiteral("File already exists.  OK to over-write existing file?"),
                          QStringLiteral("Please Note"), BoxIcon::Exclamation,
                          BoxButtons::OkCancel};
// Once STOP has been pressed, this question comes before each record is written. No goes on, and
// Yes ends the run with the records already written kept.
const ShownBox kAbort{QStringLiteral("OK to abort the process?"), QStringLiteral("Stop"),
                      BoxIcon::Question, BoxButtons::YesNoCancel};

// Each test gets a new reformat window built on the scripted platform. The platform answers
// message boxes, file dialogs and prompts from queues the test fills beforehand, and records every
// box, dialog filter and prompt it shows. The links and the viewer only record their calls, so no
// other window opens.
class AsciiformTest : public testing::Test {
 protected:
  void SetUp() override {
    Asciiform::Links links;
    // Menu entries that open other windows arrive here by name. OtherWindowsHelpAndTechInfo
    // expects "mnuVertical" and "mnuFixedLength".
    links.open_method = [this](const QString& name) { methods.push_back(name); };
    links.show_support = [this] { ++supports; };
    links.end_program = [this] { ++program_ends; };
    window = new Asciiform(platform, program_dir(), links);
    // With this attribute, closing the window schedules its deletion. The QPointer then reads null
    // after process_deferred_deletes, and the closing tests check exactly that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The stub's return value decides whether the desktop viewer counts as working. When
    // viewer_works is false, View TEMP.TXT falls back to the program's own TextViewer.
    window->set_viewer([this](const QString& path) {
      viewed.push_back(path);
      return viewer_works;
    });
    show_active(window);
  }
  void TearDown() override {
    // If a test already closed and deleted the window, the QPointer gives null and deleting null
    // does nothing. Pending deferred deletions are then run before the fixture's members go.
    delete window.data();
    process_deferred_deletes();
  }

  // The trailing slash matters because the window uses this string as its program directory.
  // TEMP.TXT and Formats.txt are looked for inside it.
  [[nodiscard]] std::string program_dir() const { return dir.path().string() + "/"; }
  [[nodiscard]] std::string temp() const { return dir.file("TEMP.TXT"); }

  // If no action of that name is found, nothing happens and no failure is reported. A misspelled
  // name therefore shows up only through the checks that follow.
  void trigger(const char* action) {
    if (auto* a = named<QAction>(window, action)) a->trigger();
  }
  // Opens `text` as the ASCII file through the File menu.
  std::string open_ascii(std::string_view text, const char* name = "source.txt") {
    // The file is written and its path queued before the menu action runs. That way the file
    // dialog the action opens receives this path as its answer.
    const std::string path = dir.file(name);
    write_file(path, text);
    platform.choose_file(QString::fromStdString(path));
    trigger("mnuAscii");
    return path;
  }
  // Rows are 1-based here, matching the spec's own numbering, so cell(1, c) is model row 0. The
  // columns are 0 row label, 1 Source, 2 Destination Lineup, 3 Text and 4 Format, as the headings
  // below show.
  [[nodiscard]] QTableView* grid() const { return named<QTableView>(window, "Thegrid"); }
  [[nodiscard]] SpecTableModel* model() const { return window->table(); }
  [[nodiscard]] std::string cell(std::size_t row, int column) const {
    return model()->cell(row, column);
  }
  // Element 2 is Selectionlist_2, the format list. Any other value gives Selectionlist_3, the
  // source-field list.
  [[nodiscard]] QListWidget* list(int element) const {
    return element == 2 ? named<QListWidget>(window, "Selectionlist_2")
                        : named<QListWidget>(window, "Selectionlist_3");
  }
  [[nodiscard]] QStringList entries(int element) const {
    QStringList out;
    for (int i = 0; i < list(element)->count(); ++i) out << list(element)->item(i)->text();
    return out;
  }
  void click_cell(std::size_t row, int column) {
    // Converts the 1-based row to a model index. The click only counts if the view's current index
    // then equals that index.
    const QModelIndex at = model()->index(static_cast<int>(row) - 1, column);
    // Scrolling comes first because visualRect of a cell outside the viewport gives no point that
    // can be clicked.
    grid()->scrollTo(at);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(at).center());
    ASSERT_EQ(grid()->currentIndex(), at);
  }
  // Clicks entry `row` of a visible pick list.
  void pick(int element, int row) {
    // Clicking a hidden list would do nothing, so a list that is not shown fails the test here.
    QListWidget* l = list(element);
    ASSERT_TRUE(l->isVisible());
    // Scrolls the entry into view so that an entry far down the list, such as row 18, has a rect
    // inside the viewport.
    l->scrollToItem(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  }
  void pick(int element, const char* entry) {
    // Finds the entry by exact text and clicks it by row. A missing entry fails the test and names
    // the text.
    const auto found = list(element)->findItems(QString::fromLatin1(entry), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << entry;
    pick(element, list(element)->row(found.front()));
  }
  // Something changed through a pick list, so the save-changes question comes.
  void make_change() {
    // Picks a format for row 1. Only changes made through a pick list set the changed flag, and
    // that flag is what makes the save-changes question appear.
    click_cell(1, 4);
    pick(2, "Upper Case");
    ASSERT_TRUE(window->changed());
  }
  // named() without a type gives the widget, so this works for buttons, lists, shapes and the
  // tooltip label alike.
  [[nodiscard]] bool visible(const char* name) const { return named(window, name)->isVisible(); }
  [[nodiscard]] QAction* action(const char* name) const { return named<QAction>(window, name); }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  // Guarded pointer, so tests can tell when closing has deleted the window.
  QPointer<Asciiform> window;
  std::vector<QString> methods;
  std::vector<QString> viewed;
  bool viewer_works = true;
  int supports = 0;
  int program_ends = 0;
};

// Before any ASCII file is open, the window shows the hint in the strip, a partial toolbar and a
// single empty row, and nothing counts as changed.
TEST_F(AsciiformTest, StartsWithTheHintAndOneEmptyRow) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ascii Conversion Specification"));
  EXPECT_EQ(window->parentWidget(), nullptr);  // a top-level window of its own
  EXPECT_EQ(named<ToolbarStrip>(window, "Picture1")->lines(),
            QStringList({QStringLiteral("Press red folder icon "),
                         QStringLiteral("and open an ASCII file")}));
  // Only toolbar buttons 0, 1 and 8 are visible at the start. After an ASCII file opens, all nine
  // show.
  for (int i = 0; i < 9; ++i) {
    const QByteArray name = "Thebutton_" + QByteArray::number(i);
    EXPECT_EQ(visible(name.constData()), i < 2 || i == 8) << name.constData();
  }
  for (const char* hidden : {"OKbutton_0", "Stopbutton", "Selectionlist_2", "Selectionlist_3",
                             "Shape1", "Shape2", "Yellowbox"}) {
    EXPECT_FALSE(visible(hidden)) << hidden;
  }
  EXPECT_FALSE(action("mnuSave")->isEnabled());
  EXPECT_FALSE(window->changed());
  EXPECT_EQ(model()->rowCount(), 1);
  // The current cell starts on row 1 in the Source column.
  EXPECT_EQ(grid()->currentIndex(), model()->index(0, 1));
  const char* headings[] = {"", "Source", "Destination Lineup", "Text", "Format"};
  const int widths[] = {300, 1200, 1880, 1320, 1440};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromLatin1(headings[c]));
    // The widths are given in twips and converted through platform.twips_x, so the check holds at
    // any screen scale.
    EXPECT_EQ(grid()->columnWidth(c), platform.twips_x(widths[c]));
  }
  // The format list: the built-in entries ending with the empty one.
  const QStringList formats = entries(2);
  // There are 18 built-in formats, ending with Decimalize at index 17, then one empty entry at 18.
  // Lines from Formats.txt go after these, as FormatListEndsWithTheLinesOfFormatsTxt shows.
  ASSERT_EQ(formats.size(), 19);
  EXPECT_EQ(formats.front(), QStringLiteral("(none)"));
  EXPECT_EQ(formats[17], QStringLiteral("Decimalize"));
  EXPECT_EQ(formats[18], QString());
}

// Checks each menu against this table in order: its object name, caption, shortcut and separators,
// and whether it is enabled.
TEST_F(AsciiformTest, MenusHaveEveryEntryWithCaptionAndShortcut) {
  struct Entry {
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  const struct {
    const char* menu;
    const char* caption;
    std::vector<Entry> entries;  // nullptr name: a separator
  } kMenus[] = {
      {"mnuFile",
       "&File",
       {{"mnuAscii", "Open ASCI&I file", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {nullptr, nullptr, {}},
        {"mnuNew", "&New Spec File", {}},
        {"mnuOpen", "&Open Spec File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuSave", "&Save Spec File", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuSaveAs", "Save &As Spec File", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {nullptr, nullptr, {}},
        {"mnuview", "View &TEMP.TXT file", {}},
        {nullptr, nullptr, {}},
        {"mnuDelete", "&Delete TEMP.TXT", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {nullptr, nullptr, {}},
        {"mnuVerticalList", "Create Vertical &List", {}},
        {"mnufixedlength", "Convert Fixed Length Files", {}},
        {nullptr, nullptr, {}},
        {"mnuClose", "&Close", {}}}},
      {"mnuEdit",
       "&Edit",
       {{"mnuClear", "&Clear Screen", {}},
        {"mnuPopulate", "&Populate Destination Lineup", {}},
        {"mnuInsert", "&Insert Item", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"mnuRemove", "&Remove Item", QKeySequence(Qt::SHIFT | Qt::Key_Delete)}}},
      {"mnuHelp",
       "&Help",
       {{"mnuOnlinehelp", "Online &Help", {}},
        {"mnuSupport", "Technical &Support", {}},
        {"mnuTechinfo", "&TechInfo", {}}}},
  };
  // The bar holds exactly the File, Edit and Help menus, in that order.
  const QList<QAction*> bar = window->menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(bar[m]->text(), QString::fromLatin1(kMenus[m].caption));
    QMenu* menu = bar[m]->menu();
    EXPECT_EQ(menu->objectName(), QString::fromLatin1(kMenus[m].menu));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), qsizetype(kMenus[m].entries.size())) << kMenus[m].menu;
    for (std::size_t i = 0; i < kMenus[m].entries.size(); ++i) {
      const Entry& e = kMenus[m].entries[i];
      QAction* a = actions[qsizetype(i)];
      // A separator entry has no name, so only isSeparator is checked for it.
      if (e.name == nullptr) {
        EXPECT_TRUE(a->isSeparator()) << kMenus[m].menu << " " << i;
        continue;
      }
      EXPECT_EQ(a->objectName(), QString::fromLatin1(e.name));
      EXPECT_EQ(a->text(), QString::fromLatin1(e.caption)) << e.name;
      EXPECT_EQ(a->shortcut(), e.key) << e.name;
      // Every entry is enabled except mnuSave. Save becomes enabled only once the spec has a file
      // name, through Save As or Open Spec File.
      EXPECT_EQ(a->isEnabled(), std::string_view(e.name) != "mnuSave") << e.name;
    }
  }
}

// Opening a file fills one row per field of the first record and fills the source-field list. It
// also puts the path in the title and shows the full toolbar and the Execute button.
TEST_F(AsciiformTest, OpenAsciiFileBuildsTheRowsFromTheFirstRecord) {
  const std::string path =
      open_ascii(std::string(kHeading) + "\"Smith\",\"Main St, 1\",12345\r\n", "mixed Case.txt");
  // Exactly one file dialog was shown, and its filter string has this form.
  EXPECT_EQ(platform.dialog_filters, std::vector<QString>{QStringLiteral("All(*.*)|*.*")});
  ASSERT_EQ(model()->rowCount(), 22);
  const char* labels[] = {"1", "2", "3"};
  const char* samples[] = {"Name", "Street, No.", "Zip"};
  for (std::size_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(cell(k, 0), labels[k - 1]);
    EXPECT_EQ(cell(k, 1), samples[k - 1]);
    // The Lineup cell is the field number, two spaces, then the sample, for example "2  Street,
    // No.". Text and Format stay empty.
    EXPECT_EQ(cell(k, 2), std::to_string(k) + "  " + samples[k - 1]);
    EXPECT_EQ(cell(k, 3), "");
    EXPECT_EQ(cell(k, 4), "");
  }
  for (std::size_t r = 4; r <= 22; ++r) {
    for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(r, c), "") << r << "," << c;
  }
  // The list has "(none)" first, then one entry per field in the same "<n>  <sample>" form.
  EXPECT_EQ(entries(3), QStringList({QStringLiteral("(none)"), QStringLiteral("1  Name"),
                                     QStringLiteral("2  Street, No."), QStringLiteral("3  Zip")}));
  // The path is upper-cased and follows the fixed caption after three spaces.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ASCII Conversion Specification   ") +
                                       QString::fromStdString(path).toUpper());
  EXPECT_TRUE(named<ToolbarStrip>(window, "Picture1")->lines().isEmpty());
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(visible(("Thebutton_" + std::to_string(i)).c_str())) << i;
  }
  EXPECT_TRUE(visible("OKbutton_0"));
  EXPECT_FALSE(visible("Stopbutton"));
  EXPECT_FALSE(visible("Selectionlist_2"));
  EXPECT_FALSE(visible("Selectionlist_3"));
  EXPECT_TRUE(platform.boxes.empty());
}

// Asked when a source file's lines end with LF alone.
const ShownBox kLfQuestion{
    QStringLiteral("The source file's lines end with a line feed only.  Read each line feed as "
                   "the end of a line?"),
    QStringLiteral("Textmill"), BoxIcon::Question, BoxButtons::YesNoCancel};

TEST_F(AsciiformTest, AnLfAsciiFileIsAskedAboutOnceAndItsRunsKeepTheAnswer) {
  platform.answer(BoxAnswer::Yes);
  open_ascii("a,b\nc,d\n");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kLfQuestion});
  EXPECT_EQ(cell(1, 2), "1  a");
  EXPECT_EQ(cell(2, 2), "2  b");
  EXPECT_EQ(cell(3, 2), "");
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);  // the run's closing message
  click(window, "OKbutton_0");
  ASSERT_EQ(platform.boxes.size(), 1u);  // no second question
  EXPECT_EQ(read_file(temp()), "\"a\",\"b\"\r\n\"c\",\"d\"\r\n");
}

// With No, only CR ends a line, so the LF bytes stay in the data. The first record becomes the
// whole file, with fields "a", "b\nc" and "d\n". With Cancel the question still comes, but the
// title and rows stay as they were.
TEST_F(AsciiformTest, NoReadsAnLfAsciiFileByTheProgramsRuleAndCancelOpensNothing) {
  platform.answer(BoxAnswer::No);
  open_ascii("a,b\nc,d\n");
  EXPECT_EQ(cell(2, 2), "2  b\nc");
  EXPECT_EQ(cell(3, 2), "3  d\n");

  const QString title = window->windowTitle();
  platform.answer(BoxAnswer::Cancel);
  open_ascii("x,y,z,w\n", "other.txt");
  EXPECT_EQ(platform.boxes, (std::vector<ShownBox>{kLfQuestion, kLfQuestion}));
  EXPECT_EQ(window->windowTitle(), title);
  EXPECT_EQ(cell(2, 2), "2  b\nc");
}

TEST_F(AsciiformTest, ASpecFileWithLfLineEndsLoadsAsWithCrLf) {
  open_ascii("a,b,c\r\n");
  // Each line of a spec file is split at tabs into Lineup, Text and Format. A line with no tab
  // sets only Lineup.
  write_file(dir.file("in.asc"), "2  b\tT\tUpper Case\nno tab\n");
  platform.choose_file(QString::fromStdString(dir.file("in.asc")));
  trigger("mnuOpen");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(cell(1, 2), "2  b");
  EXPECT_EQ(cell(1, 3), "T");
  EXPECT_EQ(cell(1, 4), "Upper Case");
  EXPECT_EQ(cell(2, 2), "no tab");
  // Rows past the spec file's last line keep what the ASCII file put there.
  EXPECT_EQ(cell(3, 2), "3  c");
}

// An empty first record has no fields, so only the 19 spare rows are built and the list holds just
// "(none)".
TEST_F(AsciiformTest, OpenAsciiFileOnAnEmptyFirstLineGivesOnlySpareRows) {
  open_ascii("\r\n\"a\"\r\n");
  EXPECT_EQ(model()->rowCount(), 19);
  EXPECT_EQ(entries(3), QStringList{QStringLiteral("(none)")});
  EXPECT_EQ(cell(1, 2), "");
}

// The Lineup cell keeps the whole sample. The list entry shows only its first 12 characters,
// "Abcdefghijkl".
TEST_F(AsciiformTest, LongSampleValueIsCutOnlyInTheSourceFieldList) {
  open_ascii("\"Abcdefghijklmnopq\",2\r\n");
  EXPECT_EQ(cell(1, 2), "1  Abcdefghijklmnopq");
  EXPECT_EQ(entries(3)[1], QStringLiteral("1  Abcdefghijkl"));
}

// The reason given by the system appears in an exclamation box. The grid stays at its single row
// and Execute stays hidden.
TEST_F(AsciiformTest, OpenAsciiFileThatCannotBeReadShowsWhy) {
  platform.choose_file(QString::fromStdString(dir.file("missing.txt")));
  platform.answer(BoxAnswer::Ok);
  trigger("mnuAscii");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0], exclamation("No such file or directory"));
  EXPECT_EQ(model()->rowCount(), 1);
  EXPECT_FALSE(visible("OKbutton_0"));
}

TEST_F(AsciiformTest, CancelAtTheSaveChangesQuestionLeavesEverythingAsItWas) {
  open_ascii(kHeading);
  make_change();
  const QString caption = window->windowTitle();
  platform.answer(BoxAnswer::Cancel);
  // Cancel comes before the file dialog, so the queued path is not used and none of the rows,
  // lists, title or flag change.
  trigger("mnuAscii");  // no file dialog follows Cancel
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNoCancel)});
  EXPECT_EQ(cell(1, 4), "Upper Case");
  EXPECT_EQ(model()->rowCount(), 22);
  EXPECT_EQ(entries(3).size(), 4);
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_TRUE(window->changed());

  // No: the new file is opened and the flag is 0.
  platform.answer(BoxAnswer::No);
  // No discards the change and opens the new file. Its one field gives 1 + 19 = 20 rows, and the
  // flag is cleared.
  open_ascii("\"x\"\r\n", "other.txt");
  EXPECT_EQ(model()->rowCount(), 20);
  EXPECT_FALSE(window->changed());
}

// A file dropped on the window opens as the ASCII file, after the same question.
TEST_F(AsciiformTest, AFileDroppedOnTheWindowOpensAsTheAsciiFile) {
  // A dropped file goes through the same save-changes question as the menu entry.
  open_ascii(kHeading);
  make_change();
  const std::string other = dir.file("dropped.txt");
  write_file(other, "\"x\"\r\n");
  platform.answer(BoxAnswer::Cancel);
  EXPECT_TRUE(drop_file(window, other));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNoCancel)});
  EXPECT_EQ(model()->rowCount(), 22);
  EXPECT_TRUE(window->changed());

  platform.answer(BoxAnswer::No);
  EXPECT_TRUE(drop_file(window, other));
  EXPECT_EQ(model()->rowCount(), 20);
  EXPECT_FALSE(window->changed());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("ASCII Conversion Specification   ") +
                                       QString::fromStdString(other).toUpper());
  // A drop carries the path itself, so the dialog count is still the single one from the first
  // open_ascii.
  EXPECT_EQ(platform.dialogs.size(), 1u);  // only the first Open ASCII file had a dialog
}

// Clicking a cell shows the pick list for its column. A pick writes the entry into the current
// cell and marks the spec changed.
TEST_F(AsciiformTest, PickListsWriteIntoTheCurrentCell) {
  open_ascii(kHeading);
  click_cell(2, 4);
  EXPECT_TRUE(visible("Selectionlist_2"));
  EXPECT_FALSE(visible("Selectionlist_3"));
  pick(2, "Upper Case");
  EXPECT_EQ(cell(2, 4), "Upper Case");
  EXPECT_TRUE(window->changed());
  pick(2, "(none)");
  EXPECT_EQ(cell(2, 4), "");
  pick(2, "mm/dd/yy");
  // The empty last entry, row 18, empties the cell just as "(none)" does.
  pick(2, 18);  // the empty entry empties the cell like "(none)"
  EXPECT_EQ(cell(2, 4), "");

  // A Lineup cell shows the source-field list and hides the format list.
  click_cell(1, 2);
  EXPECT_FALSE(visible("Selectionlist_2"));
  EXPECT_TRUE(visible("Selectionlist_3"));
  // Row 2 of the list is "2  Street, No.", and row 0, "(none)", empties the cell.
  pick(3, 2);
  EXPECT_EQ(cell(1, 2), "2  Street, No.");
  pick(3, 0);
  EXPECT_EQ(cell(1, 2), "");
  // A Source cell keeps the lists as they are, and the list writes into it.
  click_cell(3, 1);
  EXPECT_TRUE(visible("Selectionlist_3"));
  pick(3, 1);
  EXPECT_EQ(cell(3, 1), "1  Name");
  EXPECT_TRUE(platform.boxes.empty());
}

// The grid from the keyboard: arrows move, Enter and F2 open a cell as a click does,
// the pick list chooses with the arrows and Enter (Escape: no change), Delete empties.
TEST_F(AsciiformTest, TheGridWorksFromTheKeyboard) {
  open_ascii(kHeading);
  click_cell(1, 1);
  QTableView* g = grid();
  const auto key = [](QWidget* to, Qt::Key k) { QTest::keyClick(to, k); };
  // Takes a 1-based row, the same way cell() does.
  const auto at = [&](std::size_t row, int column) {
    return g->currentIndex() == model()->index(static_cast<int>(row) - 1, column);
  };
  // Starting from row 1 Source, Right then Down lands on row 2 Lineup.
  key(g, Qt::Key_Right);
  key(g, Qt::Key_Down);
  ASSERT_TRUE(at(2, 2));

  // Lineup: the source-field list with the focus in it, on the cell's entry.
  key(g, Qt::Key_Return);
  QListWidget* fields = list(3);
  EXPECT_TRUE(fields->isVisible());
  EXPECT_FALSE(visible("Selectionlist_2"));
  // Enter moves the focus into the list, and the list's current entry is already the cell's
  // content.
  ASSERT_EQ(QApplication::focusWidget(), fields);
  EXPECT_EQ(fields->currentItem()->text(), QStringLiteral("2  Street, No."));
  key(fields, Qt::Key_Down);
  key(fields, Qt::Key_Return);
  // Down moves from "2  Street, No." to "3  Zip". Return writes it, counts as a change and gives
  // the focus back to the grid.
  EXPECT_EQ(cell(2, 2), "3  Zip");
  EXPECT_TRUE(window->changed());
  EXPECT_EQ(QApplication::focusWidget(), g);
  // F2 opens it again; Escape goes back without a change.
  key(g, Qt::Key_F2);
  ASSERT_EQ(QApplication::focusWidget(), fields);
  EXPECT_EQ(fields->currentItem()->text(), QStringLiteral("3  Zip"));
  key(fields, Qt::Key_Up);
  // Escape gives the focus back without writing the entry Up moved to.
  key(fields, Qt::Key_Escape);
  EXPECT_EQ(cell(2, 2), "3  Zip");
  EXPECT_EQ(QApplication::focusWidget(), g);

  // Text: the Text prompt, from Enter and from F2.
  key(g, Qt::Key_Right);
  ASSERT_TRUE(at(2, 3));
  // The answer is queued before the key, because the Text prompt takes its answer from the
  // platform's queue as it opens.
  platform.enter_text(QStringLiteral("abc"));
  key(g, Qt::Key_Return);
  EXPECT_EQ(cell(2, 3), "abc");
  platform.enter_text(QStringLiteral("def"));
  key(g, Qt::Key_F2);
  ASSERT_EQ(platform.prompts.size(), 2u);
  EXPECT_EQ(platform.prompts.back().title, QStringLiteral("Text"));
  // F2 opens the same prompt, with the cell's current text offered as the default.
  EXPECT_EQ(platform.prompts.back().default_answer, QStringLiteral("abc"));
  EXPECT_EQ(cell(2, 3), "def");

  // Format: the format list; Enter on Truncate asks as a click on it does.
  key(g, Qt::Key_Right);
  ASSERT_TRUE(at(2, 4));
  key(g, Qt::Key_Return);
  QListWidget* formats = list(2);
  ASSERT_EQ(QApplication::focusWidget(), formats);
  // Finds the row of Truncate and presses Down that many times, so the list's current entry lands
  // on it.
  const int truncate =
      formats->row(formats->findItems(QStringLiteral("Truncate"), Qt::MatchExactly).front());
  for (int i = 0; i < truncate; ++i) key(formats, Qt::Key_Down);
  // The Truncate prompt's answer is stored as "Truncate=" followed by that answer.
  platform.enter_text(QStringLiteral("7"));
  key(formats, Qt::Key_Return);
  EXPECT_EQ(cell(2, 4), "Truncate=7");
  EXPECT_EQ(platform.prompts.back().title, QStringLiteral("Truncate"));

  // Delete empties Lineup, Text and Format cells and counts as a change; not the others.
  platform.answer(BoxAnswer::No);  // the save-changes question of Open ASCII file
  open_ascii(kHeading);
  platform.enter_text(QStringLiteral("t"));
  click_cell(1, 3);
  // Filling a cell through the Text prompt does not set the changed flag; the Delete that follows
  // does.
  ASSERT_FALSE(window->changed());
  key(g, Qt::Key_Delete);
  EXPECT_EQ(cell(1, 3), "");
  EXPECT_TRUE(window->changed());
  for (const int column : {2, 4}) {
    click_cell(1, column);
    if (column == 2) {
      pick(3, 1);
    } else {
      pick(2, "Upper Case");
    }
    ASSERT_NE(cell(1, column), "");
    key(g, Qt::Key_Delete);
    EXPECT_EQ(cell(1, column), "") << column;
  }
  // Delete leaves a Source cell alone, so the sample "Name" stays.
  click_cell(1, 1);
  key(g, Qt::Key_Delete);
  EXPECT_EQ(cell(1, 1), "Name");
}

// Each line of Formats.txt in the program directory is added after the 19 built-in entries, at
// rows 19 and 20. This window is built without links and lives apart from the fixture's window.
TEST_F(AsciiformTest, FormatListEndsWithTheLinesOfFormatsTxt) {
  write_file(dir.file("Formats.txt"), "MASK=[1][2]\r\n0.000\r\n");
  Asciiform other(platform, program_dir());
  const auto* formats = other.findChild<QListWidget*>(QStringLiteral("Selectionlist_2"));
  ASSERT_EQ(formats->count(), 21);
  EXPECT_EQ(formats->item(19)->text(), QStringLiteral("MASK=[1][2]"));
  EXPECT_EQ(formats->item(20)->text(), QStringLiteral("0.000"));
}

// Customize and Truncate ask for text and build the Format cell from the answer.
TEST_F(AsciiformTest, CustomizeAndTruncatePromptsMakeTheFormatEntry) {
  open_ascii(kHeading);
  click_cell(1, 4);
  pick(2, "Lower Case");
  struct Case {
    const char* entry;
    std::optional<QString> answer;
    const char* cell;
  };
  // Answers are trimmed, so "  #0.0 " gives "#0.0". All spaces or a cancelled prompt keep the
  // previous content. For Truncate, " 12 chars " gives "Truncate=12 chars", and the answer "0"
  // also leaves the previous entry.
  const Case cases[] = {
      {"Customize", QStringLiteral("  #0.0 "), "#0.0"},
      {"Customize", QStringLiteral("   "), "#0.0"},  // all spaces: the previous content
      {"Customize", std::nullopt, "#0.0"},
      {"Truncate", QStringLiteral(" 12 chars "), "Truncate=12 chars"},
      {"Truncate", QStringLiteral("0"), "Truncate=12 chars"},
      {"Truncate", std::nullopt, "Truncate=12 chars"},
  };
  for (const Case& c : cases) {
    platform.prompts.clear();
    platform.enter_text(c.answer);
    pick(2, c.entry);
    EXPECT_EQ(cell(1, 4), c.cell) << c.entry;
    ASSERT_EQ(platform.prompts.size(), 1u);
    const bool customize = std::string_view(c.entry) == "Customize";
    const ShownPrompt expected =
        customize ? ShownPrompt{QStringLiteral("Enter the format specification"),
                                QStringLiteral("Format"), QString()}
                  : ShownPrompt{QStringLiteral("Enter maximum number of character for the field"),
                                QStringLiteral("Truncate"), QString()};
    EXPECT_EQ(platform.prompts[0].prompt, expected.prompt);
    EXPECT_EQ(platform.prompts[0].title, expected.title);
    // The Truncate prompt always opens empty; the Customize prompt's default is checked separately
    // below.
    if (!customize) {
      EXPECT_EQ(platform.prompts[0].default_answer, QString());
    }
  }
  // The Customize prompt offers the cell's previous content.
  platform.prompts.clear();
  platform.enter_text(std::nullopt);
  pick(2, "Customize");
  EXPECT_EQ(platform.prompts.at(0).default_answer, QStringLiteral("Truncate=12 chars"));
}

// The Text column hides an open format list. Its prompt stores the answer as typed, surrounding
// spaces included.
TEST_F(AsciiformTest, TextPromptRefusesSpacesAndKeepsWhatIsTyped) {
  open_ascii(kHeading);
  click_cell(2, 4);  // the format list is shown; the Text column hides it
  platform.enter_text(QStringLiteral(" x "));
  click_cell(2, 3);
  EXPECT_EQ(cell(2, 3), " x ");
  EXPECT_FALSE(visible("Selectionlist_2"));
  const ShownPrompt expected{
      QStringLiteral("Enter the fixed (constant) text.  Field references for merge must be "
                     "enclosed in brackets [ ]"),
      QStringLiteral("Text"), QString()};
  ASSERT_EQ(platform.prompts.size(), 1u);
  EXPECT_EQ(platform.prompts[0], expected);

  // An answer of only spaces is refused with a message. The cell keeps " x ", which was also
  // offered as the prompt's default.
  platform.enter_text(QStringLiteral("   "));
  platform.answer(BoxAnswer::Ok);
  click_cell(2, 3);
  EXPECT_EQ(platform.prompts.back().default_answer, QStringLiteral(" x "));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(
                                "Spaces are not allowed.  To create a blank field, use the "
                                "'Blank' format option.")});
  EXPECT_EQ(cell(2, 3), " x ");

  // A cancelled Text prompt empties the cell.
  platform.enter_text(std::nullopt);
  click_cell(2, 3);
  EXPECT_EQ(cell(2, 3), "");
  EXPECT_FALSE(window->changed());  // only the pick lists count as a change
}

TEST_F(AsciiformTest, InsertAndRemoveItemOnRowThree) {
  // Five fields give 5 + 19 = 24 rows, so model row 23 is the last row, row 24.
  open_ascii("a,b,c,d,e\r\n");
  model()->setData(model()->index(23, 3), QStringLiteral("last"), Qt::EditRole);
  click_cell(3, 4);
  // Insert opens an empty row at row 3 and moves Lineup, Text and Format down one row. Source
  // samples do not move, and row 24's old content drops off the end.
  trigger("mnuInsert");
  EXPECT_EQ(cell(3, 2), "");
  EXPECT_EQ(cell(4, 2), "3  c");
  EXPECT_EQ(cell(6, 2), "5  e");
  EXPECT_EQ(cell(3, 1), "c");  // samples stay
  EXPECT_EQ(cell(24, 3), "");  // the last row's entries are lost
  EXPECT_EQ(grid()->currentIndex(), model()->index(2, 4));

  // Each Remove pulls the rows below up by one, so after two removes "4  d" is back on row 3. The
  // current cell stays put, and neither command sets the changed flag.
  trigger("mnuRemove");
  trigger("mnuRemove");
  EXPECT_EQ(cell(3, 2), "4  d");
  EXPECT_EQ(cell(4, 2), "5  e");
  EXPECT_EQ(cell(5, 2), "");
  EXPECT_EQ(grid()->currentIndex(), model()->index(2, 4));
  EXPECT_FALSE(window->changed());
}

TEST_F(AsciiformTest, ClearScreenAndPopulate) {
  // Two fields give 21 rows. Clear Screen empties Lineup, Text and Format in all of them but keeps
  // the Source samples, and moves the current cell back to row 1 Source.
  open_ascii("a,b\r\nc,d\r\n");
  click_cell(2, 4);
  pick(2, "Upper Case");
  trigger("mnuClear");
  for (std::size_t r = 1; r <= 21; ++r) {
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(cell(r, c), "");
  }
  EXPECT_EQ(cell(2, 1), "b");
  EXPECT_FALSE(visible("Selectionlist_2"));
  EXPECT_EQ(grid()->currentIndex(), model()->index(0, 1));
  EXPECT_TRUE(window->changed());  // Clear Screen leaves the flag alone

  // Populate reads the first record again, also after the file has changed.
  write_file(dir.file("source.txt"), "x,y,z\r\n");
  click_cell(2, 2);
  trigger("mnuPopulate");
  ASSERT_EQ(model()->rowCount(), 22);
  EXPECT_EQ(cell(3, 2), "3  z");
  EXPECT_EQ(grid()->currentIndex(), model()->index(0, 1));
  EXPECT_FALSE(visible("Selectionlist_3"));
  EXPECT_EQ(entries(3).size(), 3);  // the source-field list stays as it was
  EXPECT_TRUE(platform.boxes.empty());
}

// With no ASCII file open, Populate changes nothing and says nothing.
TEST_F(AsciiformTest, PopulateWithoutAnAsciiFileDoesNothing) {
  trigger("mnuPopulate");
  EXPECT_EQ(model()->rowCount(), 1);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(AsciiformTest, SaveAsNamesTheFileAndAsksBeforeOverwriting) {
  open_ascii("\"Smith\",\"John\",1200\r\n");
  click_cell(1, 4);
  pick(2, "Upper Case");
  platform.choose_file(QString::fromStdString(dir.file("report")));
  trigger("mnuSaveAs");
  EXPECT_EQ(platform.dialog_filters.back(), QStringLiteral("ASCII Spec Files(*.asc)|*.asc"));
  // Each row is saved as Lineup, tab, Text, tab, Format and CR LF. Three field rows are followed
  // by the 19 spare rows, each just two tabs and CR LF.
  std::string expected = "1  Smith\t\tUpper Case\r\n2  John\t\t\r\n3  1200\t\t\r\n";
  for (int i = 0; i < 19; ++i) expected += "\t\t\r\n";
  EXPECT_EQ(read_file(dir.file("report.asc")), expected);
  EXPECT_EQ(window->spec_file_name(), dir.file("report.asc"));
  EXPECT_FALSE(window->changed());
  EXPECT_TRUE(action("mnuSave")->isEnabled());

  // Naming: my.spec -> my.spec.asc, my.txt stays.
  platform.choose_file(QString::fromStdString(dir.file("my.spec")));
  trigger("mnuSaveAs");
  EXPECT_TRUE(std::filesystem::exists(dir.file("my.spec.asc")));
  platform.choose_file(QString::fromStdString(dir.file("my.txt")));
  trigger("mnuSaveAs");
  EXPECT_EQ(read_file(dir.file("my.txt")), expected);

  // An existing file: OK overwrites, Cancel writes nothing and forgets the name.
  click_cell(2, 4);
  pick(2, "Lower Case");
  platform.choose_file(QString::fromStdString(dir.file("report")));
  // The existing report.asc triggers kOverwrite. OK writes the Lower Case change into it.
  platform.answer(BoxAnswer::Ok);
  trigger("mnuSaveAs");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kOverwrite});
  EXPECT_NE(read_file(dir.file("report.asc")).find("Lower Case"), std::string::npos);
  click_cell(2, 4);
  pick(2, "(none)");
  platform.choose_file(QString::fromStdString(dir.file("report.asc")));
  // Cancel writes nothing and clears the spec file name, and the change stays unsaved.
  platform.answer(BoxAnswer::Cancel);
  trigger("mnuSaveAs");
  EXPECT_NE(read_file(dir.file("report.asc")).find("Lower Case"), std::string::npos);
  EXPECT_EQ(window->spec_file_name(), "");
  EXPECT_TRUE(window->changed());
  // With no name, Save asks for one.
  platform.choose_file(std::nullopt);
  trigger("mnuSave");
  // The dialog count is 7: one from open_ascii, five from Save As and one from this Save, which
  // opened Save As because no name was kept.
  EXPECT_EQ(platform.dialog_filters.size(), 7u);
}

TEST_F(AsciiformTest, SaveWritesTheCurrentFileWithoutAsking) {
  open_ascii("a,b\r\n");
  platform.choose_file(QString::fromStdString(dir.file("s.asc")));
  trigger("mnuSaveAs");
  click_cell(2, 4);
  pick(2, "Alpha");
  trigger("mnuSave");
  // The row "2  b\t\tAlpha\r\n" starts at offset 8, because the first row "1  a\t\t\r\n" is
  // exactly 8 bytes long.
  EXPECT_EQ(read_file(dir.file("s.asc")).find("2  b\t\tAlpha\r\n"), 8u);
  EXPECT_FALSE(window->changed());
  EXPECT_TRUE(platform.boxes.empty());
}

// A path in a missing directory makes the save fail. The box names the system's reason, the change
// stays marked and Save stays disabled, since no name was kept.
TEST_F(AsciiformTest, FailedSaveIsReportedAndTheChangeKept) {
  open_ascii("a,b\r\n");
  make_change();
  platform.choose_file(QString::fromStdString(dir.file("no/such/dir/s.asc")));
  platform.answer(BoxAnswer::Ok);
  trigger("mnuSaveAs");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(platform.boxes[0].buttons, BoxButtons::Ok);
  EXPECT_TRUE(platform.boxes[0].text.contains(QStringLiteral("No such file or directory")))
      << platform.boxes[0];
  EXPECT_TRUE(window->changed());
  EXPECT_FALSE(action("mnuSave")->isEnabled());
}

TEST_F(AsciiformTest, NewDisablesSaveButToolbarSaveStillGoesToSaveAs) {
  open_ascii("a,b\r\n");
  platform.choose_file(QString::fromStdString(dir.file("s.asc")));
  trigger("mnuSaveAs");
  make_change();
  platform.answer(BoxAnswer::No);
  // New, answered No, empties the Lineup, Text and Format cells but keeps the Source samples. It
  // also forgets the spec file name, which disables Save.
  trigger("mnuNew");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNoCancel, "New")});
  EXPECT_EQ(cell(1, 2), "");
  EXPECT_EQ(cell(1, 1), "a");
  EXPECT_FALSE(action("mnuSave")->isEnabled());
  EXPECT_EQ(window->spec_file_name(), "");
  EXPECT_FALSE(window->changed());

  platform.choose_file(QString::fromStdString(dir.file("t")));
  // Toolbar button 4 still saves; with no name it opens Save As, which adds ".asc" to "t".
  QTest::mouseClick(named(window, "Thebutton_4"), Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(dir.file("t.asc")));
  EXPECT_TRUE(action("mnuSave")->isEnabled());
}

TEST_F(AsciiformTest, OpenSpecFileLoadsRowsAndYesSavesFirst) {
  open_ascii("a,b,c\r\n");
  write_file(dir.file("in.asc"), "2  b\tT\tUpper Case\r\nno tab\r\n");
  make_change();
  // Yes with no name: Save As first (cancelled here), then Open goes on.
  platform.answer(BoxAnswer::Yes);
  platform.choose_file(std::nullopt);
  platform.choose_file(QString::fromStdString(dir.file("in.asc")));
  trigger("mnuOpen");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNoCancel)});
  EXPECT_EQ(cell(1, 2), "2  b");
  EXPECT_EQ(cell(1, 3), "T");
  EXPECT_EQ(cell(1, 4), "Upper Case");
  EXPECT_EQ(cell(2, 2), "no tab");
  EXPECT_EQ(cell(2, 4), "");
  EXPECT_EQ(cell(3, 2), "3  c");  // after the last line: as it was
  EXPECT_EQ(window->spec_file_name(), dir.file("in.asc"));
  EXPECT_TRUE(action("mnuSave")->isEnabled());
  EXPECT_FALSE(window->changed());
}

TEST_F(AsciiformTest, OpenSpecFileThatCannotBeReadSaysWhy) {
  // A directory named like a spec file cannot be read as one. The error box has some text, and
  // Save stays disabled.
  std::filesystem::create_directory(dir.file("folder.asc"));
  platform.choose_file(QString::fromStdString(dir.file("folder.asc")));
  platform.answer(BoxAnswer::Ok);
  trigger("mnuOpen");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_FALSE(platform.boxes[0].text.isEmpty());
  EXPECT_FALSE(action("mnuSave")->isEnabled());
}

TEST_F(AsciiformTest, DeleteTempAsksFirst) {
  write_file(temp(), "x\r\n");
  // The question names the program directory upper-cased, followed by TEMP.TXT.
  const ShownBox question{QStringLiteral("OK to delete the ") +
                              QString::fromStdString(program_dir()).toUpper() +
                              QStringLiteral("TEMP.TXT file?"),
                          QStringLiteral("Delete"), BoxIcon::Exclamation, BoxButtons::YesNoCancel};
  platform.answer(BoxAnswer::No);
  trigger("mnuDelete");
  EXPECT_TRUE(std::filesystem::exists(temp()));
  platform.answer(BoxAnswer::Yes);
  trigger("mnuDelete");
  EXPECT_FALSE(std::filesystem::exists(temp()));
  // The question still comes when TEMP.TXT does not exist, but no further message follows, so
  // three identical boxes are shown in all.
  platform.answer(BoxAnswer::Yes);  // no file: nothing said
  trigger("mnuDelete");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>(3, question));
}

TEST_F(AsciiformTest, ViewTempUsesTheDesktopViewerOrShowsItItself) {
  write_file(temp(), "\"a\"\r\n");
  trigger("mnuview");
  EXPECT_EQ(viewed, std::vector<QString>{QString::fromStdString(temp())});
  // The desktop viewer succeeded, so the window built no text view of its own.
  EXPECT_EQ(window->findChild<QPlainTextEdit*>(), nullptr);

  viewer_works = false;
  trigger("mnuview");
  TextViewer* own = nullptr;
  // The fallback viewer is a separate top-level window, so it is searched for by object name among
  // the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("TextViewer") && w->isVisible()) {
      own = qobject_cast<TextViewer*>(w);
    }
  }
  ASSERT_NE(own, nullptr);
  // The file's CR LF line ends show as plain newlines.
  EXPECT_EQ(own->text()->toPlainText(), QStringLiteral("\"a\"\n"));
  EXPECT_EQ(own->windowTitle(), QString::fromStdString(temp()));

  // Shown again after a run: the same window, the new content, as UTF-8 when it is.
  write_file(temp(), "\"Z\xC3\xBCrich\"\r\n\"b\"\r\n\"c\"\r\n\"b\"\r\n");
  trigger("mnuview");
  EXPECT_EQ(own->text()->toPlainText(), QStringLiteral("\"Z\u00FCrich\"\n\"b\"\n\"c\"\n\"b\"\n"));
  // Line numbers beside the text: room for the highest one.
  const QWidget* numbers = named(own, "Linenumbers");
  EXPECT_TRUE(numbers->isVisible());
  // The text ends in a newline, so it has five blocks, 4 lines plus an empty one. The number
  // column must be at least as wide as the digit 5.
  EXPECT_GE(numbers->width(), own->text()->fontMetrics().horizontalAdvance(QStringLiteral("5")));
  // Find: Ctrl+F, then Enter and F3 for the next match, round the end.
  show_active(own);
  QTest::keyClick(own, Qt::Key_F, Qt::ControlModifier);
  auto* find_box = named<QLineEdit>(own, "Findbox");
  ASSERT_EQ(QApplication::focusWidget(), find_box);
  QTest::keyClicks(find_box, QStringLiteral("\"b"));
  // "\"b" matches blocks 1 and 3. Enter goes to the first match and F3 to the next, wrapping from
  // 3 back to 1. Shift+F3 searches backwards, wrapping from 1 to 3.
  QTest::keyClick(find_box, Qt::Key_Return);
  EXPECT_EQ(own->text()->textCursor().blockNumber(), 1);
  QTest::keyClick(own, Qt::Key_F3);
  EXPECT_EQ(own->text()->textCursor().blockNumber(), 3);
  QTest::keyClick(own, Qt::Key_F3);
  EXPECT_EQ(own->text()->textCursor().blockNumber(), 1);
  QTest::keyClick(own, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(own->text()->textCursor().blockNumber(), 3);
  // A failed search returns false and shows "Not found" beside the box.
  EXPECT_FALSE(own->find(QStringLiteral("zz")));
  EXPECT_EQ(named<QLabel>(own, "Findresult")->text(), QStringLiteral("Not found"));
}

// The bytes are decoded as UTF-8 only when all of them are valid UTF-8; otherwise the whole text
// is read as Latin-1. A lone CR and a CR LF each become one newline.
TEST(TextViewerTest, ValidUtf8IsShownAsUtf8AndAnythingElseAsLatin1) {
  const struct {
    const char* bytes;
    const char16_t* shown;
  } cases[] = {
      {"plain\r\nascii", u"plain\nascii"},
      {"Z\xC3\xBCrich \xE2\x82\xAC", u"Z\u00FCrich \u20AC"},
      {"Z\xFCrich", u"Z\u00FCrich"},                      // Latin-1
      {"\xC3\xBC and \xFC", u"\u00C3\u00BC and \u00FC"},  // not all UTF-8: all Latin-1
      {"\xC3", u"\u00C3"},                                // cut short
      {"one\rtwo\r\nthree", u"one\ntwo\nthree"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewer_text(QByteArray(c.bytes)), QString::fromUtf16(c.shown)) << c.bytes;
  }
}

TEST_F(AsciiformTest, OtherWindowsHelpAndTechInfo) {
  trigger("mnuVerticalList");
  trigger("mnufixedlength");
  EXPECT_EQ(methods, (std::vector<QString>{QStringLiteral("mnuVertical"),
                                           QStringLiteral("mnuFixedLength")}));
  trigger("mnuSupport");
  EXPECT_EQ(supports, 1);
  trigger("mnuOnlinehelp");
  // Toolbar button 8 also asks for help, so together with the menu entry there are two requests.
  QTest::mouseClick(named(window, "Thebutton_8"), Qt::LeftButton);
  EXPECT_EQ(platform.help_requests, 2);
  platform.answer(BoxAnswer::Ok);
  trigger("mnuTechinfo");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, QStringLiteral("TechInfo"));
  EXPECT_EQ(platform.boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(program_ends, 0);
}

// ---------------------------------------------------------------------------------
// Runs.

std::string numbered(int n) {
  // Gives a header record plus n numbered records, n + 1 records in all.
  std::string s = "\"Name\",\"Amount\"\r\n";
  for (int i = 1; i <= n; ++i) s += "\"n" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(AsciiformTest, RunWritesTempAndAsksBeforeAppending) {
  // The blank record of spaces writes nothing, so TEMP.TXT gets two records. Upper Case applies to
  // the first field, numbers stay unquoted and empty fields stay empty.
  open_ascii("\"Smith\",42,,\"x\"\r\n  \r\n\"jones\",7,,\"y\"\r\n");
  click_cell(1, 4);
  pick(2, "Upper Case");
  const std::string completion =
      "The converted file has been saved in " + temp() + ".  You can view it from the File menu.";
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  const std::string once = "\"SMITH\",42,,\"x\"\r\n\"JONES\",7,,\"y\"\r\n";
  EXPECT_EQ(read_file(temp()), once);
  const ShownBox done{QString::fromStdString(completion), QStringLiteral("Textmill"), BoxIcon::None,
                      BoxButtons::Ok};
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{done});
  EXPECT_FALSE(visible("Stopbutton"));
  EXPECT_FALSE(window->is_running());

  // Asked when TEMP.TXT already holds data. No writes nothing, and Yes appends a second copy and
  // shows the completion message again.
  const ShownBox append{QString::fromStdString(temp()) +
                            QStringLiteral(" is not empty.  OK to append?  To delete the file, "
                                           "choose Delete from the File menu."),
                        QStringLiteral("TEMP.TXT"), BoxIcon::Exclamation, BoxButtons::YesNoCancel};
  platform.boxes.clear();
  platform.answer(BoxAnswer::No);
  click(window, "OKbutton_0");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{append});
  EXPECT_EQ(read_file(temp()), once);

  platform.boxes.clear();
  platform.answer(BoxAnswer::Yes);
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  EXPECT_EQ(platform.boxes, (std::vector<ShownBox>{append, done}));
  EXPECT_EQ(read_file(temp()), once + once);
}

TEST_F(AsciiformTest, ProgressBarFromTheFifthRecordAndStopNoThenYes) {
  const std::string source = numbered(12);
  open_ascii(source);
  // At the first yield STOP is pressed, so from then on the abort question comes before each
  // record.
  platform.on_yield = [this](int n) {
    if (n == 1) click(window, "Stopbutton");
  };
  // The abort question comes before every record once STOP was pressed; No goes on.
  std::vector<bool> bar_shown;
  std::vector<bool> stop_shown;
  for (int i = 0; i < 7; ++i) {
    // The scripted answers are No six times, then Yes. The callback records, at each question,
    // whether the progress bar and STOP are showing.
    platform.answer(i < 6 ? BoxAnswer::No : BoxAnswer::Yes, [&] {
      bar_shown.push_back(visible("Shape1") && visible("Shape2"));
      stop_shown.push_back(visible("Stopbutton"));
    });
  }
  click(window, "OKbutton_0");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>(7, kAbort));
  // The first question comes before record 1 (the header record); the bar shows once
  // five records are written.
  EXPECT_EQ(bar_shown, (std::vector<bool>{false, false, false, false, false, true, true}));
  EXPECT_EQ(stop_shown, std::vector<bool>(7, true));
  std::string expected;
  for (int i = 0; i < 6; ++i) {
    expected += i == 0 ? "\"Name\",\"Amount\"\r\n"
                       : "\"n" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(read_file(temp()), expected);
  // The stop flag is back to 0 after the run, and STOP and the bar are hidden.
  EXPECT_EQ(window->stop_flag(), 0);
  for (const char* hidden : {"Stopbutton", "Shape1", "Shape2"}) EXPECT_FALSE(visible(hidden));
}

TEST_F(AsciiformTest, ProgressBarFillFollowsTheShareRead) {
  const std::string source = numbered(9);  // ten records: the bar moves at 5 and 10
  open_ascii(source);
  std::vector<int> widths;
  // There is one box, the completion message. At that moment the filled part's width equals the
  // whole bar's, because all ten records are read.
  platform.answer(BoxAnswer::Ok, [&] { widths.push_back(named(window, "Shape2")->width()); });
  click(window, "OKbutton_0");
  // At the completion message the bar is already hidden; the last width stays: all of it.
  EXPECT_EQ(widths, std::vector<int>{named(window, "Shape1")->width()});
  EXPECT_FALSE(visible("Shape1"));
}

TEST_F(AsciiformTest, NumericAndErrorStopsKeepEarlierRecords) {
  // Row 2's Numeric format accepts "1" and writes it unquoted. "x2" ends the run with a message,
  // and the first record stays in TEMP.TXT.
  open_ascii("\"a\",\"1\"\r\n\"b\",\"x2\"\r\n");
  click_cell(2, 4);
  pick(2, "Numeric");
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{
                                exclamation("Non-numeric field in numeric designated field (x2)")});
  EXPECT_EQ(read_file(temp()), "\"a\",1\r\n");
  EXPECT_FALSE(visible("Stopbutton"));

  // A record with more fields than the specification takes.
  std::filesystem::remove(temp());
  platform.answer(BoxAnswer::No);  // the Numeric pick is unsaved
  open_ascii("a\r\nb,c,d\r\n", "wide.txt");
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].icon, BoxIcon::Exclamation);
  EXPECT_TRUE(platform.boxes[0].text.contains(QStringLiteral("line 2"))) << platform.boxes[0];
  EXPECT_EQ(read_file(temp()), "\"a\"\r\n");
}

// A NUL in a value shows in the box as a visible stand-in, the text after it kept.
TEST_F(AsciiformTest, ANulInAValueShowsInTheMessage) {
  // The explicit length of 20 keeps the NUL and the bytes after it, which the constructor from a
  // plain C string would drop.
  open_ascii(std::string("\"a\",\"1\"\r\n\"b\",\"x\0y\"\r\n", 20));
  click_cell(2, 4);
  pick(2, "Numeric");
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            QStringLiteral("Non-numeric field in numeric designated field (x") + QChar(0x2400) +
                QStringLiteral("y)"));
}

TEST_F(AsciiformTest, MaskErrorIsToldAndTheRunGoesOn) {
  open_ascii("abc,1\r\nxyz,2\r\n");
  // With MASK=[0] on field 1, each record shows "Error in <value>" and gets an empty field, and
  // the run goes on. Three OK answers are queued: one per record plus the completion message.
  model()->setData(model()->index(0, 4), QStringLiteral("MASK=[0]"), Qt::EditRole);
  for (int i = 0; i < 3; ++i) platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  ASSERT_EQ(platform.boxes.size(), 3u);
  EXPECT_EQ(platform.boxes[0], exclamation("Error in abc"));
  EXPECT_EQ(platform.boxes[1], exclamation("Error in xyz"));
  EXPECT_EQ(platform.boxes[2].icon, BoxIcon::None);
  EXPECT_EQ(read_file(temp()), ",1\r\n,2\r\n");
}

TEST_F(AsciiformTest, RunWritesTheSameBytesAsTheCommandLine) {
  const std::string source =
      "\"Last\",\"First\",\"Phone\",Amount\r\n\"o'NEIL-smith\",\"  ann  \",\"5551234567\",1234\r\n"
      "\"Mc Donald\",bob,5559876543,.5\r\n,,,\r\n\"a\r\nb\",\"c\",\"d\",-3\r\n";
  const std::string path = open_ascii(source);
  const struct {
    std::size_t row;
    const char* text;
    const char* format;
  } kEdits[] = {{1, nullptr, "Proper Case"},
                {2, nullptr, "All Trim"},
                {3, nullptr, "MASK=([1][2][3]) [4][5][6]-[7][8][9][10]"},
                {4, nullptr, "Decimalize"},
                {5, "[2] [1], Esq.", "Upper Case"}};
  // The edits go straight to the model, not through the pick lists, and are then saved as spec.asc
  // for the command-line run.
  for (const auto& e : kEdits) {
    if (e.text != nullptr) {
      model()->setData(model()->index(int(e.row) - 1, 3), QString::fromLatin1(e.text),
                       Qt::EditRole);
    }
    model()->setData(model()->index(int(e.row) - 1, 4), QString::fromLatin1(e.format),
                     Qt::EditRole);
  }
  platform.choose_file(QString::fromStdString(dir.file("spec.asc")));
  trigger("mnuSaveAs");
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  // The command-line reformat reads the saved spec and the same source. Its output must match
  // TEMP.TXT byte for byte.
  ASSERT_TRUE(run_cli({"reformat", "--spec", dir.file("spec.asc"), path, dir.file("cli.txt")}));
  const std::string ours = read_file(temp());
  EXPECT_EQ(ours, read_file(dir.file("cli.txt")));
  // In the one record shown, Proper Case turns "o'NEIL-smith" into "O'Neil-Smith", All Trim makes
  // "  ann  " into "ann", the mask makes the ten digits into "(555) 123-4567", and Decimalize
  // turns 1234 into 12.34.
  EXPECT_NE(ours.find("\"O'Neil-Smith\",\"ann\",\"(555) 123-4567\",12.34"), std::string::npos)
      << ours;
}

TEST_F(AsciiformTest, ExecuteDuringTheRunIsIgnoredAndEditsDoNotReachIt) {
  open_ascii(numbered(3));
  // At the first yield, a second Execute click and a format edit are made while the run is going.
  platform.on_yield = [this](int n) {
    if (n != 1) return;
    click(window, "OKbutton_0");  // ignored
    model()->setData(model()->index(0, 4), QStringLiteral("Upper Case"), Qt::EditRole);
  };
  platform.answer(BoxAnswer::Ok);
  click(window, "OKbutton_0");
  // Only the completion box appears, and the header still starts with "Name", not upper-cased.
  EXPECT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(read_file(temp()).substr(0, 8), "\"Name\",\"");
}

// ---------------------------------------------------------------------------------
// Closing.

TEST_F(AsciiformTest, CloseWithoutChangesEndsTheProgram) {
  // With nothing changed, Close ends the program without a question and the window is deleted.
  open_ascii("a\r\n");
  trigger("mnuClose");
  EXPECT_EQ(program_ends, 1);
  EXPECT_TRUE(platform.boxes.empty());
  process_deferred_deletes();
  EXPECT_TRUE(window.isNull());
}

TEST_F(AsciiformTest, CloseMenuWithChangesYesSavesAndStays) {
  open_ascii("a\r\n");
  make_change();
  // Yes saves through Save As to kept.asc. After the menu's Close the window stays open and the
  // program goes on.
  platform.answer(BoxAnswer::Yes);
  platform.choose_file(QString::fromStdString(dir.file("kept")));
  trigger("mnuClose");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNo)});
  EXPECT_TRUE(std::filesystem::exists(dir.file("kept.asc")));
  EXPECT_EQ(program_ends, 0);
  EXPECT_TRUE(window->isVisible());

  make_change();
  // No on the menu's Close ends the program.
  platform.answer(BoxAnswer::No);
  trigger("mnuClose");
  EXPECT_EQ(program_ends, 1);
}

TEST_F(AsciiformTest, CloseBoxRules) {
  // With a change: No closes only this window.
  open_ascii("a\r\n");
  make_change();
  platform.answer(BoxAnswer::No);
  // Through the window's close box, No closes only this window: the program-end link is not
  // called, but the window is deleted.
  window->close();
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{save_changes(BoxButtons::YesNo)});
  EXPECT_EQ(program_ends, 0);
  process_deferred_deletes();
  EXPECT_TRUE(window.isNull());
}

TEST_F(AsciiformTest, CloseBoxWithChangesYesSavesAndEndsTheProgram) {
  open_ascii("a\r\n");
  make_change();
  // Through the close box, Yes saves to last.asc and then ends the program.
  platform.answer(BoxAnswer::Yes);
  platform.choose_file(QString::fromStdString(dir.file("last")));
  window->close();
  EXPECT_TRUE(std::filesystem::exists(dir.file("last.asc")));
  EXPECT_EQ(program_ends, 1);
}

TEST_F(AsciiformTest, CloseBoxWithoutChangesEndsTheProgram) {
  // With no change, the close box ends the program without a question.
  window->close();
  EXPECT_EQ(program_ends, 1);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(AsciiformTest, ClosingDuringARunEndsTheRunFirst) {
  open_ascii(numbered(20));
  // Closing at the first yield ends the run without the abort question and still ends the program.
  // TEMP.TXT exists, so the file was created before the close.
  platform.on_yield = [this](int n) {
    if (n == 1) window->close();
  };
  click(window, "OKbutton_0");
  EXPECT_EQ(program_ends, 1);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(std::filesystem::exists(temp()));  // opened, closed, nothing lost
  process_deferred_deletes();
  EXPECT_TRUE(window.isNull());
}

// ---------------------------------------------------------------------------------
// Toolbar and tooltips.

TEST_F(AsciiformTest, ToolbarButtonsShowTheirPressedPictureAndAct) {
  auto* open = named<ImageButton>(window, "Thebutton_0");
  const QImage normal = open->pixmap().toImage();
  EXPECT_FALSE(normal.isNull());
  // While the button is held it shows a different picture, and releasing restores the normal one.
  QTest::mousePress(open, Qt::LeftButton);
  EXPECT_TRUE(open->shows_pressed());
  EXPECT_NE(open->pixmap().toImage(), normal);
  const std::string path = dir.file("s.txt");
  write_file(path, "a,b\r\n");
  platform.choose_file(QString::fromStdString(path));
  // The release triggers Open ASCII file. The file's two fields give 21 rows.
  QTest::mouseRelease(open, Qt::LeftButton);
  EXPECT_EQ(open->pixmap().toImage(), normal);
  EXPECT_EQ(model()->rowCount(), 21);
  // Left to right without gaps, the spacer narrower.
  int left = 0;
  // Each button starts where the last one ended. Each adds 360 to the left edge except button 1,
  // which adds 255, so button 2 is at 615.
  for (int i = 0; i < 9; ++i) {
    const QWidget* b = named(window, ("Thebutton_" + std::to_string(i)).c_str());
    EXPECT_EQ(b->x(), platform.twips_x(left)) << i;
    left += i == 1 ? 255 : 360;
  }
  // Insert and Remove through the toolbar.
  click_cell(1, 4);
  // With row 1 current, Insert (button 5) moves "1  a" down to row 2, and Remove (button 6) brings
  // it back.
  QTest::mouseClick(named(window, "Thebutton_5"), Qt::LeftButton);
  EXPECT_EQ(cell(2, 2), "1  a");
  QTest::mouseClick(named(window, "Thebutton_6"), Qt::LeftButton);
  EXPECT_EQ(cell(1, 2), "1  a");
  // Button 7 views TEMP.TXT through the viewer stub.
  QTest::mouseClick(named(window, "Thebutton_7"), Qt::LeftButton);
  EXPECT_EQ(viewed.size(), 1u);
}

TEST_F(AsciiformTest, TooltipShowsAfterAPauseAndGoes) {
  open_ascii("a\r\n");
  // Hovering starts Timer1; the tip shows when its 600 ms run out and hides again after Timer2's
  // 1200 ms.
  QLabel* tip = named<QLabel>(window, "Yellowbox");
  QWidget* button = named(window, "Thebutton_3");
  QTest::mouseMove(button, QPoint(5, 5));
  EXPECT_FALSE(tip->isVisible());
  EXPECT_TRUE(named<QTimer>(window, "Timer1")->isActive());
  EXPECT_EQ(named<QTimer>(window, "Timer1")->interval(), 600);
  EXPECT_EQ(named<QTimer>(window, "Timer2")->interval(), 1200);
  QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 1000);
  EXPECT_EQ(tip->text(), QStringLiteral("Open Spec File"));
  // The tip sits at the button's x, with its y converted through platform.twips_y.
  EXPECT_EQ(tip->x(), button->x());
  EXPECT_EQ(tip->y(), platform.twips_y(405 + 30));
  const QColor yellow = tip->palette().color(QPalette::Window);
  EXPECT_EQ(yellow, QColor(255, 255, 128));
  QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 1500);

  QTest::mouseMove(named(window, "OKbutton_0"), QPoint(5, 5));
  QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 1000);
  EXPECT_EQ(tip->text(), QStringLiteral("Convert ASCII file"));
  // Moving over the strip hides it at once.
  QTest::mouseMove(named(window, "Picture1"), QPoint(platform.twips_x(5000), 2));
  EXPECT_FALSE(tip->isVisible());
}

// ---------------------------------------------------------------------------------
// The grid's model.

TEST(SpecTableModelTest, PassesTheModelTester) {
  // Fatal mode stops the test at the first inconsistency the tester finds in the model's signals
  // or data while the changes below run.
  SpecModel spec;
  SpecTableModel model(spec);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Changes go through change(), which lets the tester follow the rebuild. Three sample fields
  // give 22 rows.
  model.change([](SpecModel& s) { s.build_from_sample("\"a\",b,3", nullptr); });
  EXPECT_EQ(model.rowCount(), 22);
  EXPECT_TRUE(model.setData(model.index(4, 3), QStringLiteral("[1]\xe9"), Qt::EditRole));
  // Text is stored one byte per character, so é is kept as the single byte 0xE9 and shown again as
  // that same character.
  EXPECT_EQ(spec.row(5).cells.text, "[1]\xe9");  // one byte per character
  EXPECT_EQ(model.data(model.index(4, 3), Qt::DisplayRole).toString(),
            QStringLiteral("[1]") + QChar(0xe9));
  // Inserting at row 1 moves "1  a" down to row 2.
  model.change_cells([](SpecModel& s) { s.insert_item(1); });
  EXPECT_EQ(model.cell(2, 2), "1  a");
  model.change([](SpecModel& s) { s = SpecModel(); });
  EXPECT_EQ(model.rowCount(), 1);
  // Column 5 is past the last column, 4, so setData refuses it.
  EXPECT_FALSE(model.setData(model.index(0, 5), QStringLiteral("x"), Qt::EditRole));
}

// ---------------------------------------------------------------------------------
// In the program.

class AsciiformInProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // The main window owns the reformat window. It is reset in TearDown before pending deletions
    // run.
    frame = std::make_unique<MDIForm1>(platform);
    show_active(frame.get());
  }
  void TearDown() override {
    frame.reset();
    process_deferred_deletes();
  }
  ScriptedPlatform platform;
  std::unique_ptr<MDIForm1> frame;
};

TEST_F(AsciiformInProgramTest, ReformatMenuShowsOneTopLevelWindow) {
  int ended = 0;
  QObject::connect(frame.get(), &MDIForm1::program_ended, [&] { ++ended; });
  // The menu shows one top-level reformat window, and triggering it a second time gives back the
  // same one.
  named<QAction>(frame.get(), "mnuReformat")->trigger();
  QPointer<Asciiform> window = frame->reformat_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_EQ(window->y(), platform.twips_y(120));
  named<QAction>(frame.get(), "mnuReformat")->trigger();
  EXPECT_EQ(frame->reformat_window(), window.data());

  // Its File menu opens windows inside the main window.
  named<QAction>(window, "mnuVerticalList")->trigger();
  EXPECT_NE(frame->child_window(QStringLiteral("mnuVertical")), nullptr);
  named<QAction>(window, "mnufixedlength")->trigger();
  QWidget* fixed = frame->child_window(QStringLiteral("mnuFixedLength"));
  EXPECT_NE(fixed, nullptr);
  named<QAction>(window, "mnufixedlength")->trigger();
  EXPECT_EQ(frame->child_window(QStringLiteral("mnuFixedLength")), fixed);
  named<QAction>(window, "mnuSupport")->trigger();
  EXPECT_NE(frame->child_window(QStringLiteral("mnuSupport")), nullptr);

  // Closing it with nothing unsaved ends the program.
  window->close();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(frame->isVisible());
  process_deferred_deletes();
  EXPECT_TRUE(window.isNull());
}

TEST_F(AsciiformInProgramTest, ExitClosesTheReformatWindowWithoutAQuestion) {
  named<QAction>(frame.get(), "mnuReformat")->trigger();
  QPointer<Asciiform> window = frame->reformat_window();
  ASSERT_NE(window, nullptr);
  // Exit closes the reformat window without asking anything.
  named<QAction>(frame.get(), "mnuExit")->trigger();
  EXPECT_FALSE(window && window->isVisible());
  EXPECT_TRUE(platform.boxes.empty());
}

}  // namespace
}  // namespace textmill::test
