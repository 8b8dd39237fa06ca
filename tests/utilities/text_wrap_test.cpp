/*
 * Checks wrapped_lines, which breaks a line only after blanks so that each piece holding more than
 * one word stays within a width l, against plain_wrap, a word-by-word statement of the same rule,
 * on fixed cases and on 20000 random lines. wrap_limit turns huge widths into no limit. TextWrap
 * is then run through run_line_utility over files, where each source line, ended by CRLF, CR or
 * the end of the file, is wrapped and each piece written with CRLF.
 */
#include "utilities/text_wrap.h"

#include <gtest/gtest.h>

#include <random>

#include "delimited/run_support.h"
#include "test_support.h"

namespace textmill {
namespace {

using Lines = std::vector<std::string>;

// The wrap as the rule reads, word by word: a word runs through the next blank; it
// joins the output line unless that already holds a word and would grow beyond L.
Lines plain_wrap(std::string_view line, double l) {
  Lines out;
  std::string current;
  bool has_word = false;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    // A word keeps the blank after it; the last one, with no blank, takes the rest of the line.
    // Tab and LF are word bytes.
    const std::size_t n = blank == std::string_view::npos ? line.size() : blank + 1;
    const std::string_view word = line.substr(0, n);
    line.remove_prefix(n);
    // The first word of a piece always joins, however long; the sum is compared as a double so a
    // width like 6.5 is not rounded. E.g. "hello world foo" at 11: "hello " is 6, adding "world "
    // makes 12 > 11, so "hello " is pushed and "world foo" (9) follows.
    if (has_word && static_cast<double>(current.size() + word.size()) > l) {
      out.push_back(current);
      current.clear();
    }
    current += word;
    has_word = true;
  }
  // Pushed even when empty, so an empty line gives one empty piece.
  out.push_back(current);
  return out;
}

struct WrapCase {
  const char* name;
  std::string line;
  double l;
  Lines lines;
};

// Named in test listings by its name, not its bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class WrapCases : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapCases, BreaksAfterBlanks) {
  EXPECT_EQ(wrapped_lines(GetParam().line, GetParam().l), GetParam().lines);
  EXPECT_EQ(plain_wrap(GetParam().line, GetParam().l), GetParam().lines);
}

// In ThreeBlanksAtTwo each blank is a one-byte word, so two fit and the third starts a new piece;
// in FractionTakesPartUnrounded 6 + 3 = 9 exceeds 6.5.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrapCases,
    ::testing::Values(
        WrapCase{"BrokenLineKeepsItsBlank", "hello world foo", 11, {"hello ", "world foo"}},
        WrapCase{"WordWithItsBlankLongerThanL", "hello world", 5, {"hello ", "world"}},
        WrapCase{"LongWordInMidLineStandsAlone",
                 "ab cdefghijklmnop qr st",
                 10,
                 {"ab ", "cdefghijklmnop ", "qr st"}},
        WrapCase{"LongWordAtTheEnd", "ab cdefghijklmnop", 5, {"ab ", "cdefghijklmnop"}},
        WrapCase{"LongWordFirst", "abcdefgh ij", 4, {"abcdefgh ", "ij"}},
        WrapCase{"TabIsNoBreakPoint", "a\tb c\td", 5, {"a\tb ", "c\td"}},
        WrapCase{"ThreeBlanksFit", "   ", 3, {"   "}},
        WrapCase{"ThreeBlanksAtTwo", "   ", 2, {"  ", " "}},
        WrapCase{"LeadingBlanksAreWords", "  abc", 3, {"  ", "abc"}},
        WrapCase{"EmptyLineStaysOneLine", "", 5, {""}},
        WrapCase{"ExactlyL", "abc def", 7, {"abc def"}},
        WrapCase{"FractionTakesPartUnrounded", "abcde fgh", 6.5, {"abcde ", "fgh"}},
        WrapCase{"BelowOneEveryWordAlone", "a b c", 0.5, {"a ", "b ", "c"}},
        WrapCase{"LineFeedIsData", "ab\ncd ef", 6, {"ab\ncd ", "ef"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(TextWrap, AgreesWithTheWordByWordRule) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', ' ', ' ', '\t', '\n'};
  for (int i = 0; i < 20000; ++i) {
    std::string line(random() % 40, ' ');
    for (char& c : line) c = alphabet[random() % sizeof alphabet];
    // Widths run from 0 to 13, plus 0.5 a third of the time; only exactly 0 is skipped, so 0.5 is
    // tried.
    const double l = static_cast<double>(random() % 14) + (random() % 3 == 0 ? 0.5 : 0.0);
    if (l == 0) continue;
    ASSERT_EQ(wrapped_lines(line, l), plain_wrap(line, l)) << "'" << line << "' at " << l;
  }
}

TEST(TextWrap, HugeLimitsMeanNoLimit) {
  EXPECT_EQ(wrap_limit(1e300), ~std::uint64_t{0});
  EXPECT_EQ(wrap_limit(std::numeric_limits<double>::infinity()), ~std::uint64_t{0});
  EXPECT_EQ(wrapped_lines("a b c", 1e300), Lines{"a b c"});
}

std::string run_wrap(std::string_view input, double l, test::LogHost& host,
                     RunResult* r = nullptr) {
  test::RunFiles f(input);
  TextWrap wrap(l);
  const RunResult result = run_line_utility(f.src, f.dst, wrap, host);
  if (r != nullptr) *r = result;
  return f.out();
}

// Records count source lines, 4, not the 7 pieces written; the lone CR ends "ab cd", and the last
// line, which has no ending, still gets CRLF.
TEST(TextWrap, RunWrapsEveryLineAndCountsSourceLines) {
  test::LogHost host;
  RunResult r;
  EXPECT_EQ(run_wrap("hello world foo\r\n\r\nab cd\rlast line", 6, host, &r),
            "hello \r\nworld \r\nfoo\r\n\r\nab cd\r\nlast \r\nline\r\n");
  EXPECT_EQ(r.records, 4u);
  EXPECT_EQ(host.counts, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.end, RunEnd::Exhausted);
}

TEST(TextWrap, StopAnsweredYesAfterALine) {
  test::LogHost host;
  host.stop_after = 1;
  host.answers = {true};
  RunResult r;
  // Only the first source line's two pieces are written before the run ends.
  EXPECT_EQ(run_wrap("a b\r\nc d\r\n", 2, host, &r), "a \r\nb\r\n");
  EXPECT_EQ(r.end, RunEnd::Stopped);
}

// Every byte but CR, which ends a line: only the blank moves anything.
TEST(TextWrap, EveryByteValuePassesThrough) {
  const std::string bytes = test::without(test::all_bytes(), "\r");
  test::LogHost host;
  // With CR removed the blank sits at index 31, so at width 100 the first piece is 32 bytes and
  // the other 223, which stands alone though longer than 100.
  EXPECT_EQ(run_wrap(bytes, 1000, host), bytes + "\r\n");
  const std::size_t blank = bytes.find(' ');
  EXPECT_EQ(run_wrap(bytes, 100, host),
            bytes.substr(0, blank + 1) + "\r\n" + bytes.substr(blank + 1) + "\r\n");
}

}  // namespace
}  // namespace textmill
