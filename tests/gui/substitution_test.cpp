// String Substitution: the FROM check, the question about a blank TO string and where
// it comes, a line that never comes to an end, and the same bytes as the command line.

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <memory>

#include "gui/gui_support.h"
#include "test_support.h"
#include "utilities/Substitution.h"

namespace textmill::test {
namespace {

// The question expected whenever TO is blank. The text, including its closing "?.", the Question
// icon and the Yes, No and Cancel buttons must all match exactly.
const ShownBox kBlankTo = box("Did you intend to leave the TO string BLANK?.", BoxIcon::Question,
                              BoxButtons::YesNoCancel);

class SubstitutionTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Substitution>(platform);
    show_active(window.get());
  }
  // Fills the source and destination boxes, FROM (Subst_0) and TO (Subst_1), then presses Execute.
  void execute_with(const std::string& source, const std::string& dest, const std::string& from,
                    const std::string& to) {
    type_into(window.get(), "Text1_0", source);
    type_into(window.get(), "Text1_1", dest);
    type_into(window.get(), "Subst_0", from);
    type_into(window.get(), "Subst_1", to);
    click(window.get(), "Command2");
  }

  ScriptedPlatform platform;  // outlives the window
  TempDir dir;
  std::unique_ptr<Substitution> window;
};

TEST_F(SubstitutionTest, ABlankFromIsRefusedWithTheFocusOnIt) {
  EXPECT_EQ(named<QLabel>(window.get(), "Label3")->text(), QStringLiteral("FROM String:"));
  EXPECT_EQ(named<QLabel>(window.get(), "Label4")->text(), QStringLiteral("TO String:"));
  write_file(dir.file("in.txt"), "abc");
  // An empty FROM and an all-blank FROM are both refused, so blanks alone count as no FROM string.
  for (const char* from : {"", "   "}) {
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    execute_with(dir.file("in.txt"), dir.file("out.txt"), from, "x");
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{exclamation("Please specify FROM string.")});
    EXPECT_EQ(QApplication::focusWidget(), named(window.get(), "Subst_0"));
  }
  // Neither refused attempt created the output file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.txt")));
}

// The question comes before the name checks: only Yes goes on to them.
TEST_F(SubstitutionTest, ABlankToAsksAndOnlyYesGoesOn) {
  write_file(dir.file("in.txt"), "a-b-c\r\n");
  const ShownBox same = exclamation("Please use different name for destination file.");
  struct Case {
    const char* name;
    std::string to;
    BoxAnswer answer;
    std::string dest;
    std::vector<ShownBox> boxes;
    // The expected output, or nullopt when the run must write nothing.
    std::optional<std::string> out;
  } cases[] = {
      {"no", "", BoxAnswer::No, "no.txt", {kBlankTo}, std::nullopt},
      {"cancel", "  ", BoxAnswer::Cancel, "cancel.txt", {kBlankTo}, std::nullopt},
      {"yes-deletes", "", BoxAnswer::Yes, "yes.txt", {kBlankTo}, "abc\r\n"},
      {"yes-blanks", "  ", BoxAnswer::Yes, "blanks.txt", {kBlankTo}, "a  b  c\r\n"},
      {"yes-then-same-name", "", BoxAnswer::Yes, "IN.TXT", {kBlankTo, same}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.boxes.clear();
    platform.answer(c.answer);
    // The same-name case shows a second box after Yes, so it needs a second answer queued after
    // the first.
    if (c.boxes.size() > 1) platform.answer(BoxAnswer::Ok);
    // FROM is "-" in every case. On "a-b-c\r\n", an empty TO gives "abc" and a TO of two blanks
    // gives "a  b  c".
    execute_with(dir.file("in.txt"), dir.file(c.dest), "-", c.to);
    EXPECT_EQ(platform.boxes, c.boxes);
    if (c.out) {
      EXPECT_EQ(read_file(dir.file(c.dest)), *c.out);
    } else if (c.dest != "IN.TXT") {
      EXPECT_FALSE(std::filesystem::exists(dir.file(c.dest)));
      EXPECT_EQ(QApplication::focusWidget(), named(window.get(), "Subst_1"));
    }
  }
}

TEST_F(SubstitutionTest, ReplacesUnderTheSearchAgainRuleLineByLine) {
  write_file(dir.file("in.txt"), "abbb\r\nAbbb\r\n\r\nxabab");
  execute_with(dir.file("in.txt"), dir.file("out.txt"), "ab", "a");
  EXPECT_TRUE(platform.boxes.empty());
  // The search starts again after each replacement: "abbb" becomes "abb", then "ab", then "a".
  // "xabab" becomes "xaab", then "xaa". "Abbb" is left alone because the match is case-sensitive.
  // The unterminated last line gains CR LF, and the counter shows 4 lines.
  EXPECT_EQ(read_file(dir.file("out.txt")), "a\r\nAbbb\r\n\r\nxaa\r\n");
  EXPECT_EQ(named<QLabel>(window.get(), "Counter")->text(), QStringLiteral("4"));
}

TEST_F(SubstitutionTest, ALineWithoutEndStopsTheRunNamingTheLine) {
  write_file(dir.file("in.txt"), "ab\r\n" + std::string(40, 'a') + "b\r\nab\r\n");
  int yields_before = 0;
  // Notes how many turns had been yielded at the moment the box appears.
  platform.answer(BoxAnswer::Ok, [&] { yields_before = platform.yields; });
  execute_with(dir.file("in.txt"), dir.file("out.txt"), "ab", "bba");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(platform.boxes[0].buttons, BoxButtons::Ok);
  EXPECT_TRUE(platform.boxes[0].text.contains(QStringLiteral("line 2"))) << platform.boxes[0];
  EXPECT_EQ(read_file(dir.file("out.txt")), "bba\r\n");
  // The first line's turn, then turns while the long line was worked on.
  EXPECT_GE(yields_before, 2);
  // The busy pointer is restored even though the run ended early.
  EXPECT_EQ(platform.busy_depth, 0);
}

TEST_F(SubstitutionTest, GivesTheSameBytesAsTheCommandLine) {
  std::string input;
  for (int i = 0; i < 300; ++i) input += "one ab two abab three aab\r\n";
  // Overlapping matches repeated 300 times, then a last line with no CR, so the two programs must
  // also agree on an unterminated final line.
  input += all_bytes_but_cr();
  write_file(dir.file("in.txt"), input);
  execute_with(dir.file("in.txt"), dir.file("gui.txt"), "ab", "b");
  EXPECT_TRUE(platform.boxes.empty());
  // ASSERT ends the test if the command-line run fails, before the outputs are compared.
  ASSERT_TRUE(run_cli(
      {"substitute", "--from", "ab", "--to", "b", dir.file("in.txt"), dir.file("cli.txt")}));
  EXPECT_EQ(read_file(dir.file("gui.txt")), read_file(dir.file("cli.txt")));
}

}  // namespace
}  // namespace textmill::test
