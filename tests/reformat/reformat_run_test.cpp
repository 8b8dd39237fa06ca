/*
 * Runs the reformat step end to end and checks its results. Each test writes a source file into a
 * temporary directory, builds a SpecModel from a sample record and edits row cells. It then
 * snapshots the model and hands a ReformatJob to run_reformat with a scripted host. ScriptHost
 * plays the window's part: it records every question and message in order and answers from preset
 * fields. Tests compare the run's end, record count, message, output bytes and host log. The
 * Snapshot tests check how take_snapshot and snapshot_from_spec_file derive the last row and count
 * trailing sample rows.
 */
#include "reformat/reformat_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "framework/file_status.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// Records every call of the run in order ("progress", "stop?", "append?", messages) and
// answers from its settings. The stop flag is the window's: set by `press_stop_at`
// progress calls, cleared only by clear_stop().
class ScriptHost final : public ReformatHost {
 public:
  // The count is handed to ReformatHost unchanged; the two-thread test builds its hosts with 64,
  // the others with 1.
  explicit ScriptHost(unsigned steps_per_turn = 1) : ReformatHost(steps_per_turn) {}
  bool append = true;
  int stop_flag = 0;
  std::size_t press_stop_at = 0;    // the n-th progress call presses STOP (0: never)
  bool stop_on_mask_error = false;  // STOP pressed while a mask error box is up
  // Answers to confirm_stop, used in order; a question past the end of the list fails the test and
  // is answered No.
  std::vector<bool> stop_answers;
  std::vector<std::string> log;
  std::vector<double> fractions;

  void progress(std::uint64_t /*records*/) override {
    // The counter starts at 1 on the first call, so 0 never matches. The flag is only ever set
    // here; it stays 1 until the run calls clear_stop, so every later stop_requested also sees it.
    if (++progress_calls_ == press_stop_at) stop_flag = 1;
  }
  bool stop_requested() override { return stop_flag == 1; }
  bool confirm_stop() override {
    log.push_back("stop?");
    EXPECT_LT(asked_, stop_answers.size()) << "abort question not expected";
    // asked_ advances only while answers remain, so each extra question keeps returning false
    // instead of reading past the vector.
    return asked_ < stop_answers.size() && stop_answers[asked_++];
  }
  bool confirm_append(std::string_view question) override {
    log.push_back("append? " + std::string(question));
    return append;
  }
  void show_progress(double fraction) override { fractions.push_back(fraction); }
  void message(Message kind, std::string_view text) override {
    // Every kind other than MaskError and Failure is tagged "done: ", which is the prefix
    // Fixture::done builds its expectation with.
    const char* tag = kind == Message::MaskError ? "mask: "
                      : kind == Message::Failure ? "failure: "
                                                 : "done: ";
    log.push_back(tag + std::string(text));
    // This is how StopFlagLeftAtOneIsAskedByTheNextRun gets a flag that is still 1 when the run
    // ends.
    if (kind == Message::MaskError && stop_on_mask_error) stop_flag = 1;
  }
  void clear_stop() override { stop_flag = 0; }

 private:
  std::size_t progress_calls_ = 0;
  std::size_t asked_ = 0;
};

// A source file, a model built from its first line as the window builds it, and the
// output file TEMP.TXT in the same directory.
struct Fixture {
  TempDir dir;
  SpecModel model;
  ScriptHost host;
  // The sample record is the source's first line unless given.
  explicit Fixture(std::string_view source, const char* sample = nullptr) {
    write_file(dir.file("in.csv"), source);
    // With no sample given, the text before the first CR is used; with no CR at all, find gives
    // npos and substr takes the whole source, so "" yields an empty sample.
    const std::string first(sample == nullptr ? source.substr(0, source.find('\r')) : sample);
    // No line source is passed, so a sample with an open quote cannot join further lines here.
    model.build_from_sample(first, nullptr);
  }
  std::string temp() const { return dir.file("TEMP.TXT"); }
  ReformatResult run(std::size_t block = 3) {
    // The snapshot is taken at each call, so cell edits made to model after construction are seen
    // by the run. The join test varies block from 1 to 64 and expects the same output each time.
    ReformatJob job{take_snapshot(model), dir.file("in.csv"), temp(), block};
    return run_reformat(job, host);
  }
  std::string out() const { return file_exists(temp()) ? read_file(temp()) : "<none>"; }
  std::string done() const { return "done: " + completion_message(temp()); }
};

