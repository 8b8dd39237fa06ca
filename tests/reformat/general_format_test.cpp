/*
 * Tests general_format and the compiled Pattern against tables of pattern, value and expected
 * output. The number cases cover sections, rounding, grouping and literals, and the date cases
 * cover dates read from slashed, dashed or serial values. Each FormatCase goes through one
 * parameterized test that calls general_format, and its name field becomes the test name within
 * its suite. Separate tests check serial-to-date conversion both ways and that one Pattern formats
 * many values into one appended string. A last test checks that a pattern of digit places alone
 * gives the same text, and the same number flag, as that pattern behind a quoted literal.
 */
#include "reformat/general_format.h"
#include "reformat/field_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace textmill {
namespace {

// One row of a table: name becomes the gtest name suffix, so it must be a valid identifier and
// unique within its suite; out is the exact expected text, and an out equal to value marks a value
// the pattern leaves as it is.
struct FormatCase {
  const char* name;
  const char* pattern;
  const char* value;
  const char* out;
};

// gtest finds this overload by argument-dependent lookup in this namespace and uses it to print a
// failing case as its pattern and value instead of raw struct bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.pattern << " on " << c.value;
}

// Empty fixture; each suite below supplies its cases through INSTANTIATE_TEST_SUITE_P.
class GeneralFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GeneralFormat, FormatsTheValue) {
  // general_format takes the value first and the pattern second, and the whole output string is
  // compared.
  EXPECT_EQ(general_format(GetParam().value, GetParam().pattern), GetParam().out);
}

// The last argument turns each case's name into its test name, so a failure reads as
// BuiltIn/GeneralFormat.Grouping rather than an index.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, GeneralFormat,
    ::testing::Values(FormatCase{"HashZeroPointZeroZero", "#0.00", "1234.5", "1234.50"},
                      FormatCase{"LeadingZeroAdded", "#0.00", ".5", "0.50"},
                      FormatCase{"Grouping", "#,##0.00", "1234567.891", "1,234,567.89"},
                      FormatCase{"SlashedDate", "mm/dd/yy", "5/10/97", "05/10/97"},
                      FormatCase{"PackedDate", "mmddyy", "5/10/97", "051097"},
                      FormatCase{"YearFirst", "yymmdd", "5/10/97", "970510"},
                      FormatCase{"TextUnchanged", "#0.00", "abc", "abc"},
                      FormatCase{"EmptyUnchanged", "#,##0.00", "", ""},
                      FormatCase{"TextUnchangedByDate", "mm/dd/yy", "hello", "hello"}),
    [](const auto& info) { return std::string(info.param.name); });

