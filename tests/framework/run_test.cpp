#include "framework/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// Copies each line; on "pair" writes two records, on "skip" none; finish() writes END.
// `from_buffer`: takes its lines straight from the reader's buffer.
class Echo final : public LineMethod {
 public:
  explicit Echo(bool from_buffer = false) : from_buffer_(from_buffer) {}
  [[nodiscard]] bool uses_source() const override { return !from_buffer_; }
  void line(std::string_view text, LineReader&, RecordSink& out) override {
    if (text == "skip") return;
    out.write_record(text);
    if (text == "pair") out.write_record(text);
  }
  void finish(RecordSink& out) override { out.write_record("END"); }

 private:
  bool from_buffer_;
};

// The ways a run takes its lines: one by one, or from the buffer with few or many
// lines in each block. Counts, stops and output must not differ.
struct Mode {
  const char* name;
  bool from_buffer;
  std::size_t block;
};
constexpr Mode kModes[] = {{"line by line", false, 2},
                           {"from the buffer, tiny blocks", true, 2},
                           {"from the buffer, one block", true, 1 << 16}};

// A host that presses Stop after a given line and answers the questions from a list.
class ScriptHost final : public RunHost {
 public:
  explicit ScriptHost(unsigned steps_per_turn = 1) : RunHost(steps_per_turn) {}
  std::size_t stop_after_line = 0;  // 0: never
  std::vector<bool> answers;        // confirm_stop answers, in order
  std::size_t abandon_after_line = 0;
  std::vector<std::uint64_t> counts;
  std::vector<std::size_t> asked_after_line;

  void progress(std::uint64_t records) override { counts.push_back(records); }
  bool stop_requested() override {
    return stop_after_line != 0 && counts.size() >= stop_after_line;
  }
  bool confirm_stop() override {
    asked_after_line.push_back(counts.size());
    bool yes = answers.at(asked_after_line.size() - 1);
    return yes;
  }
  bool abandoned() override {
    return abandon_after_line != 0 && counts.size() >= abandon_after_line;
  }
};

struct Files {
  TempDir dir;
  LineReader src;
  OutputFile dst{8};
  explicit Files(std::string_view input, std::size_t block = 2) : src(block) {
    write_file(dir.file("in"), input);
    EXPECT_TRUE(src.open(dir.file("in")));
    EXPECT_TRUE(dst.open_append(dir.file("out")));
  }
  std::string out() const { return read_file(dir.file("out")); }
};

TEST(StandardRun, CountsRecordsAfterEveryLineAndFinishesAtTheEnd) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Files f("a\r\npair\r\nskip\r\nb", mode.block);
    ScriptHost host;
    Echo method(mode.from_buffer);
    RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.end, RunEnd::Exhausted);
    EXPECT_EQ(r.lines, 4u);
    EXPECT_EQ(r.records, 5u);
    EXPECT_EQ(host.counts, (std::vector<std::uint64_t>{1, 3, 3, 4}));
    EXPECT_EQ(f.out(), "a\r\npair\r\npair\r\nb\r\nEND\r\n");
  }
}

TEST(StandardRun, EmptySourceWritesOnlyTheFinish) {
  Files f("");
  ScriptHost host;
  Echo method;
  RunResult r = run_lines(f.src, f.dst, method, host);
  EXPECT_EQ(r.lines, 0u);
  EXPECT_TRUE(host.counts.empty());
  EXPECT_EQ(f.out(), "END\r\n");
}

// No asks again after the next line; Yes ends the run with what was written kept and
// without the final output of an exhausted source.
TEST(StandardRun, StopQuestionRepeatsUntilYes) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Files f("1\r\n2\r\n3\r\n4\r\n5\r\n", mode.block);
    ScriptHost host;
    host.stop_after_line = 2;
    host.answers = {false, false, true};
    Echo method(mode.from_buffer);
    RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(host.asked_after_line, (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(f.out(), "1\r\n2\r\n3\r\n4\r\n");
  }
}