TEST(Snapshot, LastRowFromLineupOrTextRaisedToTheSampleFields) {
  SpecModel m;
  // Rows are 3 sample fields plus 19 spare; n is the sample's field count.
  m.build_from_sample("a,b,c", nullptr);  // 22 rows, n = 3
  EXPECT_EQ(take_snapshot(m).last_row(), 3u);
  m.row(1).cells = {};
  m.row(2).cells = {};
  m.row(3).cells = {};
  EXPECT_EQ(take_snapshot(m).last_row(), 3u) << "no entries: L is n";
  // Only Destination Lineup and Text entries raise the last row above n.
  m.row(10).cells.format = "Upper Case";
  EXPECT_EQ(take_snapshot(m).last_row(), 3u) << "a Format entry alone does not count";
  m.row(7).cells.text = "x";
  const Snapshot s = take_snapshot(m);
  // Row 7 holds text, so L rises from 3 to 7; capacity is L + 1 = 8, and rows[6] is row 7 because
  // the vector is 0-based.
  EXPECT_EQ(s.last_row(), 7u);
  EXPECT_EQ(s.capacity(), 8u);
  EXPECT_EQ(s.rows[6].text, "x");
  EXPECT_EQ(take_snapshot(SpecModel()).last_row(), 0u);
}

// Rows at the end that still hold what the sample put there are counted, not copied;
// the snapshot gives the same cells (less the sample text, which no run reads).
TEST(Snapshot, SampleRowsAtTheEndAreCounted) {
  SpecModel m;
  m.build_from_sample("a,b,c,d", nullptr);
  m.row(2).cells.format = "Upper Case";
  Snapshot s = take_snapshot(m);
  // Row 2's new format makes rows 1 and 2 copied entries; rows 3 and 4 still hold their sample
  // lineups and are only counted in plain_rows.
  EXPECT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.plain_rows, 2u);
  EXPECT_EQ(s.cells(2), (SpecCells{"2  b", "", "Upper Case"}));
  // A counted row is rebuilt from its number alone: "4  " with no sample value.
  EXPECT_EQ(s.cells(4), (SpecCells{"4  ", "", ""}));
  // Row 4 now names field 3, so it no longer matches the sample and rows 1 to 4 are all copied.
  m.row(4).cells.lineup = "3  c";  // another field: a row of its own
  EXPECT_EQ(take_snapshot(m).rows.size(), 4u);

  // The same rows from a spec file of fewer lines than the sample has fields.
  TempDir dir;
  write_file(dir.file("s.asc"), "1  a\t\t\r\n2  b\t\tUpper Case\r\n");
  std::string why;
  // The file has 2 lines and the sample 4 fields; rows 3 and 4 are counted as plain, so last_row
  // is still 4.
  ASSERT_TRUE(snapshot_from_spec_file(dir.file("s.asc"), 4, s, &why)) << why;
  EXPECT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.last_row(), 4u);
  EXPECT_EQ(s.cells(2).format, "Upper Case");
  EXPECT_FALSE(snapshot_from_spec_file(dir.file("none.asc"), 4, s, &why));
  EXPECT_EQ(why, "No such file or directory");
}

TEST(ReformatRun, KeptFieldsFollowTheirSourceQuoting) {
  Fixture f("\"Smith\",42,,\"x\"\r\nabc,00123,\"7\",\r\n");
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::Completed);
  EXPECT_EQ(r.records, 2u);
  // Record 1 comes out as it was read. In record 2, bare abc comes out quoted while the bare 00123
  // stays bare, and the missing fourth field (nothing follows the trailing comma) is written as
  // "".
  EXPECT_EQ(f.out(), "\"Smith\",42,,\"x\"\r\n\"abc\",00123,\"7\",\"\"\r\n");
  EXPECT_EQ(f.host.log, std::vector<std::string>{f.done()});
}

TEST(ReformatRun, QuotingFollowsThePositionNotTheField) {
  Fixture f("\"Smith\",42,,\"x\"\r\n");
  f.model.row(1).cells.lineup = "2  42";
  f.model.row(2).cells.lineup = "1  Smith";
  f.run();
  // Row 1 now takes field 2 and row 2 field 1; 42 is written quoted in the first position, where
  // the source field was quoted.
  EXPECT_EQ(f.out(), "\"42\",\"Smith\",,\"x\"\r\n");
}

