// The three fixed-width conversion windows: the specification row, the order of their
// Execute (append question, then the specification, then the files), specification
// errors that create no file, their failure texts, Conv2fix's end at the first failure,
// the same bytes as the command-line program, and their menu entries.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>

#include "fixedwidth/Conv2fix.h"
#include "fixedwidth/FW_restr.h"
#include "fixedwidth/Fixedwform.h"
#include "gui/gui_support.h"
#include "shell/MDIForm1.h"
#include "test_support.h"

namespace textmill::test {
namespace {

struct Kind {
  const char* name;
  const char* title;
  const char* command;  // of textmill-cli
  int client_width;     // twips
  std::function<ToolWindow*(Platform&)> make;
  std::string spec;  // a good specification
  std::string source;
  std::string output;  // of the source under the specification
  std::string bad_spec;
  const char* bad_message;
  // Texts of the two open failures.
  const char* invalid_source;
  const char* invalid_dest;
};

std::vector<Kind> kinds() {
  return {
      {"Fixedwform", "Fixed-Width to Comma-Delimited", "fixed-to-comma", 5295,
       [](Platform& p) { return new Fixedwform(p); }, "1,5\r\n6,5,N\r\n",
       "Smith  042\r\nJONES   7\r\n", "\"Smith\",042\r\n\"JONES\",7\r\n", "1,5\r\n\r\n6 5",
       "Incorrect specifications line 3", "Invalid Source File.", "Invalid Destination File."},
      {"Conv2fix", "Comma-Delimited to Fixed-Width", "comma-to-fixed", 5235,
       [](Platform& p) { return new Conv2fix(p); }, "6,L\r\n4,R\r\n5,Z",
       "\"Ann\",12,7\r\n-5,987654,x\r\n", "Ann     1200007\r\n-5    98760000x\r\n", "6,L\r\n4,Q",
       "A specification line does not have a L/R/Z flag.", "Invalid Source File",
       "Invalid Destination File"},
      {"FW_restr", "Fixed-Width Restructuring", "fixed-restructure", 5235,
       [](Platform& p) { return new FW_restr(p); }, "4,Z|9,2\r\n10,L|1,8", "JONES   7\r\nab\r\n",
       "0007JONES     \r\n0000ab        \r\n", "10,L|1 10", "Incorrect specifications in line 1",
       "Invalid Source File.", "Invalid Destination File."},
  };
}

class FixedWindows : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    window.reset(GetParam().make(platform));
    show_active(window.get());
    write_file(dir.file("spec.txt"), GetParam().spec);
    write_file(dir.file("bad.txt"), GetParam().bad_spec);
    write_file(dir.file("in.txt"), GetParam().source);
  }
  void execute(const std::string& spec, const std::string& source, const std::string& dest) {
    type_into(window.get(), "Specbox", spec);
    execute_with(window.get(), source, dest);
  }
  [[nodiscard]] QString status() const { return named<QLabel>(window.get(), "Statusbox")->text(); }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<ToolWindow> window;
};

TEST_P(FixedWindows, HaveTheSpecificationRowAndItsOwnBrowse) {
  EXPECT_EQ(window->objectName(), QString::fromLatin1(GetParam().name));
  EXPECT_EQ(window->windowTitle(), QString::fromLatin1(GetParam().title));
  EXPECT_EQ(named<QLabel>(window.get(), "Label4")->text(), QStringLiteral("Specification File"));
  EXPECT_EQ(named<QPushButton>(window.get(), "Command3")->text(), QStringLiteral("Browse"));
  QLineEdit* spec = named<QLineEdit>(window.get(), "Specbox");
  ASSERT_NE(spec, nullptr);
  EXPECT_TRUE(spec->text().isEmpty());
  EXPECT_EQ(named<QLabel>(window.get(), "Statusbox")->width(), platform.twips_x(915));
  EXPECT_EQ(window->width(), platform.twips_x(GetParam().client_width));
  EXPECT_EQ(named<QWidget>(window.get(), "client")->height(), platform.twips_y(3000));

  platform.choose_file(std::nullopt);
  click(window.get(), "Command3");
  EXPECT_TRUE(spec->text().isEmpty());
  platform.choose_file(QStringLiteral("/data/my spec.txt"));
  click(window.get(), "Command3");
  EXPECT_EQ(spec->text(), QStringLiteral("/data/my spec.txt"));
  EXPECT_TRUE(named<QLineEdit>(window.get(), "Sourcebox")->text().isEmpty());
  EXPECT_EQ(platform.dialog_filters, std::vector<QString>(2, QStringLiteral("Text(*.txt)|*.txt")));
}

