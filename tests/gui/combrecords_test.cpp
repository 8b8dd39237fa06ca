// Combine Records: the Number of Records box, this window's own Execute checks and
// failure reports, the counter of complete groups, a group size changed during a run,
// Stop, and the same bytes as the command-line program.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <filesystem>
#include <memory>

#include "delimited/Combrecords.h"
#include "gui/gui_support.h"
#include "test_support.h"

namespace textmill::test {
namespace {

// `n` lines "1" .. "n" with CR LF.
std::string counted_lines(int n) {
  // For example, counted_lines(3) gives "1\r\n2\r\n3\r\n".
  std::string s;
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + "\r\n";
  return s;
}

class CombrecordsTest : public WindowTest<Combrecords> {
 protected:
  // The editable combo box whose text is the group size.
  [[nodiscard]] QComboBox* spec() const { return named<QComboBox>(window.get(), "Specbox"); }
  // A run expecting no box.
  void run(const std::string& records, const std::string& source, const std::string& dest) {
    type_into_combo(window.get(), "Specbox", records);
    // Clearing the boxes first means the check below covers only this run; a non-empty destination
    // would ask a question, so callers pass fresh destinations.
    platform.boxes.clear();
    execute_with(window.get(), source, dest);
    EXPECT_TRUE(platform.boxes.empty());
  }
};

TEST_F(CombrecordsTest, HasItsCaptionsAndGroupSizesOneToTwentyFive) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Combine Records"));
  for (const char* name : {"Command1", "Command2"}) {
    EXPECT_EQ(named<QPushButton>(window.get(), name)->text(), QStringLiteral("&Browse")) << name;
  }
  EXPECT_EQ(named<QLabel>(window.get(), "Combrecords")->text(), QStringLiteral("Counter"));
  QComboBox* box = spec();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEditable());
  // Exactly 25 entries, "1" to "25", with "1" selected at the start.
  ASSERT_EQ(box->count(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(box->itemText(i), QString::number(i + 1));
  EXPECT_EQ(box->currentText(), QStringLiteral("1"));
}

TEST_F(CombrecordsTest, ANumberBelowOneOrNoNumberIsRefusedFirst) {
  const std::string in = dir.file("in.txt");
  write_file(in, "a\r\nb\r\n");
  // A good run first: "a\r\nb\r\n" with size 2 completes one group, so the counter shows "1" and
  // each refused Execute below must clear it.
  run("2", in, dir.file("first.txt"));
  ASSERT_EQ(status(), QStringLiteral("1"));
  // Zero, text, blanks, a fraction below 1, a negative and a number after a word are all refused;
  // " 2.9 " is accepted elsewhere as 2.
  for (const char* text : {"0", "abc", "", "  ", "0.9", "-2", "lines 3"}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    type_into_combo(window.get(), "Specbox", text);
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    // Even the names of one file are not looked at yet.
    execute_with(window.get(), in, in);
    EXPECT_EQ(platform.boxes,
              std::vector<ShownBox>{exclamation(
                  "Please specify the Number of Records: a whole number of 1 or more.")});
    // The refusal returns focus to the group-size box.
    EXPECT_EQ(QApplication::focusWidget(), spec());
    EXPECT_EQ(status(), QString());  // Execute cleared it
    EXPECT_EQ(read_file(in), "a\r\nb\r\n");
  }
  // Only the first good run set the busy pointer; no refused Execute did.
  EXPECT_EQ(platform.busy_sets, 1);
}

TEST_F(CombrecordsTest, FileChecksAndFailuresHaveThisWindowsTexts) {
  const std::string in = dir.file("in.txt");
  const std::string out = dir.file("out.txt");
  write_file(in, "a\r\nb\r\n");
  std::filesystem::create_directory(dir.file("folder"));
  const ShownBox invalid_source = exclamation("Invalid Source File");
  struct Case {
    std::string source, dest;
    ShownBox box;
  } cases[] = {
      {in, " " + dir.file("IN.TXT"), same_names_refused()},
      {dir.file("missing.txt"), out, invalid_source},
      {"", out, invalid_source},
      {"", "", invalid_source},
      {dir.file("folder"), out, invalid_source},
      // The destination's own failure: the system's description.
      {in, dir.file("folder"), exclamation("Is a directory")},
      {in, "", exclamation("No such file or directory")},
      {in, dir.file("nowhere/out.txt"), exclamation("No such file or directory")},
  };
  // Each case shows exactly one box; a destination differing from the source only by a leading
  // space and letter case still counts as the same file.
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.source + "' to '" + c.dest + "'");
    platform.boxes.clear();
    platform.answer(BoxAnswer::Ok);
    execute_with(window.get(), c.source, c.dest);
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{c.box});
  }
  // No failing case created out.txt or IN.TXT, or wrote into the folder.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(dir.file("IN.TXT")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
  EXPECT_EQ(read_file(in), "a\r\nb\r\n");
  // No case reached the point where the busy pointer is set.
  EXPECT_EQ(platform.busy_sets, 0);
}

