#include "framework/split_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "delimited/misc_to_comma.h"
#include "delimited/run_support.h"
#include "delimited/tab_to_comma.h"
#include "fixedwidth/comma_to_fixed.h"
#include "fixedwidth/fixed_restructure.h"
#include "fixedwidth/fixed_to_comma.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::LogHost;
using test::read_file;
using test::ScopedEnv;
using test::TempDir;
using test::write_file;

TEST(SplitRun, TheFirstHalfEndsWithTheLineThatReachesTheMiddle) {
  const struct {
    std::string block;
    std::size_t first;
  } cases[] = {
      {"abc\rd\r", 4},            // the middle is the first line's CR
      {"a\rbc\rd\r", 5},          // the middle falls inside the second line
      {"abc\r\nde\r\nf\r\n", 9},  // CR LF stays whole with the first half
      {"abcde\r\nf\r\ng\r", 10},  // the middle is the LF of a CR LF: the next line ends it
      {"abcdefg\r", 8},           // one line: no second half
      {"a\rbcdefgh\r\n", 11},     // the line past the middle is the last
      {"a\nb\rc\r", 4},           // a lone LF is data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(SplitRun::first_half(c.block), c.first);
  }
}

// A block of `n` numbered lines with the reader's slack after it; the line "stop" where
// `stop_at` says, which the conversion below leaves to the run's ordinary path.
std::string numbered_block(int n, int stop_at) {
  std::string block;
  for (int i = 0; i < n; ++i) block += i == stop_at ? "stop\r\n" : std::to_string(i) + "\r\n";
  return block;
}

struct Halves {
  TempDir dir;
  OutputFile dest;
  SplitRun split;
  std::atomic<std::uint64_t> helper_lines{0};
  Halves() { EXPECT_TRUE(dest.open_append(dir.file("out"))); }
  // Converts every line to "<line>!" up to a "stop" line.
  SplitRun::Taken run(const std::string& block, RecordSink& sink) {
    std::string padded = block + std::string(LineReader::kReadSlack, '\0');
    return split.run(std::string_view(padded).substr(0, block.size()), sink,
                     [this](std::string_view lines, RecordSink& out, int which) {
                       LineCursor cursor(lines);
                       SplitRun::Taken taken;
                       std::string_view line;
                       while (cursor.next(line) && line != "stop") {
                         out.write_record(std::string(line) + "!");
                         taken = {cursor.used(), cursor.lines()};
                       }
                       if (which == 1) helper_lines += taken.lines;
                       return taken;
                     });
  }
  std::string out() {
    EXPECT_TRUE(dest.close());
    return read_file(dir.file("out"));
  }
};

std::string expected_records(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::to_string(i) + "!\r\n";
  return out;
}

TEST(SplitRun, BothHalvesConvertAndTheirRecordsKeepTheirOrder) {
  constexpr int kLines = 40000;  // about 230 KB, over SplitRun::kMinBlock
  const std::string block = numbered_block(kLines, -1);
  Halves h;
  RecordSink sink(h.dest);
  const SplitRun::Taken taken = h.run(block, sink);
  EXPECT_EQ(taken.bytes, block.size());
  EXPECT_EQ(taken.lines, static_cast<std::uint64_t>(kLines));
  EXPECT_EQ(sink.records(), static_cast<std::uint64_t>(kLines));
  EXPECT_GT(h.helper_lines.load(), 10000u);
  // A second block through the same helper and piece follows the first.
  const SplitRun::Taken again = h.run(block, sink);
  EXPECT_EQ(again.lines, static_cast<std::uint64_t>(kLines));
  EXPECT_EQ(h.out(), expected_records(kLines) + expected_records(kLines));
}

TEST(SplitRun, AStopInEitherHalfTakesTheLinesBeforeItOnly) {
  constexpr int kLines = 40000;
  for (const int stop_at : {0, 5000, 30000, kLines - 1}) {
    SCOPED_TRACE(stop_at);
    const std::string block = numbered_block(kLines, stop_at);
    Halves h;
    RecordSink sink(h.dest);
    const SplitRun::Taken taken = h.run(block, sink);
    EXPECT_EQ(taken.lines, static_cast<std::uint64_t>(stop_at));
    EXPECT_EQ(taken.bytes, block.find("stop"));
    EXPECT_EQ(sink.records(), static_cast<std::uint64_t>(stop_at));
    EXPECT_EQ(h.out(), expected_records(stop_at));
  }
}

TEST(SplitRun, WhatTheHelperThrowsReachesTheRun) {
  const std::string block = numbered_block(40000, -1) + std::string(LineReader::kReadSlack, '\0');
  Halves h;
  RecordSink sink(h.dest);
  const auto convert = [](std::string_view, RecordSink&, int which) -> SplitRun::Taken {
    if (which == 1) throw std::runtime_error("helper");
    return {};
  };
  EXPECT_THROW(
      (void)h.split.run(std::string_view(block).substr(0, block.size() - 64), sink, convert),
      std::runtime_error);
}

// The jobs that convert on two threads on the command line give the same bytes, counts
// and end as on one, over blocks of whole lines (1 MB reads of about 3 MB) with line
// joins and a failure in either half of a block.
struct Job {
  const char* name;
  std::string (*line)(int i);
  std::function<RunResult(LineReader&, OutputFile&, RunHost&)> run;
};

std::string comma_line(int i) {
  if (i % 9973 == 17) return "\"j" + std::to_string(i) + "\r\noin\",7";  // a line join
  return "\"" + std::to_string(i * 7919 % 100000) + "\"," + std::to_string(i % 977);
}

