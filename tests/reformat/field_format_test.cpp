/*
 * Tests the field formatting used by reformatting runs. It covers how a Format cell's text is
 * classed into a FormatKind, the format list the editor offers, and the separate helpers for
 * letter case, trims, truncation, decimalizing, masks, merges, number reading and prompt answers.
 * The list test builds a one-row Snapshot for each entry, turns it into a Plan and builds one
 * record from a SourceFields value, so each named entry is checked by its written output.
 */
#include "reformat/field_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reformat/reformat_run.h"
#include "test_support.h"

namespace textmill {
namespace {

// Holds the input and expected output for helpers that rewrite a string in place.
struct Case {
  const char* in;
  const char* out;
};

TEST(FormatKind, NamesAreExactExceptTheMaskPrefix) {
  // Names are matched exactly, letter case and trailing blanks included, and anything unmatched is
  // a Pattern. "Truncate" matches as a prefix, "MASK=" matches in any letter case, and only an
  // empty cell is None.
  const std::pair<const char*, FormatKind> cases[] = {
      {"", FormatKind::None},
      {"Upper Case", FormatKind::UpperCase},
      {"upper case", FormatKind::Pattern},
      {"Upper Case ", FormatKind::Pattern},
      {"Lower Case", FormatKind::LowerCase},
      {"Proper Case", FormatKind::ProperCase},
      {"Left Trim", FormatKind::LeftTrim},
      {"Right Trim", FormatKind::RightTrim},
      {"All Trim", FormatKind::AllTrim},
      {"Numeric", FormatKind::Numeric},
      {"Alpha", FormatKind::Alpha},
      {"Blank", FormatKind::Blank},
      {"Truncate=3", FormatKind::Truncate},
      {"Truncate", FormatKind::Truncate},
      {"Truncated", FormatKind::Truncate},
      {"truncate=3", FormatKind::Pattern},
      {"Decimalize", FormatKind::Decimalize},
      {"MASK=[1]", FormatKind::Mask},
      {"mAsK=", FormatKind::Mask},
      {"MASK", FormatKind::Pattern},
      {"Customize", FormatKind::Pattern},
      {"(none)", FormatKind::Pattern},
      {"#0.00", FormatKind::Pattern},
  };
  for (const auto& [cell, kind] : cases) EXPECT_EQ(format_kind(cell), kind) << cell;
}

// The format list is what the editor offers for a Format cell. Each entry named for an
// effect must have that effect once picked into a cell (a misspelt name would fall
// through to general formatting and leave values as they are), the entries that open a
// prompt must be there, and the lines of Formats.txt follow the built-in entries in their
// order and work as patterns.
TEST(FormatList, EveryEntryDoesWhatItIsCalled) {
  struct Effect {
    std::string value;
    bool unquoted;        // how the source field was written
    std::string written;  // the output field
  };
  // Quoted source fields come back quoted. Numeric writes its number without quotes, while Alpha
  // quotes a number that was unquoted in the source.
  const std::map<std::string, Effect> effects = {
      {"Upper Case", {"mIx", false, "\"MIX\""}},
      {"Lower Case", {"mIx", false, "\"mix\""}},
      {"Proper Case", {"o'NEIL jr.", false, "\"O'Neil Jr.\""}},
      {"Left Trim", {"  a  ", false, "\"a  \""}},
      {"Right Trim", {"  a  ", false, "\"  a\""}},
      {"All Trim", {"  a   b  ", false, "\"a b\""}},
      {"Alpha", {"12", true, "\"12\""}},
      {"Numeric", {"12.50", false, "12.50"}},
      {"Blank", {"abc", false, "\"\""}},
      {"mm/dd/yy", {"5/10/97", false, "\"05/10/97\""}},
      {"mmddyy", {"5/10/97", false, "\"051097\""}},
      {"yymmdd", {"5/10/97", false, "\"970510\""}},
      {"#0.00", {".5", false, "\"0.50\""}},
      {"#,##0.00", {"1234567.891", false, "\"1,234,567.89\""}},
      {"Decimalize", {"1234", false, "\"12.34\""}},
      // The lines of Formats.txt below.
      {"0.000", {"2", false, "\"2.000\""}},
      {"MASK=[2][1]", {"ab", false, "\"ba\""}},
      {"mm-yy", {"5/10/97", false, "\"05-97\""}},
  };
  // Picking these opens a prompt or empties the cell; they never act as themselves.
  const std::vector<std::string> prompts = {"(none)", "Customize", "Truncate", ""};

  test::TempDir dir;
  // format_list takes the program directory with a trailing separator and reads Formats.txt there.
  // The file's lines end in CRLF and in a bare CR, and both split entries.
  const std::string program_dir = dir.path().string() + "/";
  const std::vector<std::string> builtin = format_list(program_dir);
  test::write_file(dir.file("Formats.txt"), "0.000\r\nMASK=[2][1]\rmm-yy\r\n");
  const std::vector<std::string> list = format_list(program_dir);
  ASSERT_EQ(list.size(), builtin.size() + 3) << "one entry per line of Formats.txt";
  // Adding the file's lines keeps the built-in entries in their place and order.
  EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), list.begin()));
  EXPECT_EQ(std::vector<std::string>(list.end() - 3, list.end()),
            (std::vector<std::string>{"0.000", "MASK=[2][1]", "mm-yy"}));

  std::set<std::string> seen;
  for (const std::string& entry : list) {
    SCOPED_TRACE(entry);
    seen.insert(entry);
    // Prompt entries are skipped here and only checked for presence at the end.
    if (std::find(prompts.begin(), prompts.end(), entry) != prompts.end()) continue;
    const auto effect = effects.find(entry);
    ASSERT_NE(effect, effects.end()) << "an entry whose effect nobody checks";
    Snapshot s;
    // Only the Format cell of the single row is set, so the record holds just this one output
    // field.
    s.rows.push_back({"", "", entry});
    const Plan plan(s);
    SourceFields fields;
    fields.add(effect->second.value, effect->second.unquoted);
    std::string record;
    // nullptr is passed as the third argument, the status must be Ok, and the record must equal
    // the expected field exactly.
    EXPECT_EQ(plan.build(fields, record, nullptr).status, Plan::Status::Ok);
    EXPECT_EQ(record, effect->second.written);
  }
  // Every checked effect and every prompt entry must appear in the list, so neither group can name
  // an entry the list lacks.
  for (const auto& [entry, effect] : effects) EXPECT_TRUE(seen.count(entry)) << entry << " missing";
  for (const std::string& entry : prompts) EXPECT_TRUE(seen.count(entry)) << entry << " missing";
}