// A host that takes a turn every third line is called after lines 1 (to show the run
// at once), 4 and 7 only; a stop seen at a turn keeps every record written up to it, all
// of them counted, and a run that goes on to the end still gets its finish.
TEST(StandardRun, AHostTakingFewerTurnsIsCalledAtThemOnly) {
  const struct {
    const char* name;
    std::vector<bool> answers;
    RunEnd end;
    std::vector<std::uint64_t> counts;
    std::string output;
  } cases[] = {
      {"stopped at the second turn",
       {false, true},
       RunEnd::Stopped,
       {1, 4},
       "1\r\n2\r\n3\r\n4\r\n"},
      {"never stopped",
       {false, false, false},
       RunEnd::Exhausted,
       {1, 4, 7},
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nEND\r\n"},
  };
  for (const auto& c : cases) {
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(std::string(c.name) + ", " + mode.name);
      Files f("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", mode.block);
      ScriptHost host(3);
      host.stop_after_line = 1;
      host.answers = c.answers;
      Echo method(mode.from_buffer);
      const RunResult r = run_lines(f.src, f.dst, method, host);
      EXPECT_EQ(r.end, c.end);
      EXPECT_EQ(host.counts, c.counts);
      EXPECT_EQ(host.asked_after_line.size(), c.answers.size());
      EXPECT_EQ(f.out(), c.output);
      EXPECT_EQ(r.records, c.end == RunEnd::Stopped ? host.counts.back() : 9u);
    }
  }
}

// A line ending in '+' takes the next lines into its record (as a line join does); the
// record is tagged with the source's line number once it is complete.
class Joiner final : public LineMethod {
 public:
  void line(std::string_view text, LineReader& source, RecordSink& out) override {
    std::string record(text);
    std::string_view next;
    while (record.ends_with('+') && source.read_line(next)) {
      record.pop_back();
      record += next;
    }
    out.write_record(record + "@" + std::to_string(source.line_number()));
  }
};

// The lines a join reads on are the ones after its own, whether the run takes its lines
// one by one or from the reader's buffer, and none of them comes again as a line.
TEST(StandardRun, LineJoinsReadOnAfterTheirLine) {
  for (const std::size_t block : {1u, 2u, 3u, 5u, 1u << 16}) {
    SCOPED_TRACE(block);
    Files f("a\r\nb+\r\nc+\r\nd\r\ne\r\nf+\r\n", block);
    ScriptHost host;
    Joiner method;
    const RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.lines, 4u);
    EXPECT_EQ(host.counts, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(f.out(), "a@1\r\nbcd@4\r\ne@5\r\nf+@6\r\n");
  }
}

TEST(StandardRun, StopAnsweredNoToTheEndRunsOut) {
  Files f("1\r\n2\r\n");
  ScriptHost host;
  host.stop_after_line = 1;
  host.answers = {false, false};
  Echo method;
  RunResult r = run_lines(f.src, f.dst, method, host);
  EXPECT_EQ(r.end, RunEnd::Exhausted);
  EXPECT_EQ(f.out(), "1\r\n2\r\nEND\r\n");
}

TEST(StandardRun, AbandonedRunEndsWithoutAskingAndKeepsRecords) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Files f("1\r\n2\r\n3\r\n", mode.block);
    ScriptHost host;
    host.stop_after_line = 1;
    host.abandon_after_line = 2;
    host.answers = {false};
    Echo method(mode.from_buffer);
    RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.end, RunEnd::Abandoned);
    EXPECT_EQ(host.asked_after_line.size(), 1u);
    EXPECT_EQ(f.out(), "1\r\n2\r\n");
    EXPECT_FALSE(f.dst.is_open());
  }
}

TEST(StandardRun, FailingWritesDoNotStopTheRunAndAreReported) {
  TempDir dir;
  write_file(dir.file("in"), "1\r\n2\r\n3\r\n");
  LineReader src;
  OutputFile dst(4);
  ASSERT_TRUE(src.open(dir.file("in")));
  ASSERT_TRUE(dst.open_append("/dev/full"));
  ScriptHost host;
  Echo method;
  RunResult r = run_lines(src, dst, method, host);
  EXPECT_EQ(r.end, RunEnd::Exhausted);
  EXPECT_EQ(r.lines, 3u);
  ASSERT_TRUE(r.last_error.has_value());
  EXPECT_EQ(r.last_error->description(), "No space left on device");
}

TEST(Latest, PicksTheMoreRecentFailure) {
  IoError first = make_io_error("a", 1);
  IoError second = make_io_error("b", 2);
  EXPECT_EQ(latest(first, second)->path, "b");
  EXPECT_EQ(latest(second, first)->path, "b");
  EXPECT_EQ(latest(std::nullopt, first)->path, "a");
  EXPECT_FALSE(latest(std::nullopt, std::nullopt).has_value());
}

}  // namespace
}  // namespace textmill
