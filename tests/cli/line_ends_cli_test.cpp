// textmill-cli --line-ends: each mode, the default on an LF file and its note on stderr.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::Outcome;
using test::run_cli;

// Two tab-separated lines ended by LF only; read as two lines, tab-to-comma gives kTwoRecords,
// with each field quoted and each record ended by CR LF.
const std::string kLf = "a\tb\nc\td\n";
const std::string kTwoRecords = "\"a\",\"b\"\r\n\"c\",\"d\"\r\n";
// This is what crlf mode gives on kLf. Each LF is data, so the whole input is one record whose
// fields b, c and d carry the line feeds.
const std::string kOneRecord = "\"a\",\"b\nc\",\"d\n\"\r\n";

// This is the exact stderr text when the default takes an LF-only source as lines. The source is
// the file's path, or standard input when it is read from -.
std::string note(const std::string& source) {
  return "textmill-cli: " + source +
         ": its lines end with a line feed only; each line feed is read as the end of a line "
         "(--line-ends=lf; --line-ends=crlf reads them as data).\n";
}

struct ModeCase {
  const char* name;
  std::vector<std::string> options;
  std::string input;
  std::string output;
  // When this is true, note() must appear on stderr; otherwise stderr must be empty.
  bool noted;
};

class CliLineEnds : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CliLineEnds, ReadsTheSourceAsTheModeSays) {
  const ModeCase& c = GetParam();
  test::TempDir dir;
  test::write_file(dir.file("in.txt"), c.input);
  // Each case runs twice, reading the file by path and then through standard input, and both must
  // give the same bytes. The destination - writes to standard output.
  for (const bool from_stdin : {false, true}) {
    std::vector<std::string> args{"tab-to-comma"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(from_stdin ? "-" : dir.file("in.txt"));
    args.push_back("-");
    const Outcome o = run_cli(args, dir, from_stdin ? dir.file("in.txt") : "/dev/null");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.output) << (from_stdin ? "stdin" : "file");
    EXPECT_EQ(o.err, c.noted ? note(from_stdin ? "standard input" : dir.file("in.txt")) : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CliLineEnds,
    ::testing::Values(
        ModeCase{"DefaultOnAnLfFile", {}, kLf, kTwoRecords, true},
        ModeCase{"AutoOnAnLfFile", {"--line-ends=auto"}, kLf, kTwoRecords, true},
        ModeCase{"Lf", {"--line-ends=lf"}, kLf, kTwoRecords, false},
        ModeCase{"CrlfKeepsTheOldBytes", {"--line-ends=crlf"}, kLf, kOneRecord, false},
        ModeCase{"AutoOnCrLf", {}, "a\tb\r\nc\td\r\n", kTwoRecords, false},
        // A CR in the first block: the program's rule, the LF stays data.
        ModeCase{"AutoOnMixed", {}, "a\tb\r\nc\nd", "\"a\",\"b\"\r\n\"c\nd\"\r\n", false},
        ModeCase{"LfOnMixed",
                 {"--line-ends=lf"},
                 "a\tb\r\nc\nd",
                 "\"a\",\"b\"\r\n\"c\"\r\n\"d\"\r\n",
                 false},
        ModeCase{"AutoOnEmpty", {}, "", "", false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// wrap reads lines and takes --line-ends. tab-to-comma refuses any mode other than auto, crlf or
// lf. split reads bytes and refuses the option outright. Both refusals are usage errors with
// status 2.
TEST(CliLineEnds, LineUtilitiesTakeItAndByteCommandsRefuseIt) {
  test::TempDir dir;
  test::write_file(dir.file("in.txt"), "one two\nthree\n");
  const Outcome wrap = run_cli(
      {"wrap", "--line-ends=lf", "--width", "4", dir.file("in.txt"), dir.file("out.txt")}, dir);
  EXPECT_EQ(wrap.status, 0) << wrap.err;
  // Width 4 breaks "one two" into "one " and "two". "three" is longer than the width but stays
  // whole, and every line ends with CR LF.
  EXPECT_EQ(test::read_file(dir.file("out.txt")), "one \r\ntwo\r\nthree\r\n");

  const Outcome bad = run_cli({"tab-to-comma", "--line-ends=cr", "-", "-"}, dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(
      bad.err,
      "textmill-cli: tab-to-comma: --line-ends takes auto, crlf or lf (--line-ends=lf)\n"
      "Usage: textmill-cli tab-to-comma [--append] [--force] SOURCE DEST   ('-' for standard input "
      "or output)\n"
      "For more, try 'textmill-cli tab-to-comma --help'.\n");
  const Outcome split = run_cli({"split", "--line-ends=lf", "--length", "3", "-", "-"}, dir);
  EXPECT_EQ(split.status, 2);
  EXPECT_TRUE(split.err.starts_with(
      "textmill-cli: split: --line-ends does not apply: this command reads bytes\nUsage: "))
      << split.err;
}

}  // namespace
}  // namespace textmill
