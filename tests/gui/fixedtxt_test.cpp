// Fixed-Width File Builder: its controls and menus, the position display after key and
// mouse releases (one byte one position, a line break two), and New / Open / Save /
// Save As with the over-write question, byte for byte.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <filesystem>
#include <memory>

#include "fixedwidth/Fixedtxt.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace textmill::test {
namespace {

const ShownBox kOverwrite = {
    QStringLiteral("File already exists.  OK to over-write existing file?"),
    QStringLiteral("Please Note"), BoxIcon::Exclamation, BoxButtons::OkCancel};

class FixedtxtTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Fixedtxt>(platform);
    show_active(window.get());
    text = named<QPlainTextEdit>(window.get(), "Text1");
  }
  [[nodiscard]] QString position() const {
    return named<QLabel>(window.get(), "Positionbox")->text();
  }
  void menu(const char* name) { named<QAction>(window.get(), name)->trigger(); }
  // Moves the insertion point to the document position `p`, as a click there does.
  void put_cursor(int p) {
    QTextCursor c = text->textCursor();
    c.setPosition(p);
    text->setTextCursor(c);
  }
  [[nodiscard]] QPoint point_of(int p) const {
    QTextCursor c = text->textCursor();
    c.setPosition(p);
    return text->cursorRect(c).center();
  }
  // Drags the mouse from document position `from` to `to`.
  void drag(int from, int to) {
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, point_of(from));
    QTest::mouseMove(text->viewport(), point_of(to));
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, point_of(to));
  }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<Fixedtxt> window;
  QPlainTextEdit* text = nullptr;
};

TEST_F(FixedtxtTest, HasItsControlsAndMenus) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Fixed-Width File Builder"));
  EXPECT_EQ(named<QLabel>(window.get(), "Label1")->text(),
            QStringLiteral("Position of Character (right of insertion point)"));
  EXPECT_EQ(named<QPushButton>(window.get(), "closebutton")->text(), QStringLiteral("&Close"));
  EXPECT_TRUE(position().isEmpty());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->toPlainText().isEmpty());
  EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(named<QWidget>(window.get(), "client")->size(),
            QSize(platform.twips_x(7365), platform.twips_y(4380)));
  const struct {
    const char* menu;
    std::vector<std::pair<const char*, const char*>> items;
  } menus[] = {
      {"mnufile",
       {{"mnuNew", "&New"},
        {"mnuOpen", "&Open File "},
        {"mnuSaveAs", "Save &As"},
        {"mnuSave", "&Save"},
        {"", ""},
        {"mnuClose", "&Close"}}},
      {"mnuHelp", {{"mnuOnlineHelp", "Online &Help"}}},
  };
  for (const auto& m : menus) {
    const QList<QAction*> actions = named<QMenu>(window.get(), m.menu)->actions();
    ASSERT_EQ(actions.size(), qsizetype(m.items.size())) << m.menu;
    for (qsizetype i = 0; i < actions.size(); ++i) {
      EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(m.items[i].first));
      EXPECT_EQ(actions[i]->text(), QString::fromLatin1(m.items[i].second));
      EXPECT_EQ(actions[i]->isSeparator(), *m.items[i].first == '\0');
    }
  }
  EXPECT_EQ(named<QMenu>(window.get(), "mnufile")->title(), QStringLiteral("&File"));
  menu("mnuOnlineHelp");
  EXPECT_EQ(platform.help_requests, 1);
}

TEST_F(FixedtxtTest, KeyReleasesShowThePositionRightOfTheInsertionPoint) {
  QTest::keyClicks(text, QStringLiteral("0123456789"));
  EXPECT_EQ(position(), QStringLiteral("11"));
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, QStringLiteral("abcdefghi"));
  // The line break counts two: 10 + 2 + 9, and the end of the text is one further.
  EXPECT_EQ(position(), QStringLiteral("22"));
  QTest::keyClick(text, Qt::Key_Home);
  EXPECT_EQ(position(), QStringLiteral("13"));
  QTest::keyClick(text, Qt::Key_Up);
  EXPECT_EQ(position(), QStringLiteral("1"));
  // A keyboard selection shows its start only.
  QTest::keyClick(text, Qt::Key_End);
  QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(position(), QStringLiteral("9"));
  // Shift+Enter starts a new line too: a CR LF like any other.
  QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(text, QStringLiteral("x"));
  EXPECT_EQ(position(), QStringLiteral("25"));
  EXPECT_EQ(window->document(), "0123456789\r\nabcdefghi\r\nx");
}