TEST_P(FixedWindows, ConvertLikeTheCommandLineAndCountRecords) {
  execute(dir.file("spec.txt"), dir.file("in.txt"), dir.file("gui.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("gui.txt")), GetParam().output);
  EXPECT_EQ(status(), QStringLiteral("2"));
  EXPECT_EQ(platform.busy_depth, 0);
  ASSERT_TRUE(run_cli({GetParam().command, "--spec", dir.file("spec.txt"), dir.file("in.txt"),
                       dir.file("cli.txt")}));
  EXPECT_EQ(read_file(dir.file("cli.txt")), GetParam().output);
}

// The specification is read afresh at every Execute, after the append question and
// before any other file is opened: a bad one creates and changes nothing.
TEST_P(FixedWindows, ASpecificationErrorTouchesNoFile) {
  const std::string out = dir.file("out.txt");
  const struct {
    std::string spec;
    std::string message;
  } cases[] = {
      {dir.file("bad.txt"), GetParam().bad_message},
      {dir.file("missing.txt"), "Specification File is not valid."},
      {"", "Specification File is not valid."},
      {dir.path().string(), "Specification File is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    execute(c.spec, dir.file("in.txt"), out);
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(c.message.c_str())});
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Non-empty destination: the question first; Cancel ends before the specification.
  write_file(out, "old\r\n");
  const ShownBox question = box("Destionation file is not empty.  OK to append to the file?",
                                BoxIcon::Question, BoxButtons::OkCancel);
  platform.boxes.clear();
  platform.answer(BoxAnswer::Cancel);
  execute(dir.file("bad.txt"), dir.file("in.txt"), out);
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{question});
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  platform.answer(BoxAnswer::Ok);
  execute(dir.file("bad.txt"), dir.file("in.txt"), out);
  EXPECT_EQ(platform.boxes, (std::vector<ShownBox>{question, exclamation(GetParam().bad_message)}));
  EXPECT_EQ(read_file(out), "old\r\n");
  // An edited specification counts at the next Execute; OK appends.
  write_file(dir.file("bad.txt"), GetParam().spec);
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  execute(dir.file("bad.txt"), dir.file("in.txt"), out);
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{question});
  EXPECT_EQ(read_file(out), "old\r\n" + GetParam().output);
  EXPECT_EQ(platform.busy_sets, 1);
}