// The examples of the help file's pattern section.
INSTANTIATE_TEST_SUITE_P(
    Documented, GeneralFormat,
    ::testing::Values(FormatCase{"ZeroPadding", "000", "7", "007"},
                      FormatCase{"OneDecimal", "0.0", "3.14159", "3.1"},
                      FormatCase{"GroupedWhole", "#,##0", "1234567", "1,234,567"},
                      FormatCase{"Percent", "0%", "0.25", "25%"},
                      FormatCase{"QuotedCurrency", "\"$\"#,##0.00", "1234.5", "$1,234.50"},
                      FormatCase{"NegativeSection", "#,##0.00;(#,##0.00)", "-1234.5", "(1,234.50)"},
                      FormatCase{"ZeroSection", "0.00;-0.00;\"none\"", "0", "none"},
                      FormatCase{"QuotedSuffix", "0\" kg\"", "12", "12 kg"},
                      FormatCase{"Backslash", "\\#0", "5", "#5"},
                      FormatCase{"MonthAbbreviation", "dd-mmm-yyyy", "5/10/97", "10-May-1997"},
                      FormatCase{"MonthName", "mmmm d, yyyy", "1997-05-10", "May 10, 1997"},
                      FormatCase{"IsoFromShortYear", "yyyy-mm-dd", "1/2/05", "2005-01-02"},
                      FormatCase{"SerialAsDate", "d.m.yyyy", "35560", "10.5.1997"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Numbers, GeneralFormat,
    ::testing::Values(
        FormatCase{"NegativeOneSection", "#,##0.00", "-1234.5", "-1,234.50"},
        FormatCase{"MinusBeforeLiterals", "\"$\"0", "-5", "-$5"},
        FormatCase{"NegativeRoundingToZeroHasNoMinus", "0.00", "-0.001", "0.00"},
        FormatCase{"HalfAwayFromZeroAsWritten", "0.00", "2.675", "2.68"},
        FormatCase{"HalfAwayFromZeroNegative", "0", "-2.5", "-3"},
        FormatCase{"CarryIntoNewDigit", "#,##0.0", "999999.96", "1,000,000.0"},
        FormatCase{"TwoSectionsZeroUsesFirst", "0.0;(0.0)", "0", "0.0"},
        FormatCase{"EmptyNegativeSectionUsesFirst", "0;;\"z\"", "-4", "-4"},
        FormatCase{"HashOnlyBelowOne", "#.##", "0.5", ".5"},
        FormatCase{"HashKeepsPoint", "#.##", "5", "5."},
        FormatCase{"HashDropsTrailingZeros", "0.0##", "1.5", "1.5"},
        FormatCase{"ZeroAfterHashKeepsDigits", "0.#0", "1.5", "1.50"},
        FormatCase{"NoIntegerPlaceholders", ".00", "12.345", "12.35"},
        FormatCase{"DigitsBetweenLiterals", "000-00-0000", "123456789", "123-45-6789"},
        FormatCase{"LeftmostTakesExtraDigits", "0-0", "12345", "1234-5"},
        FormatCase{"CommaOutsidePlaceholdersIsLiteral", "0,", "5", "5,"},
        FormatCase{"LeadingCommaIsLiteral", ",0", "5", ",5"},
        FormatCase{"PercentTwice", "0%%", "0.01", "100%%"},
        FormatCase{"ExponentValue", "0.00", "1.5e3", "1500.00"},
        FormatCase{"BlanksAroundValue", "0.0", " 2 ", "2.0"},
        FormatCase{"PlusSign", "0", "+7", "7"},
        FormatCase{"HugeNumber", "#,##0", "1e20", "100,000,000,000,000,000,000"},
        FormatCase{"TinyNumber", "0.000", "1e-300", "0.000"},
        FormatCase{"ManyDecimals", "0.00000000000000000000", "0.1", "0.10000000000000000000"},
        FormatCase{"OverflowIsNotANumber", "0", "1e999", "1e999"},
        FormatCase{"DateAsNumberIsItsSerial", "0", "5/10/97", "35560"},
        // No placeholder (a typo in Formats.txt): numbers and dates stay as they are.
        FormatCase{"LiteralOnlyPattern", "\"n/a\"", "12", "12"},
        FormatCase{"TypoPatternKeepsANumber", "upper case", "12.5", "12.5"},
        FormatCase{"TypoPatternKeepsADate", "upper case", "5/10/97", "5/10/97"},
        // Every digit as written, however many.
        FormatCase{"TwentyDigits", "#0.00", "12345678901234567890", "12345678901234567890.00"},
        FormatCase{"TwentyDigitsGrouped", "#,##0", "-12345678901234567890.5",
                   "-12,345,678,901,234,567,891"},
        FormatCase{"LongFractionRounded", "0.0000000000000000", "0.12345678901234567891",
                   "0.1234567890123457"},
        FormatCase{"LongFractionCarries", "0.00", "9.9999999999999999999", "10.00"},
        FormatCase{"UnclosedQuoteRunsToTheEnd", "0\" x", "3", "3 x"},
        FormatCase{"FourthSectionIgnored", "0;0;0;\"t\"", "-2", "2"},
        FormatCase{"QuotedSemicolon", "0\";\"0", "12", "1;2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Date cases: two-digit years 00 to 29 read as 20xx and 30 to 99 as 19xx; serial 0 is 1899-12-30;
// a date pattern drops the fraction of a serial. No valid date comes back unchanged: an impossible
// month or day, mixed separators, a three-digit year or a serial past the range. Letters that are
// no date code stay literal, so in Customize only the m is replaced, by the month.
INSTANTIATE_TEST_SUITE_P(
    Dates, GeneralFormat,
    ::testing::Values(FormatCase{"TwentyNineIsThe2000s", "yyyy", "1/1/29", "2029"},
                      FormatCase{"ThirtyIsThe1900s", "yyyy", "1/1/30", "1930"},
                      FormatCase{"FourDigitYear", "dd/mm/yyyy", "12/31/1899", "31/12/1899"},
                      FormatCase{"DashesMonthFirst", "yyyymmdd", "05-10-1997", "19970510"},
                      FormatCase{"SlashesYearFirst", "m/d/yy", "1997/05/10", "5/10/97"},
                      FormatCase{"UpperCaseLetters", "MM/DD/YYYY", "5/10/97", "05/10/1997"},
                      FormatCase{"Weekdays", "ddd dddd", "5/10/97", "Sat Saturday"},
                      FormatCase{"SerialZero", "yyyy-mm-dd", "0", "1899-12-30"},
                      FormatCase{"NegativeSerial", "yyyy-mm-dd", "-1", "1899-12-29"},
                      FormatCase{"FractionIsTimeOfDay", "yyyy-mm-dd", "35560.75", "1997-05-10"},
                      FormatCase{"LeapDay", "mmm d", "2/29/2000", "Feb 29"},
                      FormatCase{"NoLeapDay", "mmm d", "2/29/1900", "2/29/1900"},
                      FormatCase{"ImpossibleMonth", "mm", "13/1/97", "13/1/97"},
                      FormatCase{"MixedSeparators", "mm", "5/10-97", "5/10-97"},
                      FormatCase{"ThreeDigitYear", "mm", "5/10/197", "5/10/197"},
                      FormatCase{"SerialOutOfRange", "yyyy", "3000000", "3000000"},
                      FormatCase{"QuotedLettersAreText", "\"day\" d", "5/10/97", "day 10"},
                      FormatCase{"OtherLettersAreText", "Customize", "5/10/97", "Custo5ize"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every serial from -657434 to 2958465 must map to a date and back to itself, while one past
// either end gives nullopt; counting from serial 0 as 1899-12-30, the serials 59 to 61 fall on 27
// February, 28 February and 1 March 1900, where NoLeapDay shows no 29 February.
TEST(Dates, SerialRoundTrip) {
  for (int serial : {-657434, -1, 0, 1, 59, 60, 61, 35560, 2958465}) {
    const std::optional<Date> d = date_from_serial(serial);
    ASSERT_TRUE(d) << serial;
    EXPECT_EQ(date_serial(*d), serial);
  }
  EXPECT_EQ(date_from_serial(-657435), std::nullopt);
  EXPECT_EQ(date_from_serial(2958466), std::nullopt);
  // read_date trims surrounding blanks, reads 97 as 1997, and gives nullopt for only two parts or
  // for parts that are not digits.
  EXPECT_EQ(read_date(" 5/10/97 "), (Date{1997, 5, 10}));
  EXPECT_EQ(read_date("5/10"), std::nullopt);
  EXPECT_EQ(read_date("a/b/c"), std::nullopt);
}

// format appends to out rather than replacing it, so the pipes separate the results; the date
// 1/2/03 is formatted as its serial 37623 through the positive section, and the text x passes
// through unchanged.
TEST(Pattern, CompiledOnceFormatsManyValues) {
  const Pattern p("#,##0.00;(#,##0.00);\"-\"");
  std::string out;
  for (const char* v : {"1", "-2", "0", "x", "1/2/03"}) {
    p.format(v, out);
    out += '|';
  }
  EXPECT_EQ(out, "1.00|(2.00)|-|x|37,623.00|");
}

// A pattern of digit places and a point alone shows a plain number straight from its
// text; the same pattern behind a literal takes the general walk over its tokens. Both
// must show every value alike: rounding up and carries, leading zeros, signs, blanks,
// long digit runs, and values that are no plain number at all.
TEST(Pattern, DigitPlacesAloneShowValuesAsTheGeneralWalk) {
  // Each pattern holds only digit places, points and commas, so it can take the plain path; the
  // same pattern behind a quoted $ is forced through the general walk.
  const char* patterns[] = {"#,##0.00", "0.000",     "#,##0", "00.0#",
                            "#.##",     "000,000.0", "0",     "#,###"};
  // A fixed seed makes the 3000 generated values the same on every run, so a failure repeats.
  std::mt19937 rng(17);
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  // Hand-picked values for rounding carries, signed zeros, blanks and tabs around a number, bare
  // points and signs, leading zeros, and strings that are no plain number, such as a date, a blank
  // inside digits and repeated points.
  std::vector<std::string> values = {"0",     "-0",      "-0.001", "0.005",   "-0.005",   "9.995",
                                     "999.5", "+12.345", " 7 ",    "\t-3.\t", ".5",       "5.",
                                     ".",     "-",       "1e3",    "1.2.3",   "12/31/99", "12 3",
                                     "000",   "007.50",  "x",      "-.0",     "99999.999"};
  // Random values: an optional blank or tab, an optional sign, 0 to 21 digits and, two times in
  // three, a point followed by 0 to 5 digits; zero digits on both sides gives values such as "."
  // or "-".
  for (int i = 0; i < 3000; ++i) {
    std::string v;
    if (rng() % 4 == 0) v += rng() % 2 ? " " : "\t";
    if (rng() % 3 == 0) v += rng() % 2 ? "-" : "+";
    v += digits(static_cast<int>(rng() % 22));
    if (rng() % 3 != 0) v += "." + digits(static_cast<int>(rng() % 6));
    values.push_back(v);
  }
  for (const char* pattern : patterns) {
    const Pattern plain(pattern);
    const Pattern walked(std::string("\"$\"") + pattern);
    for (const std::string& v : values) {
      std::string want;
      walked.format(v, want);
      // The expected text is the walked result with its first $ removed, which is the literal,
      // since neither patterns nor values hold another $; a value the pattern leaves unchanged has
      // no $ and is compared as it is.
      if (const std::size_t dollar = want.find('$'); dollar != std::string::npos)
        want.erase(dollar, 1);
      std::string got;
      plain.format(v, got);
      ASSERT_EQ(got, want) << pattern << " on \"" << v << '"';
      // Whether the result reads as a number, as the writer tells it without reading it.
      std::string at(plain.plain_room(v.size()), '\0');
      bool number = false;
      const std::size_t n = plain.format_plain_to(v, at.data(), number);
      if (n != Pattern::kNotPlain) {
        // The flag set by the writer must match what reads_as_number decides from the written
        // text.
        ASSERT_EQ(number, reads_as_number(std::string_view(at.data(), n)))
            << pattern << " on \"" << v << '"';
      }
    }
  }
}

}  // namespace
}  // namespace textmill
