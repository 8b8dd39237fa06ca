// Combine Files: the instructions, the APPEND question whenever the work file exists,
// the Done message, the refusal of the work file itself, a failing append, Delete
// Workfile.txt, and the window's menus.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <memory>

#include "gui/gui_support.h"
#include "shell/MDIForm1.h"
#include "shell/shell_values.h"
#include "test_support.h"
#include "utilities/Combine.h"

namespace textmill::test {
namespace {

// Expected question before an append; the tests expect it whenever WORKFILE.TXT exists, including
// when the file holds zero bytes.
const ShownBox kAppend = {QStringLiteral("WORKFILE.TXT is not empty.  OK to APPEND?"),
                          QStringLiteral("APPEND"), BoxIcon::Question, BoxButtons::OkCancel};

// Each test gets a fresh temporary folder that serves as the window's program directory, so the
// work file starts absent.
class CombineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters because the work path is the directory followed directly by
    // WORKFILE.TXT, as the menu test and the instructions label both show.
    directory = dir.path().string() + "/";
    window = std::make_unique<Combine>(platform, directory);
    show_active(window.get());
    // Full path of the work file, used by done() for the message and by read_file to check what
    // was appended.
    work = dir.file("WORKFILE.TXT");
  }
  // "Done." for `chosen`, as the window says it.
  [[nodiscard]] ShownBox done(const std::string& chosen) const {
    // Both paths are upper-cased, so "/tmp/x/a.txt" into "/tmp/x/WORKFILE.TXT" gives "Done.
    // /TMP/X/A.TXT has been appended  to /TMP/X/WORKFILE.TXT", with exactly the spacing in these
    // literals.
    return {QStringLiteral("Done.  ") + QString::fromStdString(chosen).toUpper() +
                QStringLiteral(" has been appended  to ") + QString::fromStdString(work).toUpper(),
            QStringLiteral("Textmill"), BoxIcon::Exclamation, BoxButtons::Ok};
  }
  // Clicking Proceed opens the file dialog scripted by choose_file, then consumes queued answers
  // for each box shown.
  void proceed() { click(window.get(), "OKbutton"); }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::string directory;
  std::string work;
  // Declared last, so the window is destroyed before the temporary folder and the platform.
  std::unique_ptr<Combine> window;
};

TEST_F(CombineTest, ShowsTheInstructionsWithTheProgramDirectoryInUpperCase) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Combine Files"));
  const QString upper = QString::fromStdString(directory).toUpper();
  // The upper-cased directory, with its slash, runs straight into WORKFILE.TXT inside the
  // sentence.
  EXPECT_EQ(named<QLabel>(window.get(), "Label1")->text(),
            QStringLiteral("Press the 'Proceed' button and select the file that you wish to "
                           "append.  The file will be appended to the ") +
                upper +
                QStringLiteral("WORKFILE.TXT file. Repeat the process for each file "
                               "that you want to append."));
  EXPECT_EQ(named<QPushButton>(window.get(), "OKbutton")->text(), QStringLiteral("&Proceed"));
  EXPECT_EQ(named<QPushButton>(window.get(), "Closebutton")->text(), QStringLiteral("&Close"));
  const QList<QAction*> bar = window->findChild<QMenuBar*>()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->menu()->objectName(), QStringLiteral("mnuFile"));
  EXPECT_EQ(bar[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(named<QAction>(window.get(), "mnuWorkfile")->text(),
            QStringLiteral("&Delete Workfile.txt"));
  EXPECT_EQ(bar[1]->menu()->objectName(), QStringLiteral("mnuHelp"));
  // The help entry only records a request on the scripted platform, which the count checks.
  named<QAction>(window.get(), "mnuOnlineHelp")->trigger();
  EXPECT_EQ(platform.help_requests, 1);
  // The instructions fit their label.
  auto* label = named<QLabel>(window.get(), "Label1");
  // Word-wrapped text needs no more height than the label has, so no line is cut off.
  EXPECT_LE(label->heightForWidth(label->width()), label->height());
}

TEST_F(CombineTest, AppendsEachChosenFileAskingWheneverTheWorkFileExists) {
  write_file(dir.file("a.txt"), "one\r\ntwo");
  write_file(dir.file("b.txt"), "three\r\n");
  // No work file: no question.
  platform.choose_file(QString::fromStdString(dir.file("a.txt")));
  // With no work file there is no question, so this one answer is consumed by the Done box.
  platform.answer(BoxAnswer::Ok);
  proceed();
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{done(dir.file("a.txt"))});
  // It exists now: asked, OK appends.
  platform.boxes.clear();
  platform.choose_file(QString::fromStdString(dir.file("b.txt")));
  platform.answer(BoxAnswer::Ok);
  // Two answers: the first for kAppend, the second for Done.
  platform.answer(BoxAnswer::Ok);
  proceed();
  EXPECT_EQ(platform.boxes, (std::vector<ShownBox>{kAppend, done(dir.file("b.txt"))}));
  // Cancel writes nothing.
  platform.boxes.clear();
  platform.choose_file(QString::fromStdString(dir.file("a.txt")));
  // Cancel answers kAppend, and no Done box follows.
  platform.answer(BoxAnswer::Cancel);
  proceed();
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{kAppend});
  // Each appended file gains a CR LF: "one\r\ntwo" becomes "one\r\ntwo\r\n", "three\r\n" becomes
  // "three\r\n\r\n", and the cancelled third run adds nothing.
  EXPECT_EQ(read_file(work), "one\r\ntwo\r\nthree\r\n\r\n");
  // The dialog opened on all three runs, including the cancelled one, each time with the same
  // filter.
  EXPECT_EQ(platform.dialog_filters, std::vector<QString>(3, QStringLiteral("Text(*.txt)|*.txt")));
}

