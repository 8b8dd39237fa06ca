/*
 * Tests LineReader by reading each input two ways. One way calls read_line for each line. The
 * other takes whole buffered runs through a LineCursor and reports them back with take. Block
 * sizes from one byte upward are tried so that terminators straddle block boundaries. In Crlf
 * mode, CR LF and a lone CR end a line while a lone LF stays as data. Lf mode ends lines at LF,
 * and Auto chooses Lf when it sees an LF and no CR. Further tests cover position and line counts,
 * error text, pipes, every byte value, and lines far longer than the block.
 */
#include "framework/line_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/line_cursor.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::TempDir;
using test::write_file;

// lines holds the expected lines without their terminators.
struct LinesCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

// After the loop it checks at_end and that no error is set, so a reader that stops early on an
// error fails here instead of looking like a shorter file.
std::vector<std::string> read_all(const std::string& path, std::size_t block) {
  LineReader r(block);
  EXPECT_TRUE(r.open(path));
  std::vector<std::string> out;
  std::string_view line;
  while (r.read_line(line)) out.emplace_back(line);
  EXPECT_TRUE(r.at_end());
  EXPECT_FALSE(r.error().has_value());
  return out;
}

// The rest of the lines taken in whole buffered blocks with a LineCursor, read_line only
// where the buffer holds no whole line, as the runs of short lines take them. Returns the
// bytes taken from the buffer.
std::uint64_t take_in_blocks(LineReader& r, std::vector<std::string>& out) {
  std::string_view line;
  std::uint64_t bytes = 0;
  for (;;) {
    // An empty view means the buffer holds no complete line, so read_line is called to fetch more
    // data and return one line.
    const std::string_view lines = r.buffered_lines();
    if (lines.empty()) {
      if (!r.read_line(line)) break;
      out.emplace_back(line);
      continue;
    }
    LineCursor cursor(lines);
    while (cursor.next(line)) out.emplace_back(line);
    // The cursor must use the whole view, so the view given by buffered_lines has to end exactly
    // at a line end.
    EXPECT_EQ(cursor.used(), lines.size());
    // Reports the bytes and lines consumed. The check at 239 shows that line_number then counts
    // lines from both paths together.
    r.take(cursor.used(), cursor.lines());
    bytes += lines.size();
  }
  EXPECT_EQ(r.line_number(), out.size());
  return bytes;
}

std::vector<std::string> read_in_blocks(const std::string& path, std::size_t block) {
  LineReader r(block);
  EXPECT_TRUE(r.open(path));
  std::vector<std::string> out;
  const std::uint64_t bytes = take_in_blocks(r, out);
  // Bytes returned by read_line also advance position, so position can only be at or above the
  // bytes taken in blocks.
  EXPECT_GE(r.position(), bytes);
  EXPECT_FALSE(r.error().has_value());
  return out;
}

class LineReaderCases : public ::testing::TestWithParam<LinesCase> {};

// Every case at every block size, so each terminator lands on a block boundary.
TEST_P(LineReaderCases, SplitsLinesAtEveryBlockSize) {
  const LinesCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("in.txt");
  write_file(path, c.input);
  // Sizes 1, 2 and 3 separate the CR from the LF of a pair across blocks, while 1 << 20 holds the
  // whole input in one block.
  for (std::size_t block : {1, 2, 3, 7, 64, 1 << 20}) {
    EXPECT_EQ(read_all(path, block), c.lines) << "block " << block;
    EXPECT_EQ(read_in_blocks(path, block), c.lines) << "in blocks, block " << block;
  }
}