TEST(LetterCase, ProperCaseCapitalisesAfterCodesBelow48) {
  // A letter is raised at the start and after any byte below 48, and all other letters are
  // lowered. It rises after an apostrophe (39), a hyphen (45), a blank, a tab or '(' (40), but not
  // after a digit, '_', ':' or '@'.
  const Case cases[] = {
      {"o'NEIL-smith jr.", "O'Neil-Smith Jr."},
      {"3RD street", "3rd Street"},
      {"", ""},
      {"MCDONALD", "Mcdonald"},
      {"a_b:c@d(e", "A_b:c@d(E"},
      {"x\ty\x01z", "X\tY\x01Z"},
      {"\xc9"
       "COLE \xe9t\xc9",
       "\xc9"
       "cole \xe9t\xc9"},  // bytes above 127 stay
  };
  for (const Case& c : cases) {
    std::string v = c.in;
    proper_case(v);
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST(LetterCase, UpperAndLowerTouchOnlyAsciiLetters) {
  // Only a to z and A to Z change. The characters next to the letter ranges and the bytes above
  // 127 are left alone.
  std::string v = "aZ09\xe9\xc9{@[`";
  upper_case(v);
  EXPECT_EQ(v, "AZ09\xe9\xc9{@[`");
  lower_case(v);
  EXPECT_EQ(v, "az09\xe9\xc9{@[`");
}

TEST(Trims, OnlyTheSpaceCounts) {
  // squeeze trims both ends and folds runs of spaces to one, while tabs are kept and not treated
  // as blanks.
  EXPECT_EQ(squeeze("  a   b  c "), "a b c");
  EXPECT_EQ(squeeze("   "), "");
  EXPECT_EQ(squeeze("a\t \tb"), "a\t \tb");
  EXPECT_EQ(left_trim("\tx "), "\tx ");
  EXPECT_EQ(left_trim("  x "), "x ");
  EXPECT_EQ(right_trim(" x  "), " x");
  EXPECT_EQ(right_trim(" x\t"), " x\t");
}

TEST(Truncate, LengthIsTheNumberAfterTheSignRoundedHalfToEven) {
  // The text after '=' is read as a number, with blanks inside it ignored and trailing text
  // dropped, then rounded half to even: 2.5 gives 2 and 3.5 gives 4. A negative result is refused,
  // but -0.4 rounds to 0 and is kept.
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"Truncate=3", 3},
      {"Truncate=0", 0},
      {"Truncate=2.5", 2},
      {"Truncate=3.5", 4},
      {"Truncate=12 chars", 12},
      {"Truncate= 1 0", 10},
      {"Truncate=-0.4", 0},
      {"Truncate=abc", std::nullopt},
      {"Truncate", std::nullopt},
      {"Truncate=", std::nullopt},
      {"Truncate=-1", std::nullopt},
      {"Truncated", std::nullopt},
      {"Truncate=1e99", 1},
  };
  for (const auto& [cell, n] : cases) EXPECT_EQ(truncate_length(cell), n) << cell;
}