TEST(ReformatRun, TrailingCommaGivesNoField) {
  // The sample gives three rows, but this record has only two fields before its trailing comma.
  Fixture f("a,b,\r\n", "x,y,z");
  f.run();
  EXPECT_EQ(f.out(), "\"a\",\"b\",\"\"\r\n") << "field 3 is missing: empty, without a mark";
}

TEST(ReformatRun, NumericAndAlpha) {
  Fixture f("\"12.50\",\"7\"\r\n\"12a\",\"8\"\r\n", "a,b");
  f.model.row(1).cells.format = "Numeric";
  f.model.row(2).cells.format = "Alpha";
  const ReformatResult r = f.run();
  // Numeric writes "12.50" without quotes; the quoted "12a" in record 2 stops the run after one
  // written record.
  EXPECT_EQ(r.end, ReformatEnd::NumericStop);
  EXPECT_EQ(r.records, 1u);
  EXPECT_EQ(f.out(), "12.50,\"7\"\r\n") << "the record being built is not written";
  EXPECT_EQ(f.host.log, std::vector<std::string>{
                            "failure: Non-numeric field in numeric designated field (12a)"});
}

TEST(ReformatRun, UnquotedSourceFieldWinsOverNumeric) {
  Fixture f("12a,5\r\n", "a,b");
  f.model.row(1).cells.format = "Numeric";
  f.model.row(2).cells.format = "Alpha";
  // The same 12a left bare in the source passes a Numeric row without stopping and is written
  // quoted.
  EXPECT_EQ(f.run().end, ReformatEnd::Completed);
  EXPECT_EQ(f.out(), "\"12a\",\"5\"\r\n");
}

TEST(ReformatRun, BlankLinesAreSkippedAndNotCounted) {
  std::string source;
  // Each pass adds a record, an empty CR LF line and a line of three blanks ended by a lone CR;
  // both kinds of blank line are skipped.
  for (int i = 1; i <= 10; ++i) source += std::to_string(i) + "\r\n\r\n   \r";
  Fixture f(source, "n");
  const ReformatResult r = f.run();
  EXPECT_EQ(r.records, 10u);
  std::string want;
  for (int i = 1; i <= 10; ++i) want += std::to_string(i) + "\r\n";
  EXPECT_EQ(f.out(), want);
  ASSERT_EQ(f.host.fractions.size(), 2u) << "every fifth record";
  // After record 5 about half the source has been read.
  EXPECT_GT(f.host.fractions[0], 0.3);
  EXPECT_LT(f.host.fractions[0], 0.6);
  // Read position over source length: the blank lines after record 10 are not read yet.
  EXPECT_DOUBLE_EQ(f.host.fractions[1],
                   static_cast<double>(source.size() - 6) / static_cast<double>(source.size()));
}

TEST(ReformatRun, EmptySourceShowsTheCompletionMessageAtOnce) {
  Fixture f("", "a,b");
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::Completed);
  EXPECT_EQ(f.out(), "");
  EXPECT_EQ(f.host.log, std::vector<std::string>{f.done()});
  EXPECT_EQ(completion_message("/p/TEMP.TXT"),
            "The converted file has been saved in /p/TEMP.TXT.  You can view it from the File "
            "menu.");
}

TEST(ReformatRun, RecordWithMoreThanLPlusOneFieldsStops) {
  Fixture f("a,b,c\r\na,b,c,d\r\n\r\na,b,c,d,e\r\nz\r\n");
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::ErrorStop);
  EXPECT_EQ(r.records, 2u) << "four fields fit the list of L + 1";
  EXPECT_EQ(f.out(), "\"a\",\"b\",\"c\"\r\n\"a\",\"b\",\"c\"\r\n");
  EXPECT_EQ(r.message,
            "Error at source line 4: the record has more than 4 fields, the most this "
            "specification takes (one more than its 3 rows).");
  EXPECT_EQ(f.host.log, std::vector<std::string>{"failure: " + r.message});
}

TEST(ReformatRun, LineJoinsAndAJoinThatReachesTheEnd) {
  Fixture f("\"a\r\nb\",1\r\n\"open,2\r\nmore", "x,y");
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::ErrorStop);
  EXPECT_EQ(f.out(), "\"a\r\nb\",1\r\n");
  EXPECT_EQ(r.message,
            "Error at source line 3: a quoted field is still open at the end of the file.");
}