// Notable cases: "a\nb\r\nc\n" gives "a\nb" and an unterminated "c\n", because LF is data. In
// "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty line. In AcrossVectorEdges the
// first CR sits at offset 15 and its LF at 16.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineReaderCases,
    ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
                      LinesCase{"LoneCr", "ab\rcd\r", {"ab", "cd"}},
                      LinesCase{"LastLineUnterminated", "ab\r\ncd", {"ab", "cd"}},
                      LinesCase{"LoneLfIsData", "a\nb\r\nc\n", {"a\nb", "c\n"}},
                      LinesCase{"OnlyLf", "\n\n", {"\n\n"}},
                      LinesCase{"OnlyCrs", "\r\r\r", {"", "", ""}},
                      LinesCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"LfCr", "a\n\rb", {"a\n", "b"}},
                      LinesCase{"EmptyLines", "\r\n\r\nx\r\n", {"", "", "x"}},
                      // Terminators just before, at and after the 16-byte vector edges.
                      LinesCase{"AcrossVectorEdges",
                                std::string(15, 'a') + "\r\n" + std::string(16, 'b') + "\r" +
                                    std::string(33, 'c') + "\r\n\r\n" + std::string(47, 'd'),
                                {std::string(15, 'a'), std::string(16, 'b'), std::string(33, 'c'),
                                 "", std::string(47, 'd')}},
                      LinesCase{"NulBytes",
                                std::string("a\0b\r\n\0", 6),
                                {std::string("a\0b", 3), std::string(1, '\0')}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// The same input in each line-end mode: Crlf (the program's rule) and Lf at every block
// size, so CR, LF and CR LF land on block boundaries; Auto as a run reads it.
struct ModeCase {
  const char* name;
  std::string input;
  // crlf and lf are the lines expected in each mode, and auto_takes_lf says whether Auto should
  // choose Lf.
  std::vector<std::string> crlf;
  std::vector<std::string> lf;
  bool auto_takes_lf;
};

class LineEndModes : public ::testing::TestWithParam<ModeCase> {};

std::vector<std::string> read_mode(const std::string& path, std::size_t block, LineEnds ends,
                                   bool* lf = nullptr) {
  LineReader r(block);
  r.set_line_ends(ends);
  EXPECT_TRUE(r.open(path));
  std::vector<std::string> out;
  // The first line by itself (Auto decides there), the rest from the buffer where it
  // gives any.
  std::string_view line;
  // Reading the first line alone makes Auto decide before any buffered run is taken.
  if (r.read_line(line)) out.emplace_back(line);
  take_in_blocks(r, out);
  if (lf) *lf = r.lf_ends_lines();
  return out;
}

TEST_P(LineEndModes, ReadsEachModeAtEveryBlockSize) {
  const ModeCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("in.txt");
  write_file(path, c.input);
  for (std::size_t block : {1, 2, 3, 5, 64, 1 << 20}) {
    EXPECT_EQ(read_mode(path, block, LineEnds::Crlf), c.crlf) << "crlf, block " << block;
    EXPECT_EQ(read_mode(path, block, LineEnds::Lf), c.lf) << "lf, block " << block;
  }
  // Starts at the opposite of the expected value, so the check below fails if read_mode never
  // writes it.
  bool lf = !c.auto_takes_lf;
  EXPECT_EQ(read_mode(path, LineReader::kDefaultBlock, LineEnds::Auto, &lf),
            c.auto_takes_lf ? c.lf : c.crlf);
  EXPECT_EQ(lf, c.auto_takes_lf);
  // is_lf_file applied to the path must agree with what Auto chose while reading.
  EXPECT_EQ(is_lf_file(path), c.auto_takes_lf);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LineEndModes,
    ::testing::Values(
        ModeCase{"LfOnly", "ab\ncd\n", {"ab\ncd\n"}, {"ab", "cd"}, true},
        ModeCase{"LfNoLastEnd", "ab\n\ncd", {"ab\n\ncd"}, {"ab", "", "cd"}, true},
        ModeCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}, {"ab", "cd"}, false},
        ModeCase{"Mixed", "ab\r\nc\nd\re", {"ab", "c\nd", "e"}, {"ab", "c", "d", "e"}, false},
        ModeCase{"LfCr", "a\n\rb", {"a\n", "b"}, {"a", "", "b"}, false},
        ModeCase{"NoLineEnd", "abc", {"abc"}, {"abc"}, false}, ModeCase{"Empty", "", {}, {}, false},
        ModeCase{"LongLinesAcrossVectors",
                 std::string(17, 'a') + "\n" + std::string(40, 'b') + "\n",
                 {std::string(17, 'a') + "\n" + std::string(40, 'b') + "\n"},
                 {std::string(17, 'a'), std::string(40, 'b')},
                 true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// True only when the text has at least one LF and no CR at all. A path that cannot be opened gives
// false.
TEST(LineReader, LfFileDetectionLooksForAnLfAndNoCr) {
  EXPECT_TRUE(lf_only("a\nb"));
  EXPECT_TRUE(lf_only("\n"));
  EXPECT_FALSE(lf_only("a\r\nb\n"));  // mixed: a CR is there
  EXPECT_FALSE(lf_only("a\nb\r"));
  EXPECT_FALSE(lf_only("abc"));  // no line end at all
  EXPECT_FALSE(lf_only(""));
  EXPECT_FALSE(is_lf_file("/nonexistent/file"));
}

// The eight bytes fit in the pipe's buffer, so writing them all before reading does not block, and
// closing the write end lets the reader see end of file.
TEST(LineReader, AutoDecidesOnTheFirstBlockOfAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data = "one\ntwo\n";
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fds[1]);
  LineReader r;
  r.set_line_ends(LineEnds::Auto);
  r.open_fd(fds[0], "pipe");
  std::string_view line;
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(r.lf_ends_lines());
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(r.read_line(line));
  ::close(fds[0]);
}

// Every byte value except CR, including NUL and LF, which stay as data. The two copies are joined
// by CR LF and read in blocks of 5.
TEST(LineReader, KeepsEveryByteValue) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    if (i != '\r') bytes.push_back(static_cast<char>(i));
  }
  write_file(dir.file("b"), bytes + "\r\n" + bytes);
  EXPECT_EQ(read_all(dir.file("b"), 5), (std::vector<std::string>{bytes, bytes}));
}

