/*
 * Checks run_split, which reads a ByteReader in blocks and writes the stream to an OutputFile as
 * records of a fixed length, each followed by CRLF, with a short last record and nothing for an
 * empty source. The split helper runs it over temporary files and returns the destination's bytes
 * with the RunResult, so each case can be tried with many block sizes. A test::LogHost stands in
 * for the window: its stop_after, answers and abandon_after settings drive the Stopped and
 * Abandoned endings. record_length_of, which reads a length from text, is checked last.
 */
#include "utilities/split_file.h"

#include <gtest/gtest.h>

#include <random>

#include "delimited/run_support.h"
#include "test_support.h"

namespace textmill {
namespace {

using namespace std::string_literals;

// Splits `input` at `length` with a read block of `block` bytes and a destination
// buffer of `buffer`; the destination's bytes.
struct Split {
  std::string out;
  RunResult result;
};
Split split(std::string_view input, std::uint64_t length, std::size_t block = 3,
            std::size_t buffer = 7, test::LogHost* log = nullptr) {
  test::TempDir dir;
  test::write_file(dir.file("in"), input);
  ByteReader src;
  // EXPECT rather than ASSERT: gtest's ASSERT macros return from the function and so cannot be
  // used in one that returns a Split.
  EXPECT_TRUE(src.open(dir.file("in")));
  OutputFile dst(buffer);
  EXPECT_TRUE(dst.create_new(dir.file("out")));
  test::LogHost quiet;
  Split s;
  // A caller that passes no host gets the local quiet one, whose state is dropped on return.
  s.result = run_split(src, dst, length, log ? *log : quiet, block);
  s.out = test::read_file(dir.file("out"));
  return s;
}

struct SplitCase {
  const char* name;
  std::string input;
  std::uint64_t length;
  std::string output;
};

// Named in test listings by its name, not its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, CutsTheStreamIntoRecords) {
  const SplitCase& c = GetParam();
  // Every record but the last is full.
  const std::uint64_t lines = c.input.empty() ? 0 : (c.input.size() - 1) / c.length + 1;
  // Blocks smaller than, equal to and larger than the record, and one far larger.
  for (std::size_t block : {1u, 3u, 10u, 64u, 1u << 20}) {
    SCOPED_TRACE(block);
    const Split s = split(c.input, c.length, block);
    EXPECT_EQ(s.out, c.output);
    // lines rounds up without floating point, e.g. 25 bytes at 10 give 24 / 10 + 1 = 3 records;
    // the empty check keeps size() - 1 from wrapping round, and the huge length gives (3 - 1) /
    // max + 1 = 1.
    EXPECT_EQ(s.result.records, lines);
    EXPECT_EQ(s.result.end, RunEnd::Exhausted);
    EXPECT_FALSE(s.result.last_error.has_value());
  }
}

const std::string k25 = "abcdefghijklmnopqrstuvwxy";

// CR and LF are plain bytes to the split: the 18 bytes of LineBreaksMoveIntoTheRecords at 4 give
// "abcd", "\r\nef", "gh\r\n", "ijkl", "\r\n". HundredsTensAndUnits splits 250 bytes into 123, 123
// and 4.
INSTANTIATE_TEST_SUITE_P(
    Records, SplitCases,
    ::testing::Values(SplitCase{"ShortLastRecordAsItIs", k25, 10,
                                "abcdefghij\r\nklmnopqrst\r\nuvwxy\r\n"},
                      SplitCase{"ExactMultipleGivesNoExtraLine", k25 + "z1234", 10,
                                "abcdefghij\r\nklmnopqrst\r\nuvwxyz1234\r\n"},
                      SplitCase{"LineBreaksMoveIntoTheRecords", "abcd\r\nefgh\r\nijkl\r\n", 4,
                                "abcd\r\n\r\nef\r\ngh\r\n\r\nijkl\r\n\r\n\r\n"},
                      SplitCase{"LoneLineFeedIsData", "a\nb\nc", 2, "a\n\r\nb\n\r\nc\r\n"},
                      SplitCase{"EmptySourceWritesNothing", "", 10, ""},
                      SplitCase{"OneByteRecords", "abc", 1, "a\r\nb\r\nc\r\n"},
                      SplitCase{"RecordLongerThanTheSource", "abc", 1000, "abc\r\n"},
                      SplitCase{"HundredsTensAndUnits", std::string(250, 'x'), 123,
                                std::string(123, 'x') + "\r\n" + std::string(123, 'x') + "\r\n" +
                                    std::string(4, 'x') + "\r\n"},
                      SplitCase{"HugeLengthIsOneRecord", "abc", ~std::uint64_t{0}, "abc\r\n"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(SplitFile, EveryByteValuePassesThrough) {
  std::string input;
  for (int i = 0; i < 5; ++i) input += test::all_bytes();
  // The input is 1280 bytes, so at length 300 the records are four of 300 and one of 80.
  for (std::uint64_t length : {1u, 7u, 16u, 256u, 300u}) {
    const Split s = split(input, length, 5, 7);
    std::string back;
    for (std::size_t p = 0; p < s.out.size();) {
      // Only the last record is shorter than length, holding what is left of the input.
      const std::size_t n = std::min<std::size_t>(length, input.size() - back.size());
      back += s.out.substr(p, n);
      ASSERT_EQ(s.out.substr(p + n, 2), "\r\n") << "length " << length;
      p += n + 2;
    }
    EXPECT_EQ(back, input) << "length " << length;
  }
}

// The No keeps the run going and the Yes ends it Stopped with three records kept; counts shows the
// host was told of records 1, 2 and 3.
TEST(SplitFile, StopAnsweredYesKeepsTheRecordsWritten) {
  test::LogHost host;
  host.stop_after = 2;
  host.answers = {false, true};  // No after the second record, Yes after the third
  const Split s = split("aabbccdd", 2, 3, 7, &host);
  EXPECT_EQ(s.out, "aa\r\nbb\r\ncc\r\n");
  EXPECT_EQ(s.result.records, 3u);
  EXPECT_EQ(s.result.end, RunEnd::Stopped);
  EXPECT_EQ(host.counts, (std::vector<std::uint64_t>{1, 2, 3}));
}

// With abandon_after = 1 the run ends Abandoned after the first record, and host.calls holds no
// 'c' entry.
TEST(SplitFile, ClosingTheWindowEndsAtARecordWithoutAsking) {
  test::LogHost host;
  host.abandon_after = 1;
  const Split s = split("aabbcc", 2, 4, 7, &host);
  EXPECT_EQ(s.out, "aa\r\n");
  EXPECT_EQ(s.result.end, RunEnd::Abandoned);
  EXPECT_EQ(host.calls.find('c'), std::string::npos);
}

TEST(SplitFile, AFailingWriteEndsTheRunAndIsReported) {
  test::TempDir dir;
  test::write_file(dir.file("in"), std::string(1 << 20, 'x'));
  ByteReader src;
  ASSERT_TRUE(src.open(dir.file("in")));
  OutputFile dst(64);
  // Writes to /dev/full fail with ENOSPC; the run ends Stopped with last_error set, before the
  // 104857 records the 1 MiB source would give at length 10.
  ASSERT_TRUE(dst.open_append("/dev/full"));
  test::LogHost host;
  const RunResult r = run_split(src, dst, 10, host, 4096);
  ASSERT_TRUE(r.last_error.has_value());
  EXPECT_EQ(r.last_error->code, ENOSPC);
  EXPECT_EQ(r.end, RunEnd::Stopped);
  EXPECT_LT(r.records, std::uint64_t{(1 << 20) / 10});
}

TEST(SplitFile, ASourceThatDoesNotExistSaysWhy) {
  test::TempDir dir;
  ByteReader src;
  EXPECT_FALSE(src.open(dir.file("missing")));
  ASSERT_TRUE(src.error().has_value());
  EXPECT_EQ(src.error()->code, ENOENT);
  // A second open replaces the error of the first: a directory gives EISDIR.
  EXPECT_FALSE(src.open(dir.path().string()));
  EXPECT_EQ(src.error()->code, EISDIR);
}

// Leading digits only: zeros before them are allowed, anything after them is ignored, 0 is parsed
// (the CLI refuses it) and a value beyond 64 bits saturates to the largest; no digit at the start,
// even after one blank, gives nullopt.
TEST(RecordLength, TheDigitsAtTheStartOfTheBox) {
  EXPECT_EQ(record_length_of("10"), 10u);
  EXPECT_EQ(record_length_of("007"), 7u);
  EXPECT_EQ(record_length_of("0"), 0u);
  EXPECT_EQ(record_length_of("12ab"), 12u);
  EXPECT_EQ(record_length_of("99999999999999999999999"), ~std::uint64_t{0});
  EXPECT_EQ(record_length_of(""), std::nullopt);
  EXPECT_EQ(record_length_of(" 5"), std::nullopt);
  EXPECT_EQ(record_length_of("x"), std::nullopt);
}

}  // namespace
}  // namespace textmill