TEST(ReformatRun, FieldsBeforeAndBetweenSeveralLineJoinsStayWhole) {
  // Three lines make one record; the fields found before each join must survive it.
  std::string source = "xy,\"a\r\nb\",c,\"d\r\ne\",\"f\r\ng\r\nh\"\r\n1,2,3,4,5\r\n";
  Fixture f(source, "v,w,x,y,z");
  for (std::size_t block : {1, 2, 3, 7, 64}) {
    // Removing the output before each run keeps one run's records from being appended to the last.
    std::remove(f.temp().c_str());
    EXPECT_EQ(f.run(block).end, ReformatEnd::Completed) << block;
    EXPECT_EQ(f.out(), "\"xy\",\"a\r\nb\",\"c\",\"d\r\ne\",\"f\r\ng\r\nh\"\r\n1,2,3,4,5\r\n")
        << block;
  }
}

TEST(ReformatRun, RowEntriesThatStopTheRunAtTheFirstRecord) {
  struct Case {
    SpecCells cells;
    const char* message;
  };
  const Case cases[] = {
      {{"2Smith", "", ""},
       "specification row 2: the Destination Lineup entry \"2Smith\" has no space after its "
       "field number"},
      {{"2Smith", "text", ""},
       "specification row 2: the Destination Lineup entry \"2Smith\" has no space after its field "
       "number"},
      {{"x  a", "", ""},
       "specification row 2: the Destination Lineup entry \"x  a\" does not begin with a field "
       "number"},
      {{" 1", "", ""},
       "specification row 2: the Destination Lineup entry \" 1\" does not begin with a field "
       "number"},
      {{"4  a", "", ""},
       "specification row 2: the Destination Lineup entry \"4  a\" names field 4, outside 1 to 3"},
      {{"0  a", "", ""},
       "specification row 2: the Destination Lineup entry \"0  a\" names field 0, outside 1 to 3"},
      {{"", "[1] [x]", ""},
       "specification row 2: the Text entry \"[1] [x]\" refers to field 0, outside 1 to 3"},
      {{"", "[4]", ""},
       "specification row 2: the Text entry \"[4]\" refers to field 4, outside 1 to 3"},
      {{"", "", "Truncate=abc"},
       "specification row 2: the Format entry \"Truncate=abc\" gives no number of characters "
       "(Truncate= and a number of 0 or more)"},
      {{"", "", "Truncate"},
       "specification row 2: the Format entry \"Truncate\" gives no number of characters "
       "(Truncate= and a number of 0 or more)"},
  };
  for (const Case& c : cases) {
    Fixture f("\r\n\"a\",\"b\"\r\n", "a,b");
    f.model.row(2).cells = c.cells;
    const ReformatResult r = f.run();
    EXPECT_EQ(r.end, ReformatEnd::ErrorStop) << c.message;
    EXPECT_EQ(r.message, std::string("Error at source line 2, ") + c.message + ".");
    EXPECT_EQ(f.out(), "");
  }
}

TEST(ReformatRun, RowErrorsWaitForARecordAndComeInRowOrder) {
  // With no record nothing is built, so the bad lineup in row 2 is never checked.
  Fixture empty("", "a,b");
  empty.model.row(2).cells.lineup = "nospace";
  EXPECT_EQ(empty.run().end, ReformatEnd::Completed) << "no record, no error";

  Fixture f("\"x\",\"y\"\r\n", "a,b");
  f.model.row(1).cells.format = "Numeric";
  f.model.row(2).cells.lineup = "nospace";
  // Row 1's Numeric check fails on the quoted "x" before row 2's lineup is read.
  EXPECT_EQ(f.run().end, ReformatEnd::NumericStop) << "row 1 is built before row 2";
}

TEST(ReformatRun, NoRowGivesAFieldStops) {
  Fixture f("a\r\n", "");  // no sample fields and no entries: L = 0
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::ErrorStop);
  EXPECT_EQ(r.message, "Error at source line 1, no row of the specification gives a field.");
}