TEST_F(FixedtxtTest, MouseReleasesShowThePositionOrTheSelection) {
  text->setPlainText(QStringLiteral("abcdefghijklmnopqrst"));  // 20 characters
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, point_of(20));
  EXPECT_EQ(position(), QStringLiteral("21"));
  QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, point_of(6));
  EXPECT_EQ(position(), QStringLiteral("7"));
  drag(6, 7);
  EXPECT_EQ(position(), QStringLiteral("7 - 7 (1)"));
  drag(4, 9);
  EXPECT_EQ(position(), QStringLiteral("5 - 9 (5)"));
  drag(9, 4);  // dragged backwards: the same
  EXPECT_EQ(position(), QStringLiteral("5 - 9 (5)"));

  // Over a line break: it is two of the selected positions, as in the file's bytes.
  text->setPlainText(QStringLiteral("0123456789\nabc  042"));
  drag(8, 16);
  EXPECT_EQ(position(), QStringLiteral("9 - 17 (9)"));
  EXPECT_EQ(window->document().substr(8, 9), "89\r\nabc  ");
  drag(19, 16);  // pressed elsewhere than the last release: no double click
  EXPECT_EQ(position(), QStringLiteral("18 - 20 (3)"));
  EXPECT_EQ(window->document().substr(17, 3), "042");
}

TEST_F(FixedtxtTest, OpenThenSaveWritesTheSameBytesAndOneLineBreak) {
  const std::string bytes = all_bytes() + "\r\nline\rlone cr\nlone lf\r\n\xA0\xAD  end";
  const std::string path = dir.file("doc.txt");
  write_file(path, bytes);
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuOpen");
  EXPECT_EQ(platform.dialog_filters,
            std::vector<QString>{QStringLiteral("Text Files(*.txt)|*.txt")});
  EXPECT_EQ(window->file_name(), QString::fromLocal8Bit(path));
  EXPECT_EQ(window->document(), bytes);
  menu("mnuSave");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(path), bytes + "\r\n");
  // Saved again: the line break at the end is now part of the text, and one more comes.
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuOpen");
  menu("mnuSave");
  EXPECT_EQ(read_file(path), bytes + "\r\n\r\n");
}

TEST_F(FixedtxtTest, AnLfFileShowsItsLinesCountsAnLfOnceAndIsSavedWithLf) {
  const std::string path = dir.file("lf.txt");
  write_file(path, "0123456789\nabc  042\n");
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuOpen");
  EXPECT_EQ(text->toPlainText(), QStringLiteral("0123456789\nabc  042\n"));
  EXPECT_EQ(text->document()->blockCount(), 3);  // lines, not stand-in symbols
  // The LF is one of the selected positions, as in the file's bytes.
  drag(8, 16);
  EXPECT_EQ(position(), QStringLiteral("9 - 16 (8)"));
  EXPECT_EQ(window->document().substr(8, 8), "89\nabc  ");
  menu("mnuSave");
  EXPECT_EQ(read_file(path), "0123456789\nabc  042\n\n");
}

TEST_F(FixedtxtTest, NewForgetsTheFileSoSaveAsksForAName) {
  const std::string path = dir.file("doc.txt");
  write_file(path, "1,5\r\n6,5,N");
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuOpen");
  EXPECT_EQ(text->toPlainText(), QStringLiteral("1,5\n6,5,N"));
  menu("mnuNew");  // nothing typed since the file was opened: no question
  EXPECT_TRUE(text->toPlainText().isEmpty());
  EXPECT_TRUE(window->file_name().isEmpty());
  QTest::keyClicks(text, QStringLiteral("x"));
  platform.choose_file(std::nullopt);  // the Save As dialog, cancelled
  menu("mnuSave");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(path), "1,5\r\n6,5,N");
}