TEST(Decimalize, PositiveLeadingNumberOverAHundredInShortestForm) {
  // Values whose leading number is zero, negative or missing are left as they are. Otherwise the
  // leading number is divided by 100 and written in its shortest form: 1234 gives 12.34, 1200
  // gives 12, and "1,234" reads only its leading 1, giving 0.01. Very small or very large results
  // take exponent form.
  const Case cases[] = {
      {"0", "0"},
      {"-150", "-150"},
      {"abc", "abc"},
      {"", ""},
      {"150", "1.5"},
      {"1234", "12.34"},
      {"1200", "12"},
      {"5", "0.05"},
      {"12.5", "0.125"},
      {"1,234", "0.01"},
      {" 77x", "0.77"},
      {".5", "0.005"},
      {"0.001", "1E-05"},
      {"123456789012345678", "1.23456789012346E+15"},
      {"100000000000000000", "1E+15"},
      {"99999999999999", "999999999999.99"},
  };
  for (const Case& c : cases) {
    std::string v = c.in;
    decimalize(v);
    EXPECT_EQ(v, c.out) << c.in;
  }
}

std::string masked(std::string_view cell, std::string_view value) {
  // The marker character put in before the call and stripped after it shows that apply_mask
  // appends to out, and a failed mask gives ERROR.
  std::string out = "?";
  if (!apply_mask(compile_mask(cell), value, out)) return "ERROR";
  return out.substr(1);
}