TEST(ReformatRun, TextMergeFormatAndMaskErrors) {
  Fixture f("Smith,John,5551234567\r\n\"[2]\",x,12\r\n", "a,b,c");
  // Record 1 traced: row 1 gives "John Smith, Esq.", row 2 "n/a", row 3 fills the mask with ten
  // digits, row 4 "SmithSmith". Row 5 gives "" and a mask error. Row 6's blank text gives way to
  // field 1 in upper case, and row 7 keeps its spaces.
  f.model.row(1).cells = {"", "[2] [1], Esq.", ""};
  f.model.row(2).cells = {"", "N/A", "Lower Case"};
  f.model.row(3).cells = {"3  c", "", "MASK=([1][2][3]) [4][5][6]-[7][8][9][10]"};
  f.model.row(4).cells = {"", "[1][1]", ""};
  f.model.row(5).cells = {"", "", "MASK=[0]"};
  f.model.row(6).cells = {"1  a", "   ", "Upper Case"};
  f.model.row(7).cells = {"", " x ", ""};
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::Completed);
  EXPECT_EQ(
      f.out(),
      "\"John Smith, Esq.\",\"n/a\",\"(555) 123-4567\",\"SmithSmith\",\"\",\"SMITH\",\" x \"\r\n"
      "\"x [2], Esq.\",\"n/a\",\"(12) -\",\"[2][2]\",\"\",\"[2]\",\" x \"\r\n");
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"mask: Error in ", "mask: Error in ", f.done()}));
}

// On the command line blocks of lines are built on two threads: the same records,
// messages in the same order and the same end as on one, with a mask error told for
// every record (a bad mask), blank lines and line joins throughout, and a record that
// stops the run in either half of a block (1 MB reads of about 5 MB): too many fields, or
// a quoted field for a numeric row, built after the record's mask error was told.
TEST(ReformatRun, TwoThreadsGiveTheRunOfOne) {
  // -1 stops nowhere; at 30000 a six-field record is too many for L + 1 = 4; at the others a
  // quoted x reaches the Numeric row.
  for (const int stop_at : {-1, 30000, 100000, 190000}) {
    SCOPED_TRACE(stop_at);
    std::string source;
    for (int i = 0; i < 200000; ++i) {
      const std::string n = std::to_string(i);
      if (i == stop_at) {
        source += stop_at == 30000 ? "a,b,c,d,e,f\r\n" : "a,b,\"x\"\r\n";
      } else if (i % 1231 == 5) {
        source += "\r\n";
      } else if (i % 4999 == 7) {
        source += "\"j" + n + "\r\noin\",x," + n + "\r\n";
      } else {
        source += n + ",\"name " + n + "\"," + std::to_string(i % 997) + "\r\n";
      }
    }
    Fixture f(source, "a,b,c");
    // MASK=[0] makes every record tell a mask error, so the logs hold one entry per record and
    // their order can be compared.
    f.model.row(1).cells = {"", "", "MASK=[0]"};
    f.model.row(2).cells = {"", "", "Upper Case"};
    f.model.row(3).cells = {"", "", "Numeric"};
    std::vector<std::string> outputs;
    std::vector<std::vector<std::string>> logs;
    std::vector<ReformatResult> results;
    for (const bool split : {false, true}) {
      std::optional<test::ScopedEnv> off;
      // With TEXTMILL_NO_SPLIT set the run uses one thread; the optional restores the variable at
      // the end of each pass.
      if (!split) off.emplace("TEXTMILL_NO_SPLIT", "1");
      std::remove(f.temp().c_str());
      // A fresh host each pass, so logs, answers and the stop flag do not carry over.
      f.host = ScriptHost(64);
      results.push_back(f.run(LineReader::kDefaultBlock));
      outputs.push_back(f.out());
      logs.push_back(f.host.log);
    }
    EXPECT_EQ(results[1].end, results[0].end);
    EXPECT_EQ(results[1].end, stop_at < 0        ? ReformatEnd::Completed
                              : stop_at == 30000 ? ReformatEnd::ErrorStop
                                                 : ReformatEnd::NumericStop);
    EXPECT_EQ(results[1].records, results[0].records);
    EXPECT_EQ(results[1].message, results[0].message);
    // Blank lines give no record and no mask error, so the bound stays a little under the line
    // count.
    EXPECT_GT(logs[0].size(), static_cast<std::size_t>(stop_at < 0 ? 190000 : stop_at - 200));
    EXPECT_TRUE(logs[1] == logs[0]) << "messages differ";
    EXPECT_TRUE(outputs[1] == outputs[0]) << "outputs differ";
  }
}