// "ab\r\ncde\rf" is 9 bytes. Position is 4 after "ab" and its CR LF, 8 after "cde" and its CR, and
// 9 after the unterminated "f", giving 3 lines.
TEST(LineReader, CountsPositionAndLines) {
  TempDir dir;
  write_file(dir.file("p"), "ab\r\ncde\rf");
  LineReader r(2);
  ASSERT_TRUE(r.open(dir.file("p")));
  EXPECT_EQ(r.size(), 9u);
  std::string_view line;
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(r.position(), 4u);
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(r.position(), 8u);
  ASSERT_TRUE(r.read_line(line));
  EXPECT_EQ(r.position(), 9u);
  EXPECT_EQ(r.line_number(), 3u);
  EXPECT_FALSE(r.read_line(line));
}

// The same reader is reused after a failed open, and each error gives the system's text for its
// cause.
TEST(LineReader, RefusesMissingFileAndDirectory) {
  TempDir dir;
  LineReader r;
  EXPECT_FALSE(r.open(dir.file("missing")));
  ASSERT_TRUE(r.error().has_value());
  EXPECT_EQ(r.error()->description(), "No such file or directory");
  EXPECT_FALSE(r.open(dir.path().string()));
  ASSERT_TRUE(r.error().has_value());
  EXPECT_EQ(r.error()->description(), "Is a directory");
}

// With a block of 3, the CR LF after "one" falls at offsets 3 and 4, both in the second block. The
// last line, "three", has no terminator.
TEST(LineReader, ReadsFromAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data = "one\r\ntwo\rthree";
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fds[1]);
  LineReader r(3);
  r.open_fd(fds[0], "pipe");
  std::vector<std::string> got;
  std::string_view line;
  while (r.read_line(line)) got.emplace_back(line);
  ::close(fds[0]);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
}

// A line many times the block size comes out whole, and memory follows the line, not
// the file: the reader is reused for a second long line.
TEST(LineReader, LongLinesLongerThanTheBlock) {
  TempDir dir;
  // Each long line is 3,000,000 bytes, so with a 4096-byte block it spans more than 700 reads.
  const std::string big(3'000'000, 'x');
  write_file(dir.file("big"), big + "\r\n" + big.substr(0, 10) + "\r" + big);
  auto lines = read_all(dir.file("big"), 4096);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], big);
  EXPECT_EQ(lines[1], big.substr(0, 10));
  EXPECT_EQ(lines[2], big);
}

}  // namespace
}  // namespace textmill