TEST_F(CombrecordsTest, OnlyOkToTheAppendQuestionAppends) {
  const std::string in = dir.file("in.txt");
  const std::string out = dir.file("out.txt");
  write_file(in, "a\r\nb\r\n");
  write_file(out, "old\r\n");
  type_into_combo(window.get(), "Specbox", "2");
  const ShownBox question = box("Destionation file is not empty.  OK to append to the file?",
                                BoxIcon::Question, BoxButtons::OkCancel);
  struct Case {
    BoxAnswer answer;
    const char* after;
  } cases[] = {{BoxAnswer::Cancel, "old\r\n"}, {BoxAnswer::Ok, "old\r\na,b\r\n\r\n"}};
  // Cancel leaves "old\r\n"; OK appends "a,b\r\n" plus an empty last line, because the source ends
  // at the start of a group.
  for (const Case& c : cases) {
    platform.boxes.clear();
    platform.answer(c.answer);
    execute_with(window.get(), in, out);
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>{question});
    EXPECT_EQ(read_file(out), c.after);
  }
}

// Only complete groups count; the source's end writes what was gathered as one more
// line, an empty one when the end comes at the start of a group.
TEST_F(CombrecordsTest, TheCounterCountsCompleteGroupsOnly) {
  // Traces: five lines in groups of 2 give "a,b", "c,d" (count 2) and the gathered "e"; group size
  // 3 joins "a", "", "b" into "a,,b"; " 2.9 " acts as 2.
  struct Case {
    const char* name;
    const char* records;
    std::string source, dest;
    const char* status;
  } cases[] = {
      {"short last group", "2", "a\r\nb\r\nc\r\nd\r\ne\r\n", "a,b\r\nc,d\r\ne\r\n", "2"},
      // After a run that counted: Execute clears the counter.
      {"empty source", "1", "", "\r\n", ""},
      {"end at a group's start", "2", "a\r\nb", "a,b\r\n\r\n", "1"},
      {"empty lines joined", "3", "a\r\n\r\nb\r\n\r\n", "a,,b\r\n\r\n", "1"},
      {"fraction typed", " 2.9 ", "a\r\nb\r\nc", "a,b\r\nc\r\n", "1"},
  };
  // An empty source still writes one empty line, and the counter stays blank instead of showing 0,
  // because Execute cleared it and no group completed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own files, so no append question arises.
    const std::string in = dir.file(std::string(c.name) + ".in");
    const std::string out = dir.file(std::string(c.name) + ".out");
    write_file(in, c.source);
    run(c.records, in, out);
    EXPECT_EQ(read_file(out), c.dest);
    EXPECT_EQ(status(), QString::fromLatin1(c.status));
  }
}

