/*
 * Tests the three fixed-width conversions: cutting fields out of fixed lines into comma records,
 * laying comma records out in fixed widths justified left, right or with zeros, and moving fixed
 * fields to new places. Single lines go first through the pure functions, then whole runs through
 * files with a LogHost that may stop them. Most run tests repeat at read blocks of 3 and 4096
 * bytes. A round trip at the end expects the fixed source back byte for byte.
 */
#include <gtest/gtest.h>

#include "delimited/run_support.h"
#include "fixedwidth/comma_to_fixed.h"
#include "fixedwidth/fixed_restructure.h"
#include "fixedwidth/fixed_to_comma.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::LogHost;
using test::RunFiles;

constexpr auto L = Justify::Left;
constexpr auto R = Justify::Right;
constexpr auto Z = Justify::Zeros;

TEST(FixedToComma, CutsTrimsAndQuotes) {
  // Each entry is start, length and a numeric flag, and positions count from 1. For "Smith  042",
  // bytes 1-5 give Smith, which is quoted as text, and bytes 6-10 give "  042", which is trimmed
  // to 042 and left unquoted.
  const std::vector<ExtractionField> smith = {{1, 5, false}, {6, 5, true}};
  const struct {
    const char* name;
    std::string line;
    std::vector<ExtractionField> fields;
    std::string record;
  } cases[] = {
      {"the example", "Smith  042", smith, "\"Smith\",042"},
      {"shorter than the fields", "Smi", smith, "\"Smi\","},
      {"empty line: every field empty", "", smith, "\"\","},
      {"start beyond the end", "abc", {{5, 2, false}, {4, 1, true}}, "\"\","},
      {"inner blanks stay, tabs are not spaces", " a b \t x ", {{1, 9, false}}, "\"a b \t x\""},
      {"a quote is not doubled", "say \"hi\"", {{1, 8, false}}, "\"say \"hi\"\""},
      {"numbers are not checked", " 12x ", {{1, 5, true}}, "12x"},
      {"same positions twice, out of order",
       "abcdef",
       {{4, 3, false}, {1, 2, false}, {4, 3, true}},
       "\"def\",\"ab\",def"},
      {"no fields: an empty record", "abc", {}, ""},
      {"an empty numeric field first",
       "  x",
       {{1, 2, true}, {3, 1, false}, {9, 1, true}},
       ",\"x\","},
      {"a field longer than a short copy",
       std::string(40, 'y'),
       {{2, 30, false}},
       "\"" + std::string(30, 'y') + "\""},
      {"length beyond any line", "abc", {{2, 1000000000000000, false}}, "\"bc\""},
      {"a line holding every field: 16-byte fields, one all blanks",
       "  0123456789ab  " + std::string(16, ' ') + "x",
       {{1, 16, false}, {17, 16, true}, {33, 1, false}, {3, 1, true}},
       "\"0123456789ab\",,\"x\",0"},
  };
  for (const auto& c : cases) {
    // The trace names the failing case, since every case runs under the one EXPECT below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fixed_line_to_record(c.line, c.fields), c.record);
  }
}