TEST(SplitRun, CommandLineRunsGiveTheBytesOfOneThread) {
  const std::vector<LayoutField> layout = {{8, Justify::Left}, {5, Justify::Zeros}};
  const std::vector<ExtractionField> cuts = {{1, 6, false}, {7, 4, true}, {12, 30, false}};
  const std::vector<RestructureField> moves = {{7, Justify::Right, 4, 4}, {3, Justify::Left, 1, 3}};
  const Job jobs[] = {
      {"tab-to-comma",
       [](int i) { return std::to_string(i) + "\tab\"c\t" + std::string(i % 40, 'x') + "\t"; },
       [](LineReader& s, OutputFile& d, RunHost& h) {
         TabToComma m;
         return run_lines(s, d, m, h);
       }},
      {"misc-to-comma",
       [](int i) { return std::to_string(i) + "||" + std::string(i % 30, 'y') + "|z"; },
       [](LineReader& s, OutputFile& d, RunHost& h) {
         MiscToComma m("||");
         return run_lines(s, d, m, h);
       }},
      {"fixed-to-comma",
       [](int i) { return std::to_string(1000000 + i) + std::string(i % 45, ' ') + "tail"; },
       [&](LineReader& s, OutputFile& d, RunHost& h) {
         FixedToComma m(cuts);
         return run_lines(s, d, m, h);
       }},
      {"fixed-restructure",
       [](int i) { return std::to_string(1000000 + i) + std::string(i % 13, '-'); },
       [&](LineReader& s, OutputFile& d, RunHost& h) {
         FixedRestructure m(moves);
         return run_lines(s, d, m, h);
       }},
      {"comma-to-fixed", comma_line,
       [&](LineReader& s, OutputFile& d, RunHost& h) {
         return run_comma_to_fixed(s, d, layout, h).run;
       }},
  };
  constexpr int kLines = 200000;
  for (const Job& job : jobs) {
    // A failure (for comma-to-fixed, a record of three fields) nowhere, in a first and in
    // a second half.
    for (const int fail_at : {-1, 40000, 100000, 190000}) {
      SCOPED_TRACE(std::string(job.name) + " " + std::to_string(fail_at));
      std::string input;
      for (int i = 0; i < kLines; ++i) input += (i == fail_at ? "a,b,c" : job.line(i)) + "\r\n";
      TempDir dir;
      write_file(dir.file("in"), input);
      const auto run = [&](const char* out, bool split) {
        std::optional<ScopedEnv> off;
        if (!split) off.emplace("TEXTMILL_NO_SPLIT", "1");
        LineReader src;
        OutputFile dst;
        EXPECT_TRUE(src.open(dir.file("in")));
        EXPECT_TRUE(dst.open_append(dir.file(out)));
        LogHost host(64);
        const RunResult r = job.run(src, dst, host);
        EXPECT_EQ(r.end, RunEnd::Exhausted);
        EXPECT_FALSE(r.last_error.has_value());
        return std::pair{r.records, r.lines};
      };
      const auto one = run("one", false);
      const auto two = run("two", true);
      EXPECT_EQ(two, one);
      EXPECT_GT(one.first, 0u);
      const std::string expected = read_file(dir.file("one"));
      EXPECT_TRUE(read_file(dir.file("two")) == expected) << "outputs differ";
    }
  }
}

// The second thread really converts: a method whose twin counts the lines it is given.
class CountingMethod final : public LineMethod {
 public:
  CountingMethod(std::atomic<std::uint64_t>& twin_lines, bool is_twin)
      : twin_lines_(twin_lines), is_twin_(is_twin) {}
  void line(std::string_view text, LineReader&, RecordSink& out) override {
    if (is_twin_) ++twin_lines_;
    out.write_record(text);
  }
  [[nodiscard]] bool uses_source() const override { return false; }
  [[nodiscard]] std::unique_ptr<LineMethod> twin() const override {
    return std::make_unique<CountingMethod>(twin_lines_, true);
  }

 private:
  std::atomic<std::uint64_t>& twin_lines_;
  bool is_twin_;
};

TEST(SplitRun, OnlyACommandLineHostSplitsAndItsStopEndsAtAWholeRecord) {
  std::string input;
  for (int i = 0; i < 300000; ++i) input += std::to_string(i) + "\r\n";
  TempDir dir;
  write_file(dir.file("in"), input);
  for (const unsigned steps : {1u, 64u}) {
    SCOPED_TRACE(steps);
    std::atomic<std::uint64_t> twin_lines{0};
    CountingMethod method(twin_lines, false);
    LineReader src;
    OutputFile dst;
    ASSERT_TRUE(src.open(dir.file("in")));
    ASSERT_TRUE(dst.open_append(dir.file("out" + std::to_string(steps))));
    LogHost host(steps);
    host.stop_after = steps == 1 ? 1000 : 2;
    host.answers = {true};
    const RunResult r = run_lines(src, dst, method, host);
    EXPECT_EQ(r.end, RunEnd::Stopped);
    const std::string out = read_file(dir.file("out" + std::to_string(steps)));
    EXPECT_EQ(out, input.substr(0, out.size()));
    EXPECT_EQ(r.records, static_cast<std::uint64_t>(std::count(out.begin(), out.end(), '\n')));
    EXPECT_EQ(r.records, r.lines);
    if (steps == 1) {
      EXPECT_EQ(twin_lines.load(), 0u);
      EXPECT_EQ(r.records, 1000u);
    } else {
      EXPECT_GT(twin_lines.load(), 0u);
    }
  }
}

}  // namespace
}  // namespace textmill