// The save question on New, Open and Close, with each answer. Yes saves (Save As when
// there is no name); a save that does not happen, and Cancel, end the command.
TEST_F(FixedtxtTest, NewOpenAndCloseAskBeforeAChangedTextIsLost) {
  const std::string saved = dir.file("saved.txt");
  const std::string other = dir.file("other.txt");
  write_file(other, "other");
  const ShownBox question = box("The text has changed.  Do you want to save it?", BoxIcon::Question,
                                BoxButtons::YesNoCancel);
  enum class Then { Kept, Gone };
  const struct Case {
    const char* command;
    BoxAnswer answer;
    std::optional<QString> save_as;  // the Save As dialog after Yes (nothing: cancelled)
    Then text;
  } cases[] = {
      {"mnuNew", BoxAnswer::Cancel, {}, Then::Kept},
      {"mnuNew", BoxAnswer::No, {}, Then::Gone},
      {"mnuNew", BoxAnswer::Yes, QString::fromLocal8Bit(saved), Then::Gone},
      {"mnuNew", BoxAnswer::Yes, std::nullopt, Then::Kept},
      {"mnuOpen", BoxAnswer::Cancel, {}, Then::Kept},
      {"mnuOpen", BoxAnswer::No, {}, Then::Gone},
      {"mnuOpen", BoxAnswer::Yes, QString::fromLocal8Bit(saved), Then::Gone},
      {"closebutton", BoxAnswer::Cancel, {}, Then::Kept},
      {"mnuClose", BoxAnswer::Cancel, {}, Then::Kept},
      {"closebutton", BoxAnswer::No, {}, Then::Gone},
      {"mnuClose", BoxAnswer::Yes, QString::fromLocal8Bit(saved), Then::Gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " answered " + std::to_string(int(c.answer)));
    window = std::make_unique<Fixedtxt>(platform);
    show_active(window.get());
    text = named<QPlainTextEdit>(window.get(), "Text1");
    std::filesystem::remove(saved);
    QTest::keyClicks(text, QStringLiteral("typed"));
    platform.boxes.clear();
    platform.answer(c.answer);
    if (c.answer == BoxAnswer::Yes) platform.choose_file(c.save_as);
    const bool opens = std::string(c.command) == "mnuOpen" && c.answer != BoxAnswer::Cancel &&
                       c.text == Then::Gone;
    if (opens) platform.choose_file(QString::fromLocal8Bit(other));
    if (std::string(c.command) == "closebutton") {
      click(window.get(), c.command);
    } else {
      menu(c.command);
    }
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{question});
    const bool closing = std::string(c.command).find("lose") != std::string::npos;
    if (c.text == Then::Kept) {
      EXPECT_EQ(text->toPlainText(), QStringLiteral("typed"));
      EXPECT_TRUE(window->isVisible());
    } else if (closing) {
      EXPECT_FALSE(window->isVisible());
    } else {
      EXPECT_EQ(text->toPlainText(), opens ? QStringLiteral("other") : QString());
    }
    if (c.save_as) {
      EXPECT_EQ(read_file(saved), "typed\r\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(saved));
    }
  }
}

TEST_F(FixedtxtTest, NoQuestionAfterSaveOrForAnUnchangedText) {
  const std::string path = dir.file("doc.txt");
  menu("mnuNew");  // an empty, unchanged text
  QTest::keyClicks(text, QStringLiteral("abc"));
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuSave");
  EXPECT_EQ(read_file(path), "abc\r\n");
  EXPECT_FALSE(window->text_changed());
  platform.choose_file(QString::fromLocal8Bit(path));
  menu("mnuOpen");  // no question: saved
  EXPECT_EQ(text->toPlainText(), QStringLiteral("abc\n"));
  menu("mnuNew");                      // no question: opened
  click(window.get(), "closebutton");  // no question: emptied
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FixedtxtTest, SaveAsAsksBeforeOverwritingAndCancelForgetsTheName) {
  const std::string path = dir.file("doc.txt");
  write_file(path, "old");
  QTest::keyClicks(text, QStringLiteral("new"));
  // No name yet: Save is Save As. A cancelled dialog does nothing.
  platform.choose_file(std::nullopt);
  menu("mnuSave");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(window->file_name().isEmpty());

  platform.choose_file(QString::fromLocal8Bit(path));
  platform.answer(BoxAnswer::Cancel);
  menu("mnuSaveAs");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kOverwrite});
  EXPECT_EQ(read_file(path), "old");
  EXPECT_TRUE(window->file_name().isEmpty());

  platform.boxes.clear();
  platform.choose_file(QString::fromLocal8Bit(path));
  platform.answer(BoxAnswer::Ok);
  menu("mnuSave");  // asks for a name again
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kOverwrite});
  EXPECT_EQ(read_file(path), "new\r\n");
  EXPECT_EQ(window->file_name(), QString::fromLocal8Bit(path));

  // A new file: no question.
  platform.boxes.clear();
  platform.choose_file(QString::fromLocal8Bit(dir.file("other.txt")));
  menu("mnuSaveAs");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("other.txt")), "new\r\n");
}

