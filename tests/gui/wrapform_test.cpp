// Text Wrapping: the line-length box and its check, and lines wrapped as the
// command-line program wraps them, counted by source line.

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <memory>

#include "gui/gui_support.h"
#include "test_support.h"
#include "utilities/Wrapform.h"

namespace textmill::test {
namespace {

// Drives a Wrapform window through its three boxes and Execute. The fixture's execute_with fills
// source, destination and MaxChar, then clicks Command2; the tests read the written file, the
// Counter label and the boxes the ScriptedPlatform recorded. The length box is refused unless it
// starts with a positive number, and the output is compared byte for byte with the command-line
// wrap.
class WrapformTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Wrapform>(platform);
    show_active(window.get());
  }
  void execute_with(const std::string& source, const std::string& dest, const std::string& l) {
    type_into(window.get(), "Text1_0", source);
    type_into(window.get(), "Text1_1", dest);
    type_into(window.get(), "MaxChar", l);
    click(window.get(), "Command2");
  }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<Wrapform> window;
};

TEST_F(WrapformTest, ALengthThatIsNoPositiveNumberIsRefused) {
  EXPECT_EQ(named<QLabel>(window.get(), "Label3")->text(), QStringLiteral("Number Characters:"));
  write_file(dir.file("in.txt"), "hello world");
  // Empty, zero, text, negative, blank and a zero with a decimal point are all refused, and each
  // puts the focus back on MaxChar.
  for (const char* l : {"", "0", "abc", "-5", "  ", "0.0"}) {
    SCOPED_TRACE(l);
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    execute_with(dir.file("in.txt"), dir.file("out.txt"), l);
    EXPECT_EQ(platform.boxes,
              std::vector<ShownBox>{exclamation("Please specify number of characters per line.")});
    EXPECT_EQ(QApplication::focusWidget(), named(window.get(), "MaxChar"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

TEST_F(WrapformTest, WrapsAtTheNumberAtTheStartOfTheBoxAndCountsSourceLines) {
  write_file(dir.file("in.txt"), "hello world foo\r\n\r\n   \r\nx");
  // Only the leading number counts, so "11abc" wraps at 11. "hello world foo" breaks after "hello
  // ", and the counter shows 4, one per source line, though five lines are written.
  execute_with(dir.file("in.txt"), dir.file("out.txt"), "11abc");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(read_file(dir.file("out.txt")), "hello \r\nworld foo\r\n\r\n   \r\nx\r\n");
  EXPECT_EQ(named<QLabel>(window.get(), "Counter")->text(), QStringLiteral("4"));
}

TEST_F(WrapformTest, GivesTheSameBytesAsTheCommandLine) {
  std::string input;
  for (int i = 0; i < 200; ++i) input += "The quick brown fox\tjumps over the lazy dog \r\n";
  input += all_bytes_but_cr();
  write_file(dir.file("in.txt"), input);
  // A length of 17.5 is accepted, and the command line gets the same text, so both sides must read
  // it the same way.
  execute_with(dir.file("in.txt"), dir.file("gui.txt"), "17.5");
  EXPECT_TRUE(platform.boxes.empty());
  ASSERT_TRUE(run_cli({"wrap", "--width", "17.5", dir.file("in.txt"), dir.file("cli.txt")}));
  EXPECT_EQ(read_file(dir.file("gui.txt")), read_file(dir.file("cli.txt")));
}

}  // namespace
}  // namespace textmill::test