// The first turn comes after the first group; what is typed there counts from the next
// group on, and a text that is no number keeps the size in use.
TEST_F(CombrecordsTest, ANumberTypedDuringARunTakesEffectAtTheNextGroup) {
  write_file(dir.file("in.txt"), counted_lines(10));
  struct Case {
    const char* typed;
    const char* dest;
    const char* status;
  } cases[] = {
      {"3", "1,2\r\n3,4,5\r\n6,7,8\r\n9,10\r\n", "3"},
      {"", "1,2\r\n3,4\r\n5,6\r\n7,8\r\n9,10\r\n\r\n", "5"},
      {"1", "1,2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n\r\n", "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.typed + "'");
    const std::string out = dir.file(std::string("out") + c.typed + ".txt");
    std::string typed = c.typed;
    // Resetting the count makes the first yield of every run arrive as n == 1, right after the
    // group "1,2".
    platform.yields = 0;
    platform.on_yield = [&](int n) {
      // The text is typed mid-run; "3" gives groups 3,4,5 and 6,7,8 and then a short "9,10" (count
      // 3), while "1" gives eight single lines and an empty end (count 9).
      if (n == 1) type_into_combo(window.get(), "Specbox", typed);
    };
    run("2", dir.file("in.txt"), out);
    // Cleared so later runs are not altered.
    platform.on_yield = nullptr;
    EXPECT_EQ(read_file(out), c.dest);
    EXPECT_EQ(status(), QString::fromLatin1(c.status));
  }
}

TEST_F(CombrecordsTest, StopEndsTheRunAfterTheCurrentGroup) {
  write_file(dir.file("in.txt"), counted_lines(10));
  type_into_combo(window.get(), "Specbox", "2");
  struct Case {
    std::vector<BoxAnswer> answers;
    const char* dest;
    const char* status;
  } cases[] = {
      {{BoxAnswer::Yes}, "1,2\r\n", "1"},
      {{BoxAnswer::No, BoxAnswer::Cancel, BoxAnswer::Yes}, "1,2\r\n3,4\r\n5,6\r\n", "3"},
  };
  // The counter gives each case its own output file.
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest);
    const std::string out = dir.file("out" + std::to_string(++k) + ".txt");
    platform.boxes.clear();
    platform.yields = 0;
    platform.on_yield = [&](int n) {
      // Stop is pressed at the first yield, after the group "1,2" is written.
      if (n == 1) click(window.get(), "Stopbutton");
    };
    // Each No or Cancel lets one more group be written, and the question comes back after it; Yes
    // ends the run with no empty last line.
    for (BoxAnswer a : c.answers) platform.answer(a);
    execute_with(window.get(), dir.file("in.txt"), out);
    platform.on_yield = nullptr;
    EXPECT_EQ(platform.boxes, std::vector<ShownBox>(c.answers.size(), stop_question()));
    EXPECT_EQ(read_file(out), c.dest);
    EXPECT_EQ(status(), QString::fromLatin1(c.status));
    // The busy pointer is fully restored after a stopped run.
    EXPECT_EQ(platform.busy_depth, 0);
  }
}

TEST_F(CombrecordsTest, WritesTheCommandLinesBytesWithEveryByteValue) {
  // Lines are joined exactly as they are: every byte value but CR comes through.
  const std::string bytes = all_bytes_but_cr();
  // The source mixes numbered lines, blank lines, quotes, a bare LF inside a line and a
  // spaces-only line, and it ends without a CR LF.
  write_file(dir.file("in.txt"), counted_lines(7) + bytes + "\r\n\r\n\"q\",1\r\nlf\nin\r\n   \r\n" +
                                     bytes + "\r\nlast");
  for (const char* records : {"1", "3", "25"}) {
    SCOPED_TRACE(records);
    const std::string gui = dir.file(std::string("gui") + records + ".txt");
    const std::string cli = dir.file(std::string("cli") + records + ".txt");
    run(records, dir.file("in.txt"), gui);
    // ASSERT stops the comparison when the command-line run itself fails.
    ASSERT_TRUE(run_cli({"combine-records", "--records", records, dir.file("in.txt"), cli}));
    const std::string out = read_file(gui);
    EXPECT_EQ(out, read_file(cli));
    // All the byte values appear together in the output, so none was altered or dropped.
    EXPECT_NE(out.find(bytes), std::string::npos);
  }
}

}  // namespace
}  // namespace textmill::test