TEST_F(FixedtxtTest, FailuresToSaveAreReportedAndFailuresToOpenAreNot) {
  platform.choose_file(QString::fromLocal8Bit(dir.file("nowhere/doc.txt")));
  platform.answer(BoxAnswer::Ok);
  menu("mnuSaveAs");
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation("No such file or directory")});

  // A file that cannot be read: nothing changes, nothing is said, but its name is kept.
  QTest::keyClicks(text, QStringLiteral("kept"));
  platform.boxes.clear();
  platform.answer(BoxAnswer::No);  // the save question
  platform.choose_file(QString::fromLocal8Bit(dir.file("missing.txt")));
  menu("mnuOpen");
  EXPECT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("kept"));
  EXPECT_EQ(window->file_name(), QString::fromLocal8Bit(dir.file("missing.txt")));

  // Too large to edit: refused with a message, and its name is not kept, so a Save
  // cannot replace a file the user never saw.
  const std::string big = dir.file("big.txt");
  write_file(big, "x");
  std::filesystem::resize_file(big, (std::uintmax_t{4} << 20) + 1);
  platform.answer(BoxAnswer::No);
  platform.choose_file(QString::fromLocal8Bit(big));
  platform.answer(BoxAnswer::Ok);
  platform.boxes.clear();
  menu("mnuOpen");
  ASSERT_EQ(platform.boxes.size(), 2u);
  platform.boxes.erase(platform.boxes.begin());
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(
                                "The file is too large for the File Builder (more than 4 MB).")});
  EXPECT_EQ(text->toPlainText(), QStringLiteral("kept"));
  EXPECT_EQ(window->file_name(), QString::fromLocal8Bit(dir.file("missing.txt")));
  menu("mnuSave");
  EXPECT_EQ(read_file(dir.file("missing.txt")), "kept\r\n");
}

// The window grows (its first size is the smallest), the text with it; beside the
// position display, the line and column of the insertion point.
TEST_F(FixedtxtTest, TheWindowGrowsWithItsTextAndShowsLineAndColumn) {
  const QSize first = window->size();
  const QSize text_first = text->size();
  EXPECT_EQ(window->minimumSize(), first);
  EXPECT_NE(window->maximumSize(), first);
  window->resize(first + QSize(300, 200));
  EXPECT_EQ(text->size(), text_first + QSize(300, 200));
  auto* close = named<QPushButton>(window.get(), "closebutton");
  EXPECT_EQ(close->geometry().right(), window->width() - platform.twips_x(7365 - 6360 - 855) - 1);

  const auto* line = named<QLabel>(window.get(), "Linebox");
  EXPECT_EQ(line->text(), QStringLiteral("Line 1, Column 1"));
  QTest::keyClicks(text, QStringLiteral("0123456789"));
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, QStringLiteral("ab"));
  EXPECT_EQ(line->text(), QStringLiteral("Line 2, Column 3"));
  EXPECT_EQ(position(), QStringLiteral("15"));  // the position display as before
  put_cursor(4);
  EXPECT_EQ(line->text(), QStringLiteral("Line 1, Column 5"));
  EXPECT_FALSE(line->geometry().intersects(named(window.get(), "Positionbox")->geometry()));
}

TEST_F(FixedtxtTest, CloseAndMenuCloseCloseTheWindow) {
  for (const char* how : {"closebutton", "mnuClose"}) {
    SCOPED_TRACE(how);
    show_active(window.get());
    if (std::string(how) == "closebutton") {
      click(window.get(), how);
    } else {
      menu(how);
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(platform.boxes.empty());
  }
}

}  // namespace
}  // namespace textmill::test
