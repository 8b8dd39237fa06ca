/*
 * Tests the parsers for the three kinds of specification lines: extraction as start,length with an
 * optional N, layout as width,flag, and restructure as width,flag|start,length. Each case checks
 * the fields it yields and the exact error text, whose line numbers count blank lines too. The
 * last test reads spec files from disk, where a missing file, an empty path or a directory gives
 * kSpecNotValid from each reader.
 */
#include "fixedwidth/fixed_spec.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace textmill {
namespace {

// Parses `text` as a specification of kind `Entry`.
template <class Entry>
SpecTable<Entry> parse(std::string_view text) {
  // text_lines splits the text into lines, and MemoryLines feeds them to the parser that if
  // constexpr picks for Entry.
  MemoryLines lines(text_lines(text));
  if constexpr (std::is_same_v<Entry, ExtractionField>) return parse_extraction_spec(lines);
  if constexpr (std::is_same_v<Entry, LayoutField>) return parse_layout_spec(lines);
  if constexpr (std::is_same_v<Entry, RestructureField>) return parse_restructure_spec(lines);
}

constexpr auto L = Justify::Left;
constexpr auto R = Justify::Right;
constexpr auto Z = Justify::Zeros;

TEST(TextLines, EndAtCrOrCrLfOnly) {
  // "c\nd" stays one line because a lone LF does not end it. In "d\r\r\ne" the first CR ends d,
  // and the following CR LF ends an empty line.
  EXPECT_EQ(text_lines("a\r\nb\rc\nd\r\r\ne"),
            (std::vector<std::string>{"a", "b", "c\nd", "", "e"}));
  EXPECT_EQ(text_lines(""), std::vector<std::string>{});
  // A final CR LF closes the last line without adding an empty one after it.
  EXPECT_EQ(text_lines("x\r\n"), std::vector<std::string>{"x"});
}

struct ExtractionCase {
  const char* text;
  std::vector<ExtractionField> fields;
  std::string error;
};

TEST(ExtractionSpec, LinesAndMessages) {
  // Every failing case expects no fields, so one bad line discards the good lines before it. An
  // empty error string means the spec was accepted.
  const ExtractionCase cases[] = {
      {"1,10", {{1, 10, false}}, ""},
      {"11,5,N", {{11, 5, true}}, ""},
      {"11,5N", {{11, 5, true}}, ""},
      {"11,5,N ", {{11, 5, false}}, ""},  // the last character is a blank: text
      {"3,4,n", {{3, 4, true}}, ""},
      {"3,4,c", {{3, 4, false}}, ""},
      {"3,4", {{3, 4, false}}, ""},
      {" 1 2 , 3 ", {{12, 3, false}}, ""},  // blanks inside numbers are ignored
      {"1,5\r\n\r\n   \r\n6,5,N\r\n", {{1, 5, false}, {6, 5, true}}, ""},  // blanks adjacent
      {"", {}, ""},
      {"  \r\n\r\n", {}, ""},
      {"1,10\r\n\r\n7 4", {}, "Incorrect specifications line 3"},  // blank lines count
      {"0,5", {}, "Incorrect specifications line 1"},
      {"5,0", {}, "Incorrect specifications line 1"},
      {"abc,5", {}, "Incorrect specifications line 1"},
      {"5,", {}, "Incorrect specifications line 1"},
      // Our own: rounding to the nearest, halves away from zero; below 1 refused.
      {"2.5,3.4", {{3, 3, false}}, ""},
      {"1.49,1.5", {{1, 2, false}}, ""},
      {"-3,4",
       {},
       "Specification line 1 has a number less than 1; start, length and width "
       "must be 1 or more."},
      {"1,2\r\n3,0.4",
       {},
       "Specification line 2 has a number less than 1; start, length and "
       "width must be 1 or more."},
  };
  for (const ExtractionCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SpecTable<ExtractionField> t = parse<ExtractionField>(c.text);
    EXPECT_EQ(t.error, c.error);
    EXPECT_EQ(t.fields, c.fields);
  }
}

struct LayoutCase {
  const char* text;
  std::vector<LayoutField> fields;
  std::string error;
};

TEST(LayoutSpec, LinesAndMessages) {
  // The total width is capped at 16777216. A single field of exactly that width passes, and any
  // further field fails with the number of the line that crosses the cap.
  const LayoutCase cases[] = {
      {"10,L", {{10, L}}, ""},
      {"8 , z ", {{8, Z}}, ""},
      {"12 , r", {{12, R}}, ""},
      {"6,L\r\n\r\n4,R\r\n5,Z", {{6, L}, {4, R}, {5, Z}}, ""},
      {"5,LR", {}, "A specification line does not have a L/R/Z flag."},
      {"5,", {}, "A specification line does not have a L/R/Z flag."},
      {"5,L,", {}, "A specification line does not have a L/R/Z flag."},
      {",L", {}, "A specification line has a blank value."},
      {"x,L", {}, "A specification line has a blank value."},
      {"0,X", {}, "A specification line does not have a L/R/Z flag."},  // the flag first
      {"7 L", {}, "Incorrect specifications line 1"},
      {"\r\n7 L", {}, "Incorrect specifications line 2"},
      {"3,L\r\n-2,R",
       {},
       "Specification line 2 has a number less than 1; start, length and "
       "width must be 1 or more."},
      {"16777216,L", {{16777216, L}}, ""},
      {"16777216,L\r\n1,L",
       {},
       "Specification line 2 makes the record wider than 16777216 "
       "characters."},
      {"1e300,L", {{1, L}}, ""},  // a number ends where it cannot go on
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SpecTable<LayoutField> t = parse<LayoutField>(c.text);
    EXPECT_EQ(t.error, c.error);
    EXPECT_EQ(t.fields, c.fields);
  }
}

struct RestructureCase {
  const char* text;
  std::vector<RestructureField> fields;
  std::string error;
};

TEST(RestructureSpec, LinesAndTheFourLineNumberWordings) {
  // Each fault gets its own wording: a missing | gives "specification line", a bad right half
  // gives "specifications in line", a zero start or length gives "specification in line", and a
  // left half with no comma gives "specifications line".
  const RestructureCase cases[] = {
      {"10,R|21,6", {{10, R, 21, 6}}, ""},
      {" 4 , z | 9 , 2 \r\n10,L|1,8", {{4, Z, 9, 2}, {10, L, 1, 8}}, ""},
      {"10,L 1,10", {}, "Incorrect specification line 1"},
      {"10,L|1 10", {}, "Incorrect specifications in line 1"},
      {"10,L|0,10", {}, "Incorrect specification in line 1"},
      {"10,L|1,0", {}, "Incorrect specification in line 1"},
      {"10|1,10", {}, "Incorrect specifications line 1"},
      {"10,X|1,10", {}, "A specification line does not have a L/R/Z flag."},
      {"0,L|1,10", {}, "A specification line has a blank value."},
      {"1,L|1,1\r\n  \r\n10,L|-1,10",
       {},
       "Specification line 3 has a number less than 1; "
       "start, length and width must be 1 or more."},
  };
  for (const RestructureCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SpecTable<RestructureField> t = parse<RestructureField>(c.text);
    EXPECT_EQ(t.error, c.error);
    EXPECT_EQ(t.fields, c.fields);
  }
}

TEST(SpecFiles, AreReadWithTheLineRuleAndAnUnreadableOneIsNotValid) {
  test::TempDir dir;
  const std::string spec = dir.file("spec.txt");
  // More lines than the program's 201 of old: every one is taken.
  std::string text;
  // 300 lines of "i,1" follow, then a blank line that is skipped, then 1,2,N, for 301 fields in
  // all.
  for (int i = 1; i <= 300; ++i) text += std::to_string(i) + ",1\r\n";
  test::write_file(spec, text + "\r\n1,2,N");
  const SpecTable<ExtractionField> t = read_extraction_spec(spec);
  ASSERT_TRUE(t.ok()) << t.error;
  ASSERT_EQ(t.fields.size(), 301u);
  EXPECT_EQ(t.fields[299], (ExtractionField{300, 1, false}));
  EXPECT_EQ(t.fields[300], (ExtractionField{1, 2, true}));

  std::filesystem::create_directory(dir.file("folder"));
  // A missing file, an empty path and a directory each fail to read and give the same
  // kSpecNotValid.
  for (const std::string& bad : {dir.file("missing.txt"), std::string(), dir.file("folder")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(read_extraction_spec(bad).error, kSpecNotValid);
    EXPECT_EQ(read_layout_spec(bad).error, kSpecNotValid);
    EXPECT_EQ(read_restructure_spec(bad).error, kSpecNotValid);
  }
}

}  // namespace
}  // namespace textmill
