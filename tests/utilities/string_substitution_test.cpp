#include "utilities/string_substitution.h"

#include <gtest/gtest.h>

#include <random>

#include "delimited/run_support.h"
#include "test_support.h"

namespace textmill {
namespace {

using namespace std::string_literals;

std::string substituted(std::string_view line, std::string from, std::string to) {
  Substituter sub(std::move(from), std::move(to));
  std::string out = "left over";
  EXPECT_TRUE(sub.apply(line, out));
  return out;
}

struct SubstCase {
  const char* name;
  std::string line;
  std::string from;
  std::string to;
  std::string result;
};

// Named in test listings by its name, not its bytes.
void PrintTo(const SubstCase& c, std::ostream* os) {
  *os << c.name;
}

class SubstCases : public ::testing::TestWithParam<SubstCase> {};

TEST_P(SubstCases, ReplacesUnderTheSearchAgainRule) {
  const SubstCase& c = GetParam();
  EXPECT_EQ(substituted(c.line, c.from, c.to), c.result);
  // The literal rule agrees wherever it comes to an end.
  if (c.to.find(c.from) == std::string::npos) {
    EXPECT_EQ(substitute_literally(c.line, c.from, c.to, 1000), c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SubstCases,
    ::testing::Values(SubstCase{"ReplacementIsSearchedAgain", "abbb", "ab", "a", "a"},
                      SubstCase{"OverlapsGoLeftmostFirst", "aaa", "aa", "x", "xa"},
                      SubstCase{"EmptyToDeletes", "a-b--c", "-", "", "abc"},
                      SubstCase{"DeletingJoinsNewOccurrences", "aabb", "ab", "", ""},
                      SubstCase{"CaseCounts", "The the THE", "the", "a", "The a THE"},
                      SubstCase{"LineWithoutFromUnchanged", "nothing here", "xyz", "q",
                                "nothing here"},
                      SubstCase{"LongerToShiftsTheRest", "a.b.c", ".", "---", "a---b---c"},
                      SubstCase{"BlanksInFromAreSearched", "a b  c", " b ", "B", "aB c"},
                      SubstCase{"BlankTo", "a,b", ",", "  ", "a  b"},
                      SubstCase{"EmptyLine", "", "a", "b", ""},
                      SubstCase{"ReplacementMakesAnOccurrenceToItsLeft", "bbaaa", "ba", "b", "bb"},
                      SubstCase{"SwapsBubble", "bbbaaa", "ba", "ab", "aaabbb"},
                      SubstCase{"LongerFromThanLine", "ab", "abc", "x", "ab"},
                      SubstCase{"LineFeedIsData", "a\nb", "\n", "|", "a|b"},
                      SubstCase{"ToContainsFromReplacesOnce", "banana", "a", "aa", "baanaanaa"},
                      SubstCase{"ToContainsFromNoOverlap", "aaa", "aa", "aab", "aaba"},
                      SubstCase{"ToEqualsFrom", "abab", "ab", "ab", "abab"}),
    [](const ::testing::TestParamInfo<SubstCase>& info) { return std::string(info.param.name); });

// Small alphabets make occurrences, overlaps and cascades common.
TEST(Substituter, AgreesWithTheLiteralRuleOnRandomLines) {
  std::mt19937 random(99);
  auto text = [&random](std::size_t max, int letters) {
    std::string s(random() % (max + 1), 'a');
    for (char& c : s) c = static_cast<char>('a' + random() % letters);
    return s;
  };
  int compared = 0;
  for (int i = 0; i < 30000; ++i) {
    const int letters = 2 + static_cast<int>(random() % 2);
    std::string from = text(4, letters);
    if (from.empty()) from = "a";
    const std::string to = text(4, letters);
    const std::string line = text(24, letters);
    if (to.find(from) != std::string::npos) continue;
    const std::optional<std::string> literal = substitute_literally(line, from, to, 2000);
    if (!literal || literal->size() > 4096) continue;
    Substituter sub(from, to);
    std::string out;
    ASSERT_TRUE(sub.apply(line, out)) << line << " " << from << "->" << to;
    ASSERT_EQ(out, *literal) << line << " " << from << "->" << to;
    ++compared;
  }
  EXPECT_GT(compared, 20000);
}

// The search loads sixteen places at a time: every pattern length, text length and
// start, with the pattern also in the readable bytes after a padded text, where it must
// not be found.
TEST(Substituter, FindsTheFirstOccurrenceAtEveryOffset) {
  std::mt19937 random(5);
  for (std::size_t m : {1u, 2u, 3u, 5u, 16u, 17u, 32u, 33u, 40u}) {
    std::string from(m, 'a');
    for (char& c : from) c = static_cast<char>('a' + random() % 2);
    Substituter sub(from, "");
    for (std::size_t n = 0; n < 90; ++n) {
      std::string text(n, 'a');
      for (char& c : text) c = static_cast<char>('a' + random() % 2);
      std::string padded = text + from + std::string(64, 'a');
      for (std::size_t start = 0; start <= n; ++start) {
        const std::size_t want = std::string_view(text).find(from, start);
        ASSERT_EQ(sub.find(text, start), want) << m << " " << text << " " << start;
        ASSERT_EQ(sub.find_in(std::string_view(padded).substr(0, n), start, true), want)
            << m << " " << text << " " << start;
      }
    }
  }
}

// The literal rule would take about n^2 / 2 steps here; the line has 4 million bytes.
TEST(Substituter, CascadesOnALongLineTakeLinearTime) {
  const std::string line = "a" + std::string(4'000'000, 'b');
  EXPECT_EQ(substituted(line, "ab", "a"), "a");
  std::string many;
  std::string expected;
  for (int i = 0; i < 400'000; ++i) {
    many += "abcccccccc";
    expected += "Xcccccccc";
  }
  EXPECT_EQ(substituted(many, "ab", "X"), expected);
}

// Growth that comes to an end is not mistaken for a line without end: every byte
// becomes forty, on a line long enough to pass the least bounds many times over.
TEST(Substituter, LargeButFiniteGrowthIsCarriedOut) {
  const std::string line(1'000'000, 'a');
  std::string out;
  Substituter sub("a", std::string(40, 'b'));
  ASSERT_TRUE(sub.apply(line, out));
  EXPECT_EQ(out.size(), 40'000'000u);
  EXPECT_EQ(out.find_first_not_of('b'), std::string::npos);
}

TEST(Substituter, ALineThatDoesNotComeToAnEndIsRefused) {
  // Every 'a' doubles the 'b's after it: 2^40 of them at the end.
  Substituter sub("ab", "bba");
  std::string out;
  int ticks = 0;
  EXPECT_FALSE(sub.apply(std::string(40, 'a') + "b", out, [&ticks] { ++ticks; }));
  EXPECT_GT(ticks, 0);  // a long line keeps the window going
  // The same rule on a short line comes to an end.
  EXPECT_TRUE(sub.apply("aab", out));
  EXPECT_EQ(out, "bbbbaa");
}

TEST(Substituter, EveryByteValuePassesThrough) {
  const std::string bytes = test::all_bytes();
  EXPECT_EQ(substituted(bytes, "zz", "q"), bytes);
  std::string expected = bytes;
  expected.replace('A', 1, "<A>");
  EXPECT_EQ(substituted(bytes, "A", "<A>"), expected);
  EXPECT_EQ(substituted("\0\xff\0"s, "\xff"s, "\0\0"s), "\0\0\0\0"s);
}

std::string run_substitution(std::string_view input, StringSubstitution& sub, test::LogHost& host,
                             RunResult* r = nullptr) {
  test::RunFiles f(input);
  const RunResult result = run_line_utility(f.src, f.dst, sub, host);
  if (r != nullptr) *r = result;
  return f.out();
}

TEST(StringSubstitution, RunChangesEveryLineAndCountsThem) {
  StringSubstitution sub("ab", "X");
  test::LogHost host;
  RunResult r;
  EXPECT_EQ(run_substitution("cab\r\n\r\nab ab\rno\nab", sub, host, &r),
            "cX\r\n\r\nX X\r\nno\nX\r\n");
  EXPECT_EQ(r.records, 4u);
  EXPECT_EQ(r.end, RunEnd::Exhausted);
  EXPECT_FALSE(sub.endless_line().has_value());
}

TEST(StringSubstitution, AnEndlessLineEndsTheRunWithTheLinesBeforeKept) {
  StringSubstitution sub("ab", "bba");
  test::LogHost host;
  RunResult r;
  EXPECT_EQ(run_substitution("ab\r\n" + std::string(40, 'a') + "b\r\nab\r\n", sub, host, &r),
            "bba\r\n");
  EXPECT_EQ(r.end, RunEnd::Stopped);
  EXPECT_EQ(r.records, 1u);
  EXPECT_EQ(sub.endless_line(), 2u);
  EXPECT_NE(endless_line_message(2).find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace textmill