TEST(ReformatRun, AppendQuestionOnANonEmptyOutput) {
  Fixture f("a\r\n", "a");
  // A non-empty output raises the append question. No ends the run as Declined and leaves the file
  // untouched, with no completion message.
  write_file(f.temp(), "old\r\n");
  f.host.append = false;
  const ReformatResult no = f.run();
  EXPECT_EQ(no.end, ReformatEnd::Declined);
  EXPECT_EQ(f.out(), "old\r\n");
  EXPECT_EQ(f.host.log, std::vector<std::string>{
                            "append? " + f.temp() +
                            " is not empty.  OK to append?  To delete the file, choose Delete "
                            "from the File menu."});
  f.host.append = true;
  f.host.log.clear();
  EXPECT_EQ(f.run().end, ReformatEnd::Completed);
  EXPECT_EQ(f.out(), "old\r\n\"a\"\r\n");
  // An output emptied to zero bytes is written to without asking.
  write_file(f.temp(), "");
  f.host.log.clear();
  f.run();
  EXPECT_EQ(f.host.log, std::vector<std::string>{f.done()}) << "an empty file raises no question";
}

TEST(ReformatRun, AbortQuestionAndTheStopFlag) {
  Fixture f("1\r\n2\r\n3\r\n", "n");
  // The flag set here stays 1. The No answer before record 2 leaves it set, so the question comes
  // again before record 3, and Yes ends the run there.
  f.host.press_stop_at = 2;             // STOP seen in the yield before record 2
  f.host.stop_answers = {false, true};  // No before record 2, Yes before record 3
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::Aborted);
  EXPECT_EQ(r.records, 2u);
  EXPECT_EQ(f.out(), "1\r\n2\r\n");
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"stop?", "stop?"})) << "no completion message";
  EXPECT_EQ(f.host.stop_flag, 0) << "Yes sets the flag back";
}

TEST(ReformatRun, StopFlagLeftAtOneIsAskedByTheNextRun) {
  Fixture f("1\r\n", "n");
  f.model.row(1).cells.format = "MASK=[0]";
  f.host.stop_on_mask_error = true;  // STOP while the last record is being built
  // The run still completes: the flag was raised during its last record, after its last check.
  EXPECT_EQ(f.run().end, ReformatEnd::Completed);
  EXPECT_EQ(f.host.stop_flag, 1);
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"mask: Error in 1", f.done()}));
  f.host.log.clear();
  f.host.stop_answers = {true};
  // Two questions come in order: the output is no longer empty, so append is asked first, then
  // STOP is asked before the first record and Yes aborts with 0 records.
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::Aborted);
  EXPECT_EQ(r.records, 0u);
  EXPECT_EQ(f.host.log,
            (std::vector<std::string>{"append? " + append_question(f.temp()), "stop?"}));
  EXPECT_EQ(f.out(), "\r\n") << "the first run's record: an empty field, bare";
}

TEST(ReformatRun, SourceThatCannotBeOpened) {
  Fixture f("", "a");
  std::remove(f.dir.file("in.csv").c_str());
  // The source is opened before the output is created, so a failed open leaves no output file.
  const ReformatResult r = f.run();
  EXPECT_EQ(r.end, ReformatEnd::ErrorStop);
  EXPECT_EQ(r.message,
            "Cannot open the source file " + f.dir.file("in.csv") + ": No such file or directory");
  EXPECT_FALSE(file_exists(f.temp())) << "nothing created";
}

TEST(ReformatRun, SourceThatIsTheOutputFileIsRefused) {
  Fixture f("a\r\n", "a");
  write_file(f.temp(), "\"x\"\r\n");
  // The same path as source and output is refused before the append question, though the output is
  // not empty.
  ReformatJob job{take_snapshot(f.model), f.temp(), f.temp(), 3};
  const ReformatResult r = run_reformat(job, f.host);
  EXPECT_EQ(r.end, ReformatEnd::ErrorStop);
  EXPECT_EQ(r.message, "The source file " + f.temp() +
                           " is the output file; the run would read its own records without "
                           "end. Copy it to another name first.");
  EXPECT_EQ(f.host.log, std::vector<std::string>{"failure: " + r.message}) << "no append question";
  EXPECT_EQ(f.out(), "\"x\"\r\n");
}

TEST(ReformatRun, AllByteValuesPassThroughAKeptField) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // CR, comma and quote are left out; every other byte, LF and NUL included, must come through a
    // quoted field read one byte per block.
    if (b != '\r' && b != ',' && b != '"') bytes.push_back(static_cast<char>(b));
  }
  Fixture f("\"" + bytes + "\"\r\n", "a");
  f.run(1);
  EXPECT_EQ(f.out(), "\"" + bytes + "\"\r\n");
}

}  // namespace
}  // namespace textmill