TEST(Mask, PlacesAndLiterals) {
  struct MaskCase {
    const char* cell;
    const char* value;
    const char* out;
  };
  // Places count from 1, and a place beyond the value gives nothing. Places are rounded half to
  // even, so [2.5][3.5] takes b and d. Places 0, negative, non-numeric, rounding to 0, or above
  // 32767 are errors.
  const MaskCase cases[] = {
      {"MASK=([1][2][3]) [4][5][6]-[7][8][9][10]", "5551234567", "(555) 123-4567"},
      {"mask=[3][4]/[5][6]/[1][2]", "970510", "05/10/97"},
      {"MASK=[9]-[1]", "abcde", "-a"},
      {"MASK=", "abc", ""},
      {"MASK=no places", "abc", "no places"},
      {"Mask=[2.5][3.5]", "abcd", "bd"},
      {"MASK=[ 1 ]x", "abc", "ax"},
      {"MASK=[1]-[2", "abc", "a-[2"},  // no "]": the rest is copied
      {"MASK=[1]]", "abc", "a]"},
      {"MASK=a]b", "abc", "a]b"},
      {"MASK=[32767]", "abc", ""},
      {"MASK=[0]", "abc", "ERROR"},
      {"MASK=[1][x]", "abc", "ERROR"},
      {"MASK=[-1]", "abc", "ERROR"},
      {"MASK=[32768]", "abc", "ERROR"},
      {"MASK=[0.4]", "abc", "ERROR"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(masked(c.cell, c.value), c.out) << c.cell;
  EXPECT_EQ(mask_error_text("abc"), "Error in abc");
}

TEST(Merge, PiecesAndFieldNumbers) {
  // Merge text is cut into field and literal pieces: [2], " ", [1] and ", Esq.". The unclosed "[3"
  // at the end gives both a field piece for 3 and the literal "3".
  const Merge m = compile_merge("[2] [1], Esq.[3");
  ASSERT_EQ(m.pieces.size(), 6u);
  EXPECT_TRUE(m.pieces[0].is_field);
  EXPECT_EQ(m.pieces[0].field, 2);
  EXPECT_EQ(m.pieces[1].literal, " ");
  EXPECT_EQ(m.pieces[2].field, 1);
  EXPECT_EQ(m.pieces[3].literal, ", Esq.");
  EXPECT_EQ(m.pieces[4].field, 3);
  EXPECT_EQ(m.pieces[5].literal, "3") << "without a ']' only the '[' is replaced";
  // field_number rounds half to even and accepts values from 1 up to the count given, so 2.5 gives
  // 2 and 4 of 4 is taken. Zero, negative, over-count and huge values are refused.
  EXPECT_EQ(field_number(2.5, 4), 2u);
  EXPECT_EQ(field_number(4, 4), 4u);
  EXPECT_EQ(field_number(5, 4), std::nullopt);
  EXPECT_EQ(field_number(0, 4), std::nullopt);
  EXPECT_EQ(field_number(-1, 4), std::nullopt);
  EXPECT_EQ(field_number(1e300, 4), std::nullopt);
}

TEST(ReadsAsNumber, SignDigitsOnePointExponentBlanks) {
  for (const char* yes :
       {"0", "00123", "12.50", " -1.5 ", "+3", ".5", "5.", "1e5", "1E-05", "\t7\t", "2.5e+3"}) {
    EXPECT_TRUE(reads_as_number(yes)) << yes;
  }
  for (const char* no : {"", " ", "12a", "1.2.3", "1,234", "-", ".", "e5", "1e", "1e+", "- 5", "$5",
                         "1 2", "0x10"}) {
    EXPECT_FALSE(reads_as_number(no)) << no;
  }
}

TEST(Prompts, CustomizeTruncateAndTextAnswers) {
  // A blank, empty or cancelled answer keeps the old cell, and any other answer is stored trimmed.
  EXPECT_EQ(customize_answer(std::string("  0.0% "), "old"), "0.0%");
  EXPECT_EQ(customize_answer(std::string("   "), "old"), "old");
  EXPECT_EQ(customize_answer(std::string(""), "old"), "old");
  EXPECT_EQ(customize_answer(std::nullopt, "old"), "old");

  // The trimmed answer is stored after "Truncate=" only when it gives a positive length, so zero,
  // text or cancel keep the old cell.
  EXPECT_EQ(truncate_answer(std::string("12 chars"), "old"), "Truncate=12 chars");
  EXPECT_EQ(truncate_answer(std::string(" 3 "), "old"), "Truncate=3");
  EXPECT_EQ(truncate_answer(std::string("0"), "old"), "old");
  EXPECT_EQ(truncate_answer(std::string("abc"), "old"), "old");
  EXPECT_EQ(truncate_answer(std::nullopt, "old"), "old");

  // A text answer of blanks alone is refused and the cell kept, other text is stored untrimmed,
  // and an empty or cancelled answer empties the cell.
  const TextAnswer spaces = text_answer(std::string("   "), "cur");
  EXPECT_TRUE(spaces.refused);
  EXPECT_EQ(spaces.cell, "cur");
  EXPECT_EQ(kSpacesNotAllowed,
            "Spaces are not allowed.  To create a blank field, use the 'Blank' format option.");
  const TextAnswer x = text_answer(std::string(" x "), "cur");
  EXPECT_FALSE(x.refused);
  EXPECT_EQ(x.cell, " x ");
  EXPECT_EQ(text_answer(std::string(""), "cur").cell, "");
  EXPECT_EQ(text_answer(std::nullopt, "cur").cell, "");
}

}  // namespace
}  // namespace textmill