TEST_P(FixedWindows, SameFileIsRefusedAndOpenFailuresHaveTheWindowsTexts) {
  const std::string in = dir.file("in.txt");
  platform.answer(BoxAnswer::Ok);
  // Two names of one file: refused before anything is opened (appending a file to
  // itself would never end).
  execute(dir.file("spec.txt"), in, " " + dir.file("IN.TXT"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{same_names_refused()});
  std::filesystem::create_symlink(in, dir.file("link.txt"));
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  execute(dir.file("spec.txt"), in, dir.file("link.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{same_names_refused()});
  EXPECT_EQ(read_file(in), GetParam().source);
  EXPECT_FALSE(std::filesystem::exists(dir.file("IN.TXT")));

  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  execute(dir.file("spec.txt"), dir.file("nowhere/in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(GetParam().invalid_source)});
  // Conv2fix opens the destination first: it exists now.
  EXPECT_EQ(std::filesystem::exists(dir.file("out.txt")),
            GetParam().name == std::string("Conv2fix"));
  platform.boxes.clear();
  platform.answer(BoxAnswer::Ok);
  execute(dir.file("spec.txt"), in, dir.file("nowhere/out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(GetParam().invalid_dest)});
  EXPECT_EQ(platform.busy_sets, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, FixedWindows, testing::ValuesIn(kinds()),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

class Conv2fixTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Conv2fix>(platform);
    show_active(window.get());
    write_file(dir.file("layout.txt"), "3,L\r\n2,R\r\n");
  }
  ScriptedPlatform platform;
  TempDir dir;
  std::unique_ptr<Conv2fix> window;
};

// A record with more fields than the layout ends the run; it is not written, the
// records before it stay, and nothing else is reported.
TEST_F(Conv2fixTest, MoreFieldsThanTheLayoutEndTheRun) {
  write_file(dir.file("in.txt"), "a,b\r\n\"c\r\nd\",e\r\nf,g,h\r\ni,j\r\n");
  platform.answer(BoxAnswer::Ok);
  type_into(window.get(), "Specbox", dir.file("layout.txt"));
  execute_with(window.get(), dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation("Incompatible field count.")});
  // The joined field is cut to its width: its CR LF counts, the "d" is lost.
  EXPECT_EQ(read_file(dir.file("out.txt")), "a   b\r\nc\r\n e\r\n");
  EXPECT_EQ(named<QLabel>(window.get(), "Statusbox")->text(), QStringLiteral("2"));
  EXPECT_EQ(platform.busy_depth, 0);
}

TEST_F(Conv2fixTest, ASourceEndingInsideAQuotedFieldIsReported) {
  write_file(dir.file("in.txt"), "a,b\r\n\"c,d");
  platform.answer(BoxAnswer::Ok);
  type_into(window.get(), "Specbox", dir.file("layout.txt"));
  execute_with(window.get(), dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_EQ(platform.boxes,
            std::vector<ShownBox>{exclamation(
                "The source file ends inside a quoted field; that record is not written.")});
  EXPECT_EQ(read_file(dir.file("out.txt")), "a   b\r\n");
}

TEST_F(Conv2fixTest, AnEmptySourceSetsTheBusyPointerOnceAndWritesNothing) {
  write_file(dir.file("in.txt"), "");
  type_into(window.get(), "Specbox", dir.file("layout.txt"));
  execute_with(window.get(), dir.file("in.txt"), dir.file("out.txt"));
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), "");
  EXPECT_EQ(platform.busy_sets, 1);
}

// Conv2fix runs its own loop: closing it inside the yield ends the run at the record
// boundary without a question, keeps the records, and then the window goes.
TEST(FixedMenuTest, ClosingConv2fixDuringItsRunEndsItAtTheRecordBoundary) {
  ScriptedPlatform platform;
  auto frame = std::make_unique<MDIForm1>(platform);
  show_active(frame.get());
  TempDir dir;
  std::string source;
  for (int i = 0; i < 5000; ++i) source += std::to_string(i) + ",x\r\n";
  write_file(dir.file("in.txt"), source);
  write_file(dir.file("layout.txt"), "5,R\r\n1,L");
  named<QAction>(frame.get(), "mnuComma")->trigger();
  QPointer<QWidget> conv = frame->child_window(QStringLiteral("mnuComma"));
  type_into(conv, "Specbox", dir.file("layout.txt"));
  bool closed_during_run = false;
  platform.on_yield = [&](int n) {
    if (n != 1) return;
    click(conv, "Stopbutton");  // closing wins over the stop question
    click(conv, "OKButton_1");
    closed_during_run = conv && !conv->isVisible();
  };
  execute_with(conv, dir.file("in.txt"), dir.file("out.txt"));
  platform.on_yield = nullptr;
  process_deferred_deletes();
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_FALSE(closed_during_run);
  EXPECT_TRUE(conv.isNull());
  EXPECT_EQ(read_file(dir.file("out.txt")), "    0x\r\n");
  EXPECT_EQ(platform.busy_depth, 0);
  frame.reset();
  process_deferred_deletes();
}

TEST(FixedMenuTest, EachEntryOpensItsWindowAndFixedwformIsShared) {
  ScriptedPlatform platform;
  auto frame = std::make_unique<MDIForm1>(platform);
  show_active(frame.get());
  const struct {
    const char* menu;
    const char* window;
  } entries[] = {{"mnuFixedLength", "Fixedwform"},
                 {"mnuComma", "Conv2fix"},
                 {"mnuFixedrestruct", "FW_restr"},
                 {"mnuFixedBuilder", "Fixedtxt"}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.menu);
    named<QAction>(frame.get(), e.menu)->trigger();
    QWidget* w = frame->child_window(QString::fromLatin1(e.menu));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QString::fromLatin1(e.window));
    EXPECT_TRUE(w->isVisible());
  }
  // What the reformat window will do: the one Fixedwform comes to the front as it was.
  QWidget* fixedw = frame->child_window(QStringLiteral("mnuFixedLength"));
  type_into(fixedw, "Specbox", "spec.txt");
  frame->open_method(QStringLiteral("mnuFixedLength"));
  EXPECT_EQ(frame->child_window(QStringLiteral("mnuFixedLength")), fixedw);
  EXPECT_EQ(frame->mdi_area()->activeSubWindow()->widget(), fixedw);
  EXPECT_EQ(named<QLineEdit>(fixedw, "Specbox")->text(), QStringLiteral("spec.txt"));
  EXPECT_EQ(frame->mdi_area()->subWindowList().size(), 4);
  EXPECT_TRUE(platform.boxes.empty());
  frame.reset();
  process_deferred_deletes();
}

}  // namespace
}  // namespace textmill::test
