// textmill-cli as a user runs it: real processes, real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "framework/output_file.h"
#include "framework/program_values.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

using test::Outcome;
using test::run_cli;

TEST(CliTabToComma, ConvertsAndAppendsOnlyWhenAsked) {
  TempDir dir;
  const std::string src = dir.file("in.txt");
  const std::string dst = dir.file("out.txt");
  write_file(src, "a\tb\r\n\tc\r\nlast");
  Outcome first = run_cli({"tab-to-comma", src, dst}, dir);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const std::string once = "\"a\",\"b\"\r\n\"\",\"c\"\r\n\"last\"\r\n";
  EXPECT_EQ(read_file(dst), once);

  Outcome refused = run_cli({"tab-to-comma", src, dst}, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Destionation file is not empty.  OK to append to the file?"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(read_file(dst), once);

  Outcome appended = run_cli({"tab-to-comma", "--append", src, dst}, dir);
  EXPECT_EQ(appended.status, 0) << appended.err;
  EXPECT_EQ(read_file(dst), once + once);
}

TEST(CliTabToComma, EmptyDestinationNeedsNoAppend) {
  TempDir dir;
  write_file(dir.file("in"), "x");
  write_file(dir.file("out"), "");
  EXPECT_EQ(run_cli({"tab-to-comma", dir.file("in"), dir.file("out")}, dir).status, 0);
  EXPECT_EQ(read_file(dir.file("out")), "\"x\"\r\n");
}

TEST(CliTabToComma, StandardInputAndOutput) {
  TempDir dir;
  write_file(dir.file("in"), "1\t2\r3");
  Outcome o = run_cli({"tab-to-comma", "-", "-"}, dir, dir.file("in"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "\"1\",\"2\"\r\n\"3\"\r\n");
}

struct RefusalCase {
  const char* name;
  // Builds the files in `dir` and gives SOURCE and DEST.
  std::function<std::pair<std::string, std::string>(const TempDir&)> setup;
  std::string message;
};

class CliRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Each refusal prints the program's message, exits 1 and leaves the destination as it
// was (or missing).
TEST_P(CliRefusals, PrintTheMessageAndTouchNothing) {
  TempDir dir;
  auto [src, dst] = GetParam().setup(dir);
  const bool existed = std::filesystem::exists(dst);
  const std::string before = existed && std::filesystem::is_regular_file(dst) ? read_file(dst) : "";
  Outcome o = run_cli({"tab-to-comma", src, dst}, dir);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
  EXPECT_EQ(std::filesystem::exists(dst), existed);
  if (existed && std::filesystem::is_regular_file(dst) && dst != "/dev/full") {
    EXPECT_EQ(read_file(dst), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliRefusals,
    ::testing::Values(RefusalCase{"MissingSource",
                                  [](const TempDir& d) {
                                    return std::pair{d.file("missing.txt"), d.file("out.txt")};
                                  },
                                  "Invalid Source File."},
                      RefusalCase{"SourceIsADirectory",
                                  [](const TempDir& d) {
                                    return std::pair{d.path().string(), d.file("o")};
                                  },
                                  "Invalid Source File."},
                      RefusalCase{"DestinationIsADirectory",
                                  [](const TempDir& d) {
                                    write_file(d.file("in"), "x");
                                    std::filesystem::create_directory(d.file("sub"));
                                    return std::pair{d.file("in"), d.file("sub")};
                                  },
                                  "Invalid Destination File."},
                      RefusalCase{"DestinationInMissingFolder",
                                  [](const TempDir& d) {
                                    write_file(d.file("in"), "x");
                                    return std::pair{d.file("in"), d.file("nope/out.txt")};
                                  },
                                  "Invalid Destination File."},
                      RefusalCase{
                          "SameNameOtherCase",
                          [](const TempDir& d) {
                            write_file(d.file("in.txt"), "x");
                            return std::pair{d.file("in.txt"), " " + d.file("IN.TXT") + " "};
                          },
                          "Destination and Source files must have different names."},
                      RefusalCase{"SameFileThroughALink",
                                  [](const TempDir& d) {
                                    write_file(d.file("in.txt"), "x\r\n");
                                    std::filesystem::create_symlink(d.file("in.txt"),
                                                                    d.file("link.txt"));
                                    return std::pair{d.file("in.txt"), d.file("link.txt")};
                                  },
                                  "Destination and Source files must have different names."},
                      RefusalCase{"FullDisk",
                                  [](const TempDir& d) {
                                    write_file(d.file("in"), "a\tb\r\n");
                                    return std::pair{d.file("in"), std::string("/dev/full")};
                                  },
                                  "No space left on device"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Each delimited command on a small input read from standard input, written to
// standard output.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;  // command and options, before SOURCE DEST
  std::string input;
  std::string output;
};

class CliCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CliCommands, ConvertStandardInput) {
  TempDir dir;
  write_file(dir.file("in"), GetParam().input);
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"-", "-"});
  Outcome o = run_cli(args, dir, dir.file("in"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Delimited, CliCommands,
    ::testing::Values(
        CommandCase{"MiscPipe",
                    {"misc-to-comma", "--delimiter", "|"},
                    "a|b|\r\n\r\nc",
                    "\"a\",\"b\",\"\"\r\n\"\"\r\n\"c\"\r\n"},
        // The word Tab is the tab character; a value may begin with a dash.
        CommandCase{"MiscTabWord",
                    {"misc-to-comma", "--delimiter", "Tab"},
                    "a\tb\ttab",
                    "\"a\",\"b\",\"tab\"\r\n"},
        CommandCase{"MiscDash",
                    {"misc-to-comma", "--delimiter", "--"},
                    "a--b---c",
                    "\"a\",\"b\",\"-c\"\r\n"},
        CommandCase{
            "Vertical", {"comma-to-vertical"}, " a,,\"b, c\" \r\n   \r\n", "a\r\n\r\nb, c\r\n\r\n"},
        CommandCase{"VerticalCompress",
                    {"comma-to-vertical", "--compress"},
                    "a,,c\r\n,,\r\n",
                    "a\r\nc\r\n\r\n"},
        CommandCase{"VerticalBack",
                    {"vertical-to-comma"},
                    "\r\na\r\nb\r\n\r\n\r\nc",
                    "\"a\",\"b\"\r\n\"c\"\r\n"},
        CommandCase{"Html",
                    {"html-table"},
                    "a,\"b\r\nc\",<&>\r\n",
                    "<TR>\r\n\t<TD>a</TD><TD>b\r\nc</TD><TD><&></TD>\r\n</TR>\r\n"},
        CommandCase{"CombineTwo",
                    {"combine-records", "--records", "2"},
                    "a\r\nb\r\nc\r\nd\r\ne",
                    "a,b\r\nc,d\r\ne\r\n"},
        CommandCase{"CombineEmpty", {"combine-records", "--records", "3"}, "", "\r\n"},
        // The number at the start of the text, as the window reads its box.
        CommandCase{"CombineNumberAtTheStart",
                    {"combine-records", "--records", "2abc"},
                    "a\r\nb\r\nc",
                    "a,b\r\nc\r\n"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Where a command's own texts and checks differ from the standard ones.
TEST(CliDelimited, OwnMessagesAndRefusals) {
  TempDir dir;
  write_file(dir.file("in"), "a,b\r\n");
  write_file(dir.file("full"), "kept\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"comma-to-vertical", dir.file("in"), dir.file("full")},
       1,
       dir.file("full") + " is not empty.  OK to append? "},
      {{"combine-records", "--records", "2", dir.file("missing"), dir.file("new")},
       1,
       "Invalid Source File (" + dir.file("missing") + ": No such file or directory)\n"},
      {{"combine-records", "--records", "0", dir.file("in"), dir.file("new")},
       1,
       "Please specify the Number of Records: a whole number of 1 or more."},
      {{"combine-records", "--records", "two", dir.file("in"), dir.file("new")},
       1,
       "Please specify the Number of Records: a whole number of 1 or more."},
      {{"combine-records", dir.file("in"), dir.file("new")}, 2, "--records is required"},
      {{"misc-to-comma", "--delimiter", "", dir.file("in"), dir.file("new")},
       1,
       "Please specify the delimiter character(s)."},
      {{"misc-to-comma", dir.file("in"), dir.file("new")}, 2, "--delimiter is required"},
      {{"misc-to-comma", dir.file("in"), dir.file("new"), "--delimiter"}, 2, "needs a value"},
      {{"html-table", dir.file("in"), " " + dir.file("IN") + " "},
       1,
       "Destination and Source files must have different names."},
  };
  for (const Case& c : cases) {
    Outcome o = run_cli(c.args, dir);
    EXPECT_EQ(o.status, c.status) << c.args[0] << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args[0] << ": " << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("new"))) << c.args[0];
    EXPECT_EQ(read_file(dir.file("full")), "kept\r\n");
  }
}

// Combine Records ends at its first failing write and says why.
TEST(CliDelimited, CombineRecordsReportsAFullDisk) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "line\r\n";
  write_file(dir.file("in"), lines);
  Outcome o = run_cli({"combine-records", "--records", "2", dir.file("in"), "/dev/full"}, dir);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
}

TEST(CliUsage, HelpAndWrongCommandLines) {
  TempDir dir;
  Outcome help = run_cli({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("tab-to-comma"), std::string::npos);
  // Scripts read the stop statuses here (and in the man page made from it).
  EXPECT_NE(help.out.find("130 stopped by Ctrl-C (SIGINT), 143 by SIGTERM, 129 by SIGHUP"),
            std::string::npos);
  Outcome cmd_help = run_cli({"tab-to-comma", "--help"}, dir);
  EXPECT_EQ(cmd_help.status, 0);
  EXPECT_NE(cmd_help.out.find("SOURCE DEST"), std::string::npos);
  EXPECT_EQ(run_cli({}, dir).status, 2);
  EXPECT_EQ(run_cli({"no-such-command"}, dir).status, 2);
  EXPECT_EQ(run_cli({"tab-to-comma", "only-one"}, dir).status, 2);
  EXPECT_EQ(run_cli({"tab-to-comma", "--bogus", "a", "b"}, dir).status, 2);
}

// Ctrl-C while the CLI waits on a pipe ends the run; the records converted so far are
// kept, whole, and the message counts them.
TEST(CliTabToComma, InterruptKeepsTheRecordsSoFar) {
  TempDir dir;
  const std::string out = dir.file("out");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = test::spawn_program({"tab-to-comma", "-", out}, dir, "", fds[0]);
  ::close(fds[0]);
  // More than one output buffer holds, so records reach the file while the pipe stays
  // open; the write end is kept open, so the CLI then waits for more.
  std::string lines;
  std::string want;
  for (int i = 0; want.size() < OutputFile::kDefaultBuffer * 3 / 2; ++i) {
    lines += "r" + std::to_string(i) + "\tx\r\n";
    want += "\"r" + std::to_string(i) + "\",\"x\"\r\n";
  }
  for (std::size_t at = 0; at < lines.size();) {
    const ssize_t n = ::write(fds[1], lines.data() + at, lines.size() - at);
    ASSERT_GT(n, 0);
    at += static_cast<std::size_t>(n);
  }
  // Records on disk: the run is under way and past its signal handlers.
  std::error_code ec;
  for (int i = 0; i < 3000 && std::filesystem::file_size(out, ec) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::uintmax_t seen = std::filesystem::file_size(out, ec);
  ASSERT_GT(seen, 0u) << "no record reached the file";
  kill(pid, SIGINT);
  const Outcome o = test::wait_program(pid, dir);
  ::close(fds[1]);
  EXPECT_EQ(o.status, 130);
  const std::string got = read_file(out);
  EXPECT_GE(got.size(), seen);
  ASSERT_TRUE(want.starts_with(got) && got.ends_with("\r\n")) << "not whole records";
  const auto records = std::count(got.begin(), got.end(), '\n');
  EXPECT_EQ(o.err, "textmill-cli: Stopped after " + std::to_string(records) +
                       " records; they are kept.\n");
}

// A quoted field still open at the end of the source: every method that splits records
// says so, naming the line it opened on, with exit status 1; what was written stays.
TEST(CliDelimited, AQuotedFieldOpenAtTheEndIsReported) {
  const struct {
    std::vector<std::string> command;
    std::string output;
    std::string message;
  } cases[] = {
      {{"html-table"},
       "<TR>\r\n\t<TD>x</TD>\r\n</TR>\r\n<TR>\r\n\t<TD>a</TD><TD>b\r\nc</TD>\r\n</TR>\r\n",
       "The quoted field opened on source line 2 is still open at the end of the file: the rest "
       "of the file went into that record.\n"},
      {{"comma-to-vertical"},
       "x\r\n\r\na\r\nb\r\nc\r\n\r\n",
       "The quoted field opened on source line 2 is still open at the end of the file: the rest "
       "of the file went into that record.\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("in"), "x\r\na,\"b\r\nc");
    std::vector<std::string> args = c.command;
    args.insert(args.end(), {dir.file("in"), dir.file("out")});
    const Outcome o = run_cli(args, dir);
    EXPECT_EQ(o.status, 1) << c.command[0];
    EXPECT_EQ(o.err, "textmill-cli: " + c.message) << c.command[0];
    EXPECT_EQ(read_file(dir.file("out")), c.output) << c.command[0];
    // Closed before the end: nothing to say.
    write_file(dir.file("in"), "x\r\na,\"b\r\nc\"");
    std::filesystem::remove(dir.file("out"));
    EXPECT_EQ(run_cli(args, dir).status, 0) << c.command[0];
  }
}

// A read that fails inside a quoted field that goes on over lines is reported as the
// read failure, not as a field left open. (A socket whose peer closed with data of
// ours unread reads what was sent, then fails with ECONNRESET.)
TEST(CliDelimited, AReadFailureInsideAJoinedFieldIsAReadFailure) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"html-table"}, std::vector<std::string>{"comma-to-vertical"},
        std::vector<std::string>{"reformat", "--spec", "/dev/null"}}) {
    TempDir dir;
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    ASSERT_EQ(::write(sv[1], "x", 1), 1);  // left unread in sv[0]
    const std::string data = "a,b\r\nc,\"d\r\ne";
    ASSERT_EQ(::write(sv[0], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(sv[0]);
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-", dir.file("out")});
    const pid_t pid = test::spawn_program(args, dir, "", sv[1]);
    ::close(sv[1]);
    const Outcome o = test::wait_program(pid, dir);
    EXPECT_EQ(o.status, 1) << command[0];
    // The line runs report it at; reformat's run reports its own text.
    EXPECT_EQ(o.err, command[0] == "reformat"
                         ? "textmill-cli: standard input: Connection reset by peer\n"
                         : "textmill-cli: standard input: Connection reset by peer (line 1)\n")
        << command[0];
  }
}

// `path` holds `pieces` one after the other, each a literal block repeated so many
// times; read a block at a time, so the expected bytes are never built whole.
::testing::AssertionResult file_holds(
    const std::string& path, const std::vector<std::pair<std::string, std::size_t>>& pieces) {
  std::ifstream in(path, std::ios::binary);
  std::string got;
  std::uint64_t at = 0;
  for (const auto& [block, times] : pieces) {
    got.resize(block.size());
    for (std::size_t i = 0; i < times; ++i) {
      if (!in.read(got.data(), static_cast<std::streamsize>(got.size())) || got != block) {
        return ::testing::AssertionFailure() << "differs in the block at byte " << at;
      }
      at += block.size();
    }
  }
  if (in.peek() != std::char_traits<char>::eof()) {
    return ::testing::AssertionFailure() << "more than the " << at << " bytes expected";
  }
  return ::testing::AssertionSuccess();
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string s;
  s.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += unit;
  return s;
}

// Large inputs: one 100 MB line (a 50 MB field, then many short ones) and a million
// empty lines both convert exactly.
TEST(CliTabToComma, HugeLineAndManyEmptyLines) {
  TempDir dir;
  {
    constexpr std::size_t kBlocks = 800;    // of 64 KB: the long field
    constexpr std::size_t kGroups = 12800;  // of 1024 short fields
    const std::string xs(std::size_t{64} << 10, 'x');
    const std::string shorts = repeated("abc\t", 1024);
    std::string big;
    big.reserve(kBlocks * xs.size() + 1 + kGroups * shorts.size());
    for (std::size_t i = 0; i < kBlocks; ++i) big += xs;
    big += '\t';
    for (std::size_t i = 0; i < kGroups; ++i) big += shorts;
    write_file(dir.file("big"), big);
    big = std::string();
    Outcome o = run_cli({"tab-to-comma", dir.file("big"), dir.file("big.out")}, dir);
    ASSERT_EQ(o.status, 0) << o.err;
    // The last tab ends the line's last field and adds no empty one.
    EXPECT_TRUE(file_holds(
        dir.file("big.out"),
        {{"\"", 1}, {xs, kBlocks}, {"\"", 1}, {repeated(",\"abc\"", 1024), kGroups}, {"\r\n", 1}}));
  }
  std::string empties;
  for (int i = 0; i < 1'000'000; ++i) empties += "\r\n";
  write_file(dir.file("empty"), empties);
  Outcome o = run_cli({"tab-to-comma", dir.file("empty"), dir.file("empty.out")}, dir);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(file_holds(dir.file("empty.out"), {{"\r\n", 1'000'000}}));
}

// Every option that takes a value takes it after '=' as well as in the next argument,
// in the commands' one parser, in reformat's and in the options main takes out itself.
TEST(CliOptions, AValueAfterAnEqualsSignIsTheSameAsTheNextArgument) {
  TempDir dir;
  write_file(dir.file("in"), "a|b\r\nc|d\r\n");
  write_file(dir.file("lf"), "a\tb\nc\n");
  write_file(dir.file("long"), "123456\r\n");
  const struct {
    std::vector<std::string> separate, joined;
    std::string source;
    int status;
  } cases[] = {
      {{"misc-to-comma", "--delimiter", "|"}, {"misc-to-comma", "--delimiter=|"}, "in", 0},
      {{"combine-records", "--records", "2"}, {"combine-records", "--records=2"}, "in", 0},
      // '=' with nothing after it is an empty value, as '' is.
      {{"substitute", "--from", "|", "--to", ""}, {"substitute", "--from=|", "--to="}, "in", 0},
      {{"tab-to-comma", "--line-ends", "lf"}, {"tab-to-comma", "--line-ends=lf"}, "lf", 0},
      {{"tab-to-comma", "--max-record-size", "5"},
       {"tab-to-comma", "--max-record-size=5"},
       "long",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joined.back());
    std::filesystem::remove(dir.file("a"));
    std::filesystem::remove(dir.file("b"));
    std::vector<std::string> separate = c.separate;
    separate.push_back(dir.file(c.source));
    separate.push_back(dir.file("a"));
    std::vector<std::string> joined = c.joined;
    joined.push_back(dir.file(c.source));
    joined.push_back(dir.file("b"));
    const Outcome one = run_cli(separate, dir);
    const Outcome other = run_cli(joined, dir);
    EXPECT_EQ(one.status, c.status) << one.err;
    EXPECT_EQ(other.status, c.status) << other.err;
    EXPECT_EQ(one.err, other.err);
    EXPECT_EQ(read_file(dir.file("a")), read_file(dir.file("b")));
    if (c.status == 0) {
      EXPECT_NE(read_file(dir.file("a")), "");
    }
  }
  // A flag takes no value; an unknown option is named without its value.
  const Outcome flag =
      run_cli({"tab-to-comma", "--append=yes", dir.file("in"), dir.file("c")}, dir);
  EXPECT_EQ(flag.status, 2);
  EXPECT_TRUE(flag.err.starts_with("textmill-cli: tab-to-comma: '--append' takes no value\n"))
      << flag.err;
  const Outcome reformat =
      run_cli({"reformat", "--spec=x.asc", "--colour=red", dir.file("in"), dir.file("c")}, dir);
  EXPECT_EQ(reformat.status, 2);
  EXPECT_TRUE(reformat.err.starts_with("textmill-cli: reformat: unknown option '--colour'\n"))
      << reformat.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("c")));
}

// After "--" every argument is a file name, one that looks like an option included.
TEST(CliOptions, DoubleDashEndsTheOptions) {
  TempDir dir;
  const std::filesystem::path folder = std::filesystem::path(dir.file("x")).parent_path();
  write_file(dir.file("--help"), "a\tb\r\n");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const Outcome tab = run_cli({"tab-to-comma", "--", "--help", "--append"}, dir);
  const Outcome split = run_cli({"split", "--length=2", "--", "--help", "-x"}, dir);
  const Outcome reformat = run_cli({"reformat", "--spec", "no.asc", "--", "--help", "-o"}, dir);
  std::filesystem::current_path(was);
  EXPECT_EQ(tab.status, 0) << tab.err;
  EXPECT_EQ(read_file(dir.file("--append")), "\"a\",\"b\"\r\n");
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(read_file(dir.file("-x")), "a\t\r\nb\r\r\n\n\r\n");
  // Past the options: reformat reads its source, then fails on the missing spec file.
  EXPECT_EQ(reformat.status, 1);
  EXPECT_TRUE(reformat.err.starts_with("textmill-cli: Cannot read the spec file no.asc"))
      << reformat.err;
}

TEST(CliOptions, VersionNamesTheProgramItsReleaseAndTheBuild) {
  TempDir dir;
  const Outcome o = run_cli({"--version"}, dir);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, std::string("textmill-cli (Textmill) ") + TEXTMILL_VERSION + "\n" +
                       std::string(kApplicationTitle) + " " + std::string(kReleaseDate) + "\n");
}

// What a script sees for each kind of end: the exit status, and every stderr line with
// the program's prefix, its own text, and the file and the system's reason.
TEST(CliMessages, EachFailureSaysWhatWhereAndWhyWithItsStatus) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a\tb\r\nc\r\n");
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    int signal;  // sent while the run waits for the FIFO's writer
    int status;
    std::string err;
  } cases[] = {
      {{"tab-to-comma", dir.file("in.txt"), dir.file("ok.txt")}, 0, 0, ""},
      {{"tab-to-comma", dir.file("missing.txt"), dir.file("o1")},
       0,
       1,
       "textmill-cli: Invalid Source File. (" + dir.file("missing.txt") +
           ": No such file or directory)\n"},
      {{"tab-to-comma", dir.file("in.txt"), dir.file("nowhere/o2")},
       0,
       1,
       "textmill-cli: Invalid Destination File. (" + dir.file("nowhere/o2") +
           ": No such file or directory)\n"},
      // A read failure inside the run names the line it was reading.
      {{"tab-to-comma", "/proc/self/mem", dir.file("o3")},
       0,
       1,
       "textmill-cli: /proc/self/mem: Input/output error (line 1)\n"},
      {{"tab-to-comma", dir.file("in.txt"), "/dev/full"},
       0,
       1,
       "textmill-cli: /dev/full: No space left on device\n"
       "Some records could not be written and are missing from the destination file.\n"},
      {{"misc-to-comma", "--delimiter=,", "--bogus=1", dir.file("in.txt"), dir.file("o4")},
       0,
       2,
       "textmill-cli: misc-to-comma: unknown option '--bogus'\n"
       "Usage: textmill-cli misc-to-comma --delimiter TEXT [--append] [--force] SOURCE DEST   "
       "(TEXT 'Tab' "
       "is the tab character)\n"
       "For more, try 'textmill-cli misc-to-comma --help'.\n"},
      {{"combine-records", dir.file("in.txt"), dir.file("o5"), "--records"},
       0,
       2,
       "textmill-cli: combine-records: '--records' needs a value\n"
       "Usage: textmill-cli combine-records --records N [--append] [--force] SOURCE DEST\n"
       "For more, try 'textmill-cli combine-records --help'.\n"},
      {{"tab-to-comma", fifo, dir.file("o6")},
       SIGINT,
       130,
       "textmill-cli: Stopped before the source was opened; nothing written.\n"},
      {{"tab-to-comma", fifo, dir.file("o7")},
       SIGTERM,
       143,
       "textmill-cli: Stopped before the source was opened; nothing written.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    Outcome o;
    if (c.signal == 0) {
      o = run_cli(c.args, dir);
    } else {
      const pid_t pid = test::spawn_program(c.args, dir);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(pid, c.signal);
      o = test::wait_program(pid, dir);
    }
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
  }
  EXPECT_EQ(read_file(dir.file("ok.txt")), "\"a\",\"b\"\r\n\"c\"\r\n");
  for (const char* name : {"o1", "o4", "o5", "o6", "o7"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  }
}

// The files in `dir` other than the run's captured output: a --force run leaves no
// temporary file behind.
std::vector<std::string> files_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(dir.file("x")).parent_path())) {
    const std::string name = e.path().filename().string();
    if (name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// --force replaces DEST only with the output of a run that completed; a failed or
// stopped run leaves the old DEST as it was, and nothing beside it.
TEST(CliForce, ReplacesDestOnlyWhenTheRunCompletes) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a,b\r\nc\r\n");
  write_file(dir.file("spec.txt"), "2,L\r\n2,L\r\n");
  write_file(dir.file("spec.asc"), "1  a\t\t\r\n");
  const std::string old = "old\r\n";
  const struct {
    std::vector<std::string> command;
    std::string output;
  } cases[] = {
      {{"tab-to-comma"}, "\"a,b\"\r\n\"c\"\r\n"},
      {{"comma-to-fixed", "--spec", dir.file("spec.txt")}, "a b \r\nc \r\n"},
      {{"split", "--length=3"}, "a,b\r\n\r\nc\r\n\r\n\r\n"},
      {{"wrap", "--width", "2"}, "a,b\r\nc\r\n"},
      {{"substitute", "--from", ",", "--to", ";"}, "a;b\r\nc\r\n"},
      {{"reformat", "--spec", dir.file("spec.asc")}, "\"a\",\"b\"\r\n\"c\",\"\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command[0]);
    write_file(dir.file("dest.txt"), old);
    std::filesystem::permissions(dir.file("dest.txt"), std::filesystem::perms(0640));
    auto args = [&](const std::string& source) {
      std::vector<std::string> a = c.command;
      a.push_back("--force");
      a.push_back(source);
      a.push_back(dir.file("dest.txt"));
      return a;
    };
    // A read failure: the old DEST stays.
    const Outcome failed = run_cli(args("/proc/self/mem"), dir);
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(read_file(dir.file("dest.txt")), old);
    // A stop while the run waits for more of its source: the old DEST stays.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = test::spawn_program(args("-"), dir, "", fds[0]);
    ::close(fds[0]);
    ASSERT_EQ(::write(fds[1], "x\r\n", 3), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGINT);
    const Outcome stopped = test::wait_program(pid, dir);
    ::close(fds[1]);
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_TRUE(stopped.err.starts_with("textmill-cli: Stopped after ")) << stopped.err;
    EXPECT_TRUE(stopped.err.ends_with(" records; " + dir.file("dest.txt") + " was not replaced.\n"))
        << stopped.err;
    EXPECT_EQ(read_file(dir.file("dest.txt")), old);
    // A completed run replaces it, keeping its permissions.
    const Outcome done = run_cli(args(dir.file("in.txt")), dir);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(read_file(dir.file("dest.txt")), c.output);
    EXPECT_EQ(std::filesystem::status(dir.file("dest.txt")).permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(files_in(dir),
              (std::vector<std::string>{"dest.txt", "in.txt", "spec.asc", "spec.txt"}));
  }
}

// --force with --append is a usage error; combine-files, which only ever appends,
// refuses --force by name. Nothing is written either way.
TEST(CliForce, RefusedWithAppendAndByCombineFiles) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a\r\n");
  write_file(dir.file("dest.txt"), "old\r\n");
  const std::string in = dir.file("in.txt");
  const std::string dest = dir.file("dest.txt");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"html-table", "--force", "--append", in, dest},
       "textmill-cli: html-table: --force and --append cannot be given together\n"
       "Usage: textmill-cli html-table [--append] [--force] SOURCE DEST\n"
       "For more, try 'textmill-cli html-table --help'.\n"},
      {{"reformat", "--append", "--spec", "x.asc", "--force", in, dest},
       "textmill-cli: reformat: --force and --append cannot be given together\n"
       "Usage: textmill-cli reformat --spec FILE.asc [--append] [--force] SOURCE [DEST]   "
       "(without DEST: TEMP.TXT in the work folder; '-' for standard input or output)\n"
       "For more, try 'textmill-cli reformat --help'.\n"},
      {{"combine-files", "--force", "--into", dest, in},
       "textmill-cli: combine-files: --force does not apply: combine-files only appends "
       "(--append adds to an existing target; delete it first to start afresh)\n"
       "Usage: textmill-cli combine-files [--into FILE] [--append] FILE...   (an existing "
       "target needs --append; '-' standard input)\n"
       "For more, try 'textmill-cli combine-files --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome o = run_cli(c.args, dir);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(read_file(dest), "old\r\n");
  }
}

}  // namespace
}  // namespace textmill