TEST(CommaToFixed, JustifiesCutsAndPads) {
  // For "Ann",12,7 the first field is Ann padded to 6, the second is 12 right-justified in 4 ("
  // 12"), and the third is 7 zero-filled to 5 ("00007"). That joins to "Ann     1200007".
  const std::vector<LayoutField> ann = {{6, L}, {4, R}, {5, Z}};
  const struct {
    const char* name;
    std::string record;
    std::vector<LayoutField> layout;
    // std::nullopt is the expected refusal. It comes when a record has more fields than the
    // layout, or when a quote is still open at the end with no source to go on from.
    std::optional<std::string> line;
  } cases[] = {
      {"the example", "\"Ann\",12,7", ann, "Ann     12" + std::string("00007")},
      {"cut under every flag", "abcdefg,987,987", {{3, L}, {2, R}, {2, Z}}, "abc9898"},
      {"zeros before a minus sign", "-5", {{4, Z}}, "00-5"},
      {"zeros before text too", "ab", {{4, Z}}, "00ab"},
      {"fields are not trimmed", " a ,\"b \"", {{4, L}, {3, R}}, " a   b "},
      {"empty field between commas", "a,,b", {{2, L}, {3, Z}, {1, L}}, "a 000b"},
      {"a lone comma: one empty field", ",", {{3, R}, {2, L}}, "   "},
      {"a trailing comma gives no field", "a,", {{2, L}, {2, L}}, "a "},
      {"fewer fields: a shorter line", "a,b", {{2, L}, {2, L}, {2, L}}, "a b "},
      {"an empty line stays empty", "", ann, ""},
      {"more fields than the layout", "a,b,c", {{1, L}, {1, L}}, std::nullopt},
      {"no layout: any field is too many", "a", {}, std::nullopt},
      // Records of up to 64 bytes are split from masks; around that size both ways agree.
      {"64 bytes, quoted to the end",
       "\"" + std::string(62, 'q') + "\"",
       {{64, L}},
       std::string(62, 'q') + "  "},
      {"64 bytes, a comma last",
       std::string(63, 'a') + ",",
       {{63, L}, {1, L}},
       std::string(63, 'a')},
      {"63 bytes, a quote before the last comma",
       "\"x\"y\"," + std::string(56, 'z'),
       {{4, R}, {56, L}},
       " x\"y" + std::string(56, 'z')},
      {"66 bytes", std::string(64, 'b') + ",c", {{2, L}, {2, Z}}, "bb0c"},
      {"65 bytes, an open quote at the end",
       std::string(63, 'b') + ",\"",
       {{2, L}, {2, Z}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With nullptr there are no further lines, so an open quoted field cannot be joined onto a
    // next line.
    EXPECT_EQ(comma_record_to_fixed(c.record, nullptr, c.layout), c.line);
  }
}

TEST(CommaToFixed, QuotedFieldsGoOnOverLineEnds) {
  // "first opens a quoted field that the line from more closes. first, CR LF and second make 13
  // bytes, padded to 14, and then x is padded to 2.
  MemoryLines more({"second\",x"});
  // The joined field holds CR LF, which count toward its width.
  EXPECT_EQ(comma_record_to_fixed("\"first", &more, {{14, L}, {2, L}}),
            std::string("first\r\nsecond x "));
  // With no lines to take, the open quote in the second field cannot be closed.
  MemoryLines none({});
  // The record with the slack a line from the reader has after it; room with the slack of
  // the output.
  const std::string record = "a,\"open" + std::string(LineReader::kReadSlack, '\0');
  std::string out(10 + OutputFile::kSlack, '\0');
  std::size_t n = 0;
  // The view is cut to the 7 bytes of a,"open, so the slack bytes after it are not part of the
  // record.
  EXPECT_EQ(
      layout_record(std::string_view(record).substr(0, 7), &none, {{5, L}, {5, L}}, out.data(), n),
      LayoutEnd::SourceEnded);
}

// A restructure entry is width, justify, start and length. For "JONES   7", start 9 length 2
// reaches past the end and gives 7, zero-filled to 0007. Start 1 length 8 gives JONES, padded to
// 10.
TEST(FixedRestructure, TrimsJustifiesAndNeverCuts) {
  const struct {
    const char* name;
    std::string line;
    std::vector<RestructureField> fields;
    std::string out;
  } cases[] = {
      {"the example", "JONES   7", {{4, Z, 9, 2}, {10, L, 1, 8}}, "0007JONES     "},
      {"beyond the record", "ab", {{3, L, 5, 2}, {3, R, 5, 2}, {3, Z, 5, 2}}, "      000"},
      {"only blanks", "a    b", {{2, Z, 2, 4}, {2, L, 2, 4}}, "00  "},
      {"longer than its width: whole",
       "abcdefghijkl",
       {{10, R, 1, 12}, {2, L, 1, 1}},
       "abcdefghijkla "},
      {"the same positions twice", "xy", {{2, R, 1, 1}, {2, L, 1, 1}}, " xx "},
      {"an empty line", "", {{2, L, 1, 2}, {3, Z, 1, 2}}, "  000"},
      {"zeros before a minus sign", "  -5", {{4, Z, 1, 4}}, "00-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restructure_line(c.line, c.fields), c.out);
  }
}

// The whole runs: every source line gives one line, whatever the read block.
TEST(FixedRuns, OneOutputLinePerSourceLine) {
  // Lines end at CR or CR LF only, so this input has four lines. The lone LF stays inside "Brown
  // 7\nx". The last line has no terminator, and CR LF is added after it.
  const std::string input = "Smith  042\r\n\r\nJones\rBrown  7\nx";
  {
    RunFiles f(input);
    LogHost host;
    FixedToComma method({{1, 5, false}, {6, 5, true}});
    const RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(f.out(), "\"Smith\",042\r\n\"\",\r\n\"Jones\",\r\n\"Brown\",7\nx\r\n");
  }
  {
    RunFiles f(input);
    LogHost host;
    // On the fourth line, start 8 length 3 takes "7\nx". It is already 3 wide, so it is written as
    // it is. The third line is too short to reach start 8, so it gets 000.
    FixedRestructure method({{3, Z, 8, 3}, {6, L, 1, 5}});
    const RunResult r = run_lines(f.src, f.dst, method, host);
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(f.out(), "042Smith \r\n000      \r\n000Jones \r\n7\nxBrown \r\n");
  }
}

// Read blocks of 3 bytes give the records a line at a time; blocks of 4096 hold them all,
// so the run takes them from the reader's buffer and must hand a line join back to it.
constexpr std::size_t kBlocks[] = {3, 4096};

TEST(CommaToFixedRun, AFieldCountMismatchEndsTheRunKeepingEarlierRecords) {
  for (const std::size_t block : kBlocks) {
    SCOPED_TRACE(block);
    // The second record joins "c with d",e over a line break. f,g,h has three fields for a
    // two-field layout, so the run ends there and i,j never reaches the output.
    RunFiles f("a,b\r\n\"c\r\nd\",e\r\nf,g,h\r\ni,j\r\n", block);
    LogHost host;
    const CommaToFixedResult r = run_comma_to_fixed(f.src, f.dst, {{5, L}, {2, R}}, host);
    EXPECT_EQ(r.failure, LayoutEnd::TooManyFields);
    EXPECT_EQ(r.run.records, 2u);
    EXPECT_EQ(r.run.lines, 3u);  // records begun: a joined line is not counted
    EXPECT_FALSE(r.run.last_error.has_value());
    EXPECT_EQ(f.out(), "a     b\r\nc\r\nd  e\r\n");  // CR LF counts toward the width
    EXPECT_FALSE(f.dst.is_open());
  }
}

TEST(CommaToFixedRun, ASourceEndingInsideAQuotedFieldLosesOnlyThatRecord) {
  for (const std::size_t block : kBlocks) {
    SCOPED_TRACE(block);
    // The second record opens a quote at d and then meets the end of the source after e. The first
    // record is already written and stays.
    RunFiles f("a,b\r\nc,\"d\r\ne", block);
    LogHost host;
    const CommaToFixedResult r = run_comma_to_fixed(f.src, f.dst, {{2, L}, {2, L}}, host);
    EXPECT_EQ(r.failure, LayoutEnd::SourceEnded);
    EXPECT_EQ(r.run.records, 1u);
    EXPECT_EQ(f.out(), "a b \r\n");
  }
}

// Joins among many buffered records, in a layout of narrow fields (each padded after its
// text by a store that the next field overwrites) and in one with a wide field.
TEST(CommaToFixedRun, JoinsBetweenBufferedRecordsKeepEveryRecordInPlace) {
  std::string input;
  std::string narrow;
  std::string wide;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    // One record in seven has a first field that spans a line break. Its text is n, CR LF and x,
    // so for i = 3 the narrow line is "3\r\nx" plus 12 blanks, followed by 0003.
    if (i % 7 == 3) {
      input += "\"" + n + "\r\nx\"," + n + "\r\n";
      narrow += n + "\r\nx" + std::string(16 - n.size() - 3, ' ') + std::string(4 - n.size(), '0') +
                n + "\r\n";
      wide += n + "\r\nx" + std::string(20 - n.size() - 3, ' ') + std::string(4 - n.size(), '0') +
              n + "\r\n";
    } else {
      input += "\"" + n + "\"," + n + "\r\n";
      narrow += n + std::string(16 - n.size(), ' ') + std::string(4 - n.size(), '0') + n + "\r\n";
      wide += n + std::string(20 - n.size(), ' ') + std::string(4 - n.size(), '0') + n + "\r\n";
    }
  }
  for (const std::size_t block : kBlocks) {
    SCOPED_TRACE(block);
    // The same input runs through a layout with a 16-byte first field and one with a 20-byte first
    // field.
    for (const auto& [layout, expected] :
         {std::pair{std::vector<LayoutField>{{16, L}, {4, Z}}, narrow},
          std::pair{std::vector<LayoutField>{{20, L}, {4, Z}}, wide}}) {
      RunFiles f(input, block, 4096);
      LogHost host;
      const CommaToFixedResult r = run_comma_to_fixed(f.src, f.dst, layout, host);
      EXPECT_EQ(r.failure, LayoutEnd::Done);
      EXPECT_EQ(r.run.records, 300u);
      // The source holds 343 lines, which is 300 plus the 43 joins for i = 3, 10, …, 297. Only the
      // 300 records begun are counted.
      EXPECT_EQ(r.run.lines, 300u);
      EXPECT_EQ(f.out(), expected);
    }
  }
}

TEST(CommaToFixedRun, StopAndAFailingWriteEndTheRun) {
  for (const std::size_t block : kBlocks) {
    SCOPED_TRACE(block);
    RunFiles f("a\r\nb\r\nc\r\nd\r\n", block);
    LogHost host;
    // With these settings the run ends Stopped after three of the four records. The layout end
    // stays Done because no record failed.
    host.stop_after = 2;
    host.answers = {false, true};
    const CommaToFixedResult r = run_comma_to_fixed(f.src, f.dst, {{2, R}}, host);
    EXPECT_EQ(r.run.end, RunEnd::Stopped);
    EXPECT_EQ(r.failure, LayoutEnd::Done);
    EXPECT_EQ(r.run.records, 3u);
    EXPECT_EQ(f.out(), " a\r\n b\r\n c\r\n");
  }
  test::TempDir dir;
  std::string input;
  // 200000 short records are far more than /dev/full can take. The failing write must end the run
  // well before they are all read.
  for (int i = 0; i < 200000; ++i) input += std::to_string(i) + "\r\n";
  test::write_file(dir.file("in"), input);
  LineReader src(4096);
  OutputFile dst(64);
  ASSERT_TRUE(src.open(dir.file("in")));
  ASSERT_TRUE(dst.open_append("/dev/full"));
  LogHost host;
  const CommaToFixedResult r = run_comma_to_fixed(src, dst, {{8, Z}}, host);
  ASSERT_TRUE(r.run.last_error.has_value());
  EXPECT_EQ(r.run.last_error->description(), "No space left on device");
  EXPECT_LT(r.run.lines, 1000u);
}

// On the command line (a turn every 64 records) the host is called at the turns only,
// and a stop there ends the run after that record.
TEST(CommaToFixedRun, AHostTakingFewerTurnsIsCalledAtThemOnly) {
  std::string input;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    input += n + "\r\n";
    // Only the first 129 records are expected, because the stop lands at the third turn, which is
    // record 129.
    if (i < 129) expected += std::string(3 - n.size(), '0') + n + "\r\n";
  }
  for (const std::size_t block : kBlocks) {
    SCOPED_TRACE(block);
    RunFiles f(input, block, 4096);
    LogHost host(64);
    host.stop_after = 3;
    host.answers = {true};
    const CommaToFixedResult r = run_comma_to_fixed(f.src, f.dst, {{3, Z}}, host);
    EXPECT_EQ(host.counts, (std::vector<std::uint64_t>{1, 65, 129}));
    EXPECT_EQ(r.run.end, RunEnd::Stopped);
    EXPECT_EQ(r.run.records, 129u);
    EXPECT_EQ(f.out(), expected);
  }
}

// Fixed -> comma with numeric fields -> fixed with the matching layout gives the records
// back, for generated records whose fields fill their widths as the layout justifies.
TEST(FixedRoundTrip, FixedToCommaToFixedGivesTheRecordsBack) {
  // The extraction and layout fields line up: name in 1-8 left, id in 9-14 zero-filled, code in
  // 15-19 right, and amount in 20-26 right. Trimming on the way to comma text is then undone by
  // justification on the way back.
  const std::vector<ExtractionField> extract = {
      {1, 8, false}, {9, 6, true}, {15, 5, false}, {20, 7, true}};
  const std::vector<LayoutField> layout = {{8, L}, {6, Z}, {5, R}, {7, R}};
  std::string source;
  std::uint64_t x = 12345;
  // This is a fixed-seed linear congruential step, so every run builds the same 500 records.
  auto next = [&x] { return (x = x * 6364136223846793005u + 1442695040888963407u) >> 33; };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abc";
  for (int i = 0; i < 500; ++i) {
    std::string name;
    // Names are 1 to 8 letters from the first 26 characters, which hold no blank, so trimming
    // cannot shorten them.
    for (std::uint64_t n = 1 + next() % 8; n > 0; --n) name += letters[next() % 26];
    std::string id = std::to_string(next() % 1000000);
    std::string code;
    // Codes may hold blanks, but their own leading and trailing blanks are removed, because
    // extraction would trim them and right-justification could not restore them.
    for (std::uint64_t n = next() % 6; n > 0; --n) code += letters[next() % letters.size()];
    while (!code.empty() && code.front() == ' ') code.erase(0, 1);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    // At most 6 characters, such as -99999, so the amount always fits its 7-byte field.
    std::string amount = (next() % 2 ? "-" : "") + std::to_string(next() % 100000);
    std::string line(26, ' ');
    line.replace(0, name.size(), name);
    line.replace(8, 6, std::string(6 - id.size(), '0') + id);
    line.replace(19 - code.size(), code.size(), code);
    line.replace(26 - amount.size(), amount.size(), amount);
    source += line + "\r\n";
  }
  RunFiles first(source);
  LogHost host;
  FixedToComma to_comma(extract);
  (void)run_lines(first.src, first.dst, to_comma, host);
  const std::string comma = first.out();
  EXPECT_NE(comma.find("\","), std::string::npos);
  RunFiles second(comma);
  const CommaToFixedResult r = run_comma_to_fixed(second.src, second.dst, layout, host);
  EXPECT_EQ(r.failure, LayoutEnd::Done);
  EXPECT_EQ(r.run.records, 500u);
  EXPECT_EQ(second.out(), source);
}

}  // namespace
}  // namespace textmill

namespace textmill {
namespace {

// Every byte value but the line's own terminator comes through unchanged.
TEST(FixedBytes, EveryByteValueIsCopied) {
  // CR would end the line and blank would be trimmed, so the other 254 byte values are kept.
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != ' ') bytes.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(fixed_line_to_record(bytes, {{1, 300, true}}), bytes);
  // The two leading blanks are trimmed. The 254 bytes are then left-justified in 300, which adds
  // 46 blanks.
  EXPECT_EQ(restructure_line("  " + bytes, {{300, Justify::Left, 1, 300}}),
            bytes + std::string(300 - bytes.size(), ' '));
  std::string plain = bytes;
  // Commas and quotes are removed so the whole run stays one bare field. Its 252 bytes are
  // right-justified in 260 after 8 blanks.
  std::erase_if(plain, [](char c) { return c == ',' || c == '"'; });
  EXPECT_EQ(
      comma_record_to_fixed(plain + ",x", nullptr, {{260, Justify::Right}, {1, Justify::Left}}),
      std::string(260 - plain.size(), ' ') + plain + "x");
}

}  // namespace
}  // namespace textmill
