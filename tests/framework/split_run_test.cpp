#include "framework/split_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>

#include "delimited/comma_to_vertical.h"
#include "delimited/run_support.h"
#include "framework/byte_scan.h"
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
    std::string storage;
    EXPECT_EQ(SplitRun::first_half(with_read_slack(c.block, storage)), c.first);
  }
}

// A block of `n` numbered lines; the line "stop" where `stop_at` says, which the
// conversion below leaves to the run's ordinary path.
std::string numbered_block(int n, int stop_at) {
  std::string block;
  for (int i = 0; i < n; ++i) block += i == stop_at ? "stop\r\n" : std::to_string(i) + "\r\n";
  return block;
}

struct Halves {
  TempDir dir;
  OutputFile dest;
  SplitRun split{dest};
  std::atomic<std::uint64_t> helper_lines{0};
  Halves() { EXPECT_TRUE(dest.open_append(dir.file("out"))); }
  // Converts every line to "<line>!" up to a "stop" line.
  SplitRun::Taken run(const std::string& block, RecordSink& sink) {
    std::string storage;
    return split.run(with_read_slack(block, storage), sink,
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
  std::string storage;
  const std::string_view block = with_read_slack(numbered_block(40000, -1), storage);
  Halves h;
  RecordSink sink(h.dest);
  const auto convert = [](std::string_view, RecordSink&, int which) -> SplitRun::Taken {
    if (which == 1) throw std::runtime_error("helper");
    return {};
  };
  EXPECT_THROW((void)h.split.run(block, sink, convert), std::runtime_error);
}

// comma-to-vertical on the command line gives the same bytes, counts and end on two
// threads as on one, over blocks of whole lines (1 MB reads of about 3 MB) with line
// joins in both halves of blocks, and with empty fields left out.
TEST(SplitRun, CommaToVerticalGivesTheBytesOfOneThread) {
  std::string input;
  for (int i = 0; i < 200000; ++i) {
    if (i % 9973 == 17 || i % 9973 == 5000) {
      input += "\"j" + std::to_string(i) + "\r\noin\",7\r\n";  // a line join
    } else {
      input += " \"" + std::to_string(i * 7919 % 100000) + "\"," + std::to_string(i % 977) +
               (i % 3 == 0 ? ",,\"\"" : "") + "  \r\n";
    }
  }
  TempDir dir;
  write_file(dir.file("in"), input);
  for (const bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    const auto run = [&](const char* out, bool split) {
      std::optional<ScopedEnv> off;
      if (!split) off.emplace("TEXTMILL_NO_SPLIT", "1");
      LineReader src;
      OutputFile dst;
      EXPECT_TRUE(src.open(dir.file("in")));
      EXPECT_TRUE(dst.open_append(dir.file(out)));
      LogHost host(64);
      const RunResult r = run_comma_to_vertical(src, dst, compress, host);
      EXPECT_EQ(r.end, RunEnd::Exhausted);
      EXPECT_FALSE(r.last_error.has_value());
      return std::pair{r.records, r.lines};
    };
    const auto one = run(compress ? "one-c" : "one", false);
    const auto two = run(compress ? "two-c" : "two", true);
    EXPECT_EQ(two, one);
    EXPECT_EQ(one.first, 200000u);
    const std::string expected = read_file(dir.file(compress ? "one-c" : "one"));
    EXPECT_TRUE(read_file(dir.file(compress ? "two-c" : "two")) == expected) << "outputs differ";
  }
}

// A stop on the command line comes after a block and ends the output at a whole record;
// a window's run (one step a turn) never splits: its stop comes after the field asked.
TEST(SplitRun, AStopEndsAtAWholeRecord) {
  std::string input;
  for (int i = 0; i < 300000; ++i) input += std::to_string(i) + ",x\r\n";
  TempDir dir;
  write_file(dir.file("in"), input);
  for (const unsigned steps : {1u, 64u}) {
    SCOPED_TRACE(steps);
    LineReader src;
    OutputFile dst;
    const std::string out = dir.file("out" + std::to_string(steps));
    ASSERT_TRUE(src.open(dir.file("in")));
    ASSERT_TRUE(dst.open_append(out));
    LogHost host(steps);
    host.stop_after = steps == 1 ? 1000 : 2;  // a window: 1000 fields, 500 records
    host.answers = {true};
    const RunResult r = run_comma_to_vertical(src, dst, false, host);
    EXPECT_EQ(r.end, RunEnd::Stopped);
    if (steps == 1) {
      EXPECT_EQ(r.records, 500u);
    } else {
      EXPECT_GT(r.records, 10000u);
      EXPECT_LT(r.records, 300000u);
    }
    std::string expected;
    for (std::uint64_t i = 0; i < r.records; ++i) {
      expected += std::to_string(i) + "\r\nx\r\n\r\n";
    }
    EXPECT_TRUE(read_file(out) == expected) << "not the first records, whole";
  }
}

}  // namespace
}  // namespace textmill