TEST_F(CombineTest, AnEmptyWorkFileIsAskedAboutToo) {
  write_file(work, "");
  write_file(dir.file("a.txt"), "x");
  platform.choose_file(QString::fromStdString(dir.file("a.txt")));
  platform.answer(BoxAnswer::Ok);
  platform.answer(BoxAnswer::Ok);
  proceed();
  EXPECT_EQ(platform.boxes, (std::vector<ShownBox>{kAppend, done(dir.file("a.txt"))}));
  // Only "x" plus the added CR LF; the zero-byte file contributed nothing.
  EXPECT_EQ(read_file(work), "x\r\n");
}

TEST_F(CombineTest, CancellingTheDialogDoesNothing) {
  // No choice stands for a cancelled dialog.
  platform.choose_file(std::nullopt);
  proceed();
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(CombineTest, TheWorkFileItselfIsRefused) {
  write_file(work, "kept\r\n");
  // The work file is spelled with a "./" segment, yet it is still recognised and refused.
  platform.choose_file(QString::fromStdString(dir.path().string() + "/./WORKFILE.TXT"));
  platform.answer(BoxAnswer::Ok);
  proceed();
  EXPECT_EQ(platform.boxes,
            std::vector<ShownBox>{exclamation(
                "WORKFILE.TXT cannot be appended to itself.  Please select another file.")});
  // The refused run leaves the work file's contents as they were.
  EXPECT_EQ(read_file(work), "kept\r\n");
}

TEST_F(CombineTest, AFileThatCannotBeReadShowsThePlainBoxAndTouchesNothing) {
  platform.choose_file(QString::fromStdString(dir.file("missing.txt")));
  platform.answer(BoxAnswer::Ok);
  proceed();
  // The box is the path followed by the system's description, with no icon and a single OK.
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{box(
                                (dir.file("missing.txt") + ": No such file or directory").c_str(),
                                BoxIcon::None, BoxButtons::Ok)});
  // A source that cannot be read leaves the work file uncreated.
  EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(CombineTest, AWorkFileThatCannotBeWrittenIsNamedInTheBox) {
  // The work folder is gone (or was never made): the box names the work file.
  const std::string folder = dir.file("gone") + "/";
  Combine gone(platform, folder);
  show_active(&gone);
  const std::string chosen = dir.file("in.txt");
  write_file(chosen, "x\r\n");
  platform.choose_file(QString::fromStdString(chosen));
  platform.answer(BoxAnswer::Ok);
  click(&gone, "OKbutton");
  // The failing name is the work path built from the folder, not the chosen source.
  EXPECT_EQ(platform.boxes,
            std::vector<ShownBox>{box((folder + "WORKFILE.TXT: No such file or directory").c_str(),
                                      BoxIcon::None, BoxButtons::Ok)});
}

TEST_F(CombineTest, DeleteWorkfileRemovesItSilentlyAndTheNextStepAsksNothing) {
  auto* del = named<QAction>(window.get(), "mnuWorkfile");
  del->trigger();  // no work file: nothing happens, nothing is said
  EXPECT_TRUE(platform.boxes.empty());
  write_file(work, "old\r\n");
  del->trigger();
  // The work file is removed without any box, unlike the append path.
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_TRUE(platform.boxes.empty());
  write_file(dir.file("a.txt"), "new");
  platform.choose_file(QString::fromStdString(dir.file("a.txt")));
  platform.answer(BoxAnswer::Ok);
  proceed();
  // With the work file gone, the append question is skipped.
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{done(dir.file("a.txt"))});
  EXPECT_EQ(read_file(work), "new\r\n");
}

TEST_F(CombineTest, CloseClosesTheWindow) {
  click(window.get(), "Closebutton");
  EXPECT_FALSE(window->isVisible());
}

TEST(CombineMenuTest, TheMenuEntryOpensItWithTheWorkFileInTheProgramDirectory) {
  ScriptedPlatform platform;
  auto frame = std::make_unique<MDIForm1>(platform);
  show_active(frame.get());
  named<QAction>(frame.get(), "mnuCombine")->trigger();
  auto* combine = qobject_cast<Combine*>(frame->child_window(QStringLiteral("mnuCombine")));
  ASSERT_NE(combine, nullptr);
  // The menu-opened window places its work file in the program's own directory.
  EXPECT_EQ(combine->work_file(), shell::program_values().directory + "WORKFILE.TXT");
  // The subwindow sits 1440 twips from the top, converted by the platform.
  EXPECT_EQ(combine->parentWidget()->y(), platform.twips_y(1440));
  // Destroying the frame and then running deferred deletes removes queued objects while the
  // platform, declared earlier in this scope, still exists.
  frame.reset();
  process_deferred_deletes();
}

}  // namespace
}  // namespace textmill::test
