// Split-up File: the record length box and its checks, and records cut from a byte
// stream as the command-line program cuts them.

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <memory>

#include "gui/gui_support.h"
#include "test_support.h"
#include "utilities/Splitform.h"

namespace textmill::test {
namespace {

// Each test builds a fresh Splitform on the scripted platform and shows it active. The scripted
// platform records the boxes shown and hands back the queued answers.
class SplitformTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Splitform>(platform);
    show_active(window.get());
  }
  [[nodiscard]] QLineEdit* length() const { return named<QLineEdit>(window.get(), "NrChar"); }
  // Fills the source, destination and record length boxes, then presses Execute. The length is
  // passed as text, so tests can pass an empty box or zeros.
  void execute_with(const std::string& source, const std::string& dest, const std::string& n) {
    type_into(window.get(), "Text1_0", source);
    type_into(window.get(), "Text1_1", dest);
    type_into(window.get(), "NrChar", n);
    click(window.get(), "Command2");
  }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<Splitform> window;
};

TEST_F(SplitformTest, TheRecordLengthBoxKeepsOnlyDigits) {
  EXPECT_EQ(named<QLabel>(window.get(), "Label3")->text(), QStringLiteral("Record Length:"));
  length()->setFocus();
  // Only the digits of the mixed string stay: "1a2-b 3.x" leaves "123". The later "abc" leaves
  // "12" as it was, so letters are refused after an edit too.
  QTest::keyClicks(length(), QStringLiteral("1a2-b 3.x"));
  EXPECT_EQ(length()->text(), QStringLiteral("123"));
  QTest::keyClick(length(), Qt::Key_Backspace);
  EXPECT_EQ(length()->text(), QStringLiteral("12"));
  QTest::keyClicks(length(), QStringLiteral("abc"));
  EXPECT_EQ(length()->text(), QStringLiteral("12"));
}

TEST_F(SplitformTest, AMissingOrZeroLengthIsRefusedWithTheFocusOnTheBox) {
  write_file(dir.file("in.txt"), "abc");
  write_file(dir.file("exists.txt"), "");
  const struct {
    std::string n;
    std::string dest;
    const char* message;
  } cases[] = {
      {"", dir.file("out.txt"), "Please specify the record length."},
      {"0", dir.file("out.txt"), "The record length must be at least 1 character."},
      {"000", dir.file("out.txt"), "The record length must be at least 1 character."},
      // The length comes before the names and the existing destination.
      {"", dir.file("IN.TXT"), "Please specify the record length."},
      {"0", dir.file("exists.txt"), "The record length must be at least 1 character."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.n + "' to " + c.dest);
    // Clears the recorded boxes and queues one Ok, so each case is compared only with the box it
    // shows itself.
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    // The source exists in every case, so any box shown can only come from the length check or
    // checks after it.
    execute_with(dir.file("in.txt"), c.dest, c.n);
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation(c.message)});
    EXPECT_EQ(QApplication::focusWidget(), length());
  }
  // No case got as far as writing, so the output file was never created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

TEST_F(SplitformTest, TwentyFiveBytesAtTenGiveThreeLinesTheLastOfFive) {
  write_file(dir.file("in.txt"), "abcdefghijklmnopqrstuvwxy");
  execute_with(dir.file("in.txt"), dir.file("out.txt"), "10");
  EXPECT_TRUE(platform.boxes.empty());
  // The 25 bytes at length 10 split into records of 10, 10 and 5 bytes. Each record is followed by
  // CR LF, including the short last one.
  EXPECT_EQ(read_file(dir.file("out.txt")), "abcdefghij\r\nklmnopqrst\r\nuvwxy\r\n");
  EXPECT_EQ(named<QLabel>(window.get(), "Counter")->text(), QStringLiteral("3"));
}

TEST_F(SplitformTest, GivesTheSameBytesAsTheCommandLine) {
  std::string input;
  for (int i = 0; i < 50; ++i) input += all_bytes();
  write_file(dir.file("in.dat"), input);
  execute_with(dir.file("in.dat"), dir.file("gui.txt"), "123");
  EXPECT_TRUE(platform.boxes.empty());
  // ASSERT ends the test if the command-line run fails, so the comparison never reads a cli.txt
  // that was never written.
  ASSERT_TRUE(run_cli({"split", "--length", "123", dir.file("in.dat"), dir.file("cli.txt")}));
  EXPECT_EQ(read_file(dir.file("gui.txt")), read_file(dir.file("cli.txt")));
  // Each record gains two bytes for CR LF, and the record count is size divided by 123, rounded up
  // as (size + 122) / 123. For example, 25 bytes at length 10 gives (25 + 9) / 10 = 3 records and
  // 25 + 6 = 31 bytes.
  EXPECT_EQ(read_file(dir.file("gui.txt")).size(), input.size() + 2 * ((input.size() + 122) / 123));
}

}  // namespace
}  // namespace textmill::test
