// textmill-cli's progress line and summary: on a terminal, with --progress, never
// otherwise, and silenced by --quiet.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::Outcome;
using test::run_cli;

// Runs textmill-cli with its standard error on a pseudo-terminal; what the terminal
// received (the line discipline turns each LF into CR LF).
Outcome run_on_terminal(const std::vector<std::string>& args) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::close(master);
    std::vector<char*> argv;
    std::string program = TEXTMILL_CLI;
    argv.push_back(program.data());
    std::vector<std::string> words = args;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(slave);
  Outcome o;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      o.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child closed its side
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return o;
}

const std::string kSource = "a\tb\r\nc\td\r\n";
const std::string kDest = "\"a\",\"b\"\r\n\"c\",\"d\"\r\n";
const std::string kErase = "\r\033[K";

struct DisplayCase {
  const char* name;
  bool terminal;
  std::vector<std::string> options;
  bool display;
  bool summary;
};

class CliProgress : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CliProgress, ShowsTheLineOnlyWhereAsked) {
  const DisplayCase& c = GetParam();
  test::TempDir dir;
  test::write_file(dir.file("in"), kSource);
  std::vector<std::string> args = {"tab-to-comma"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back(dir.file("in"));
  args.push_back(dir.file("out"));
  const Outcome o = c.terminal ? run_on_terminal(args) : run_cli(args, dir);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(test::read_file(dir.file("out")), kDest);
  if (!c.display) {
    EXPECT_EQ(o.err, "");
    return;
  }
  // Drawn at the first record, then erased; the summary (if any) after the erasure.
  EXPECT_EQ(o.err.rfind("\r1 records, ", 0), 0u) << o.err;
  const std::size_t erased = o.err.find(kErase);
  ASSERT_NE(erased, std::string::npos) << o.err;
  const std::string after = o.err.substr(erased + kErase.size());
  if (c.summary) {
    EXPECT_EQ(after.rfind("textmill-cli: 2 records in ", 0), 0u) << o.err;
    EXPECT_EQ(after.substr(after.size() - 4), " s\r\n") << o.err;
  } else {
    EXPECT_EQ(after, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliProgress,
    ::testing::Values(DisplayCase{"Terminal", true, {}, true, true},
                      DisplayCase{"TerminalQuiet", true, {"--quiet"}, false, false},
                      DisplayCase{"Pipe", false, {}, false, false},
                      DisplayCase{"PipeForced", false, {"--progress"}, true, false},
                      DisplayCase{
                          "QuietBeatsProgress", true, {"--progress", "--quiet"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every command draws the same line on a terminal, with what it counts (records
// written; combine-files: files appended) and how much of its source it has read, then
// erases it and ends with the summary. Not on a pipe.
struct CommandCase {
  const char* name;
  std::vector<std::string> command;  // "SPEC" stands for the spec file written for it
  std::string spec;
  std::string unit;     // what it counts
  std::string summary;  // the summary, before the time
};

// `err` begins with a drawing "\rN UNIT, N B read, N%, ... B/s\033[K".
bool first_drawing(std::string_view err, const std::string& unit) {
  auto take = [&err](std::string_view text) {
    if (!err.starts_with(text)) return false;
    err.remove_prefix(text.size());
    return true;
  };
  auto number = [&err] {
    const std::size_t digits = std::min(err.find_first_not_of("0123456789"), err.size());
    err.remove_prefix(digits);
    return digits > 0;
  };
  if (!take("\r") || !number() || !take(" " + unit + ", ") || !number() || !take(" B read, ") ||
      !number() || !take("%, ")) {
    return false;
  }
  const std::size_t end = err.find("\033[K");
  return end != std::string_view::npos && err.substr(0, end).ends_with("B/s");
}

class CliProgressCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CliProgressCommands, DrawsErasesAndSums) {
  const CommandCase& c = GetParam();
  test::TempDir dir;
  // 10 bytes: percent and the rest of the line are known from the first drawing on.
  test::write_file(dir.file("in"), "a,b\r\nc,d\r\n");
  test::write_file(dir.file("spec"), c.spec);
  std::vector<std::string> args;
  for (const std::string& a : c.command) args.push_back(a == "SPEC" ? dir.file("spec") : a);
  const bool into = c.command[0] == "combine-files";
  if (into) args.push_back("--into");
  for (const char* out : {"out-terminal", "out-pipe"}) {
    std::vector<std::string> run = args;
    if (into) {
      run.push_back(dir.file(out));
      run.push_back(dir.file("in"));
    } else {
      run.push_back(dir.file("in"));
      run.push_back(dir.file(out));
    }
    const bool terminal = std::string_view(out) == "out-terminal";
    const Outcome o = terminal ? run_on_terminal(run) : run_cli(run, dir);
    ASSERT_EQ(o.status, 0) << o.err;
    if (!terminal) {
      EXPECT_EQ(o.err, "");
      continue;
    }
    // Drawn at once (what the first block gave); the source's size is known.
    EXPECT_TRUE(first_drawing(o.err, c.unit)) << o.err;
    const std::size_t erased = o.err.rfind(kErase);
    ASSERT_NE(erased, std::string::npos) << o.err;
    const std::string after = o.err.substr(erased + kErase.size());
    EXPECT_EQ(after.rfind(c.summary + " in ", 0), 0u) << o.err;
    EXPECT_TRUE(after.ends_with(" s\r\n")) << o.err;
  }
  EXPECT_EQ(test::read_file(dir.file("out-terminal")), test::read_file(dir.file("out-pipe")));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliProgressCommands,
    ::testing::Values(
        CommandCase{"TabToComma", {"tab-to-comma"}, "", "records", "textmill-cli: 2 records"},
        CommandCase{"MiscToComma",
                    {"misc-to-comma", "--delimiter", ","},
                    "",
                    "records",
                    "textmill-cli: 2 records"},
        CommandCase{
            "CommaToVertical", {"comma-to-vertical"}, "", "records", "textmill-cli: 2 records"},
        CommandCase{
            "VerticalToComma", {"vertical-to-comma"}, "", "records", "textmill-cli: 1 records"},
        CommandCase{"HtmlTable", {"html-table"}, "", "records", "textmill-cli: 2 records"},
        CommandCase{"CombineRecords",
                    {"combine-records", "--records", "2"},
                    "",
                    "records",
                    "textmill-cli: 1 records"},
        CommandCase{"FixedToComma",
                    {"fixed-to-comma", "--spec", "SPEC"},
                    "1,3\r\n",
                    "records",
                    "textmill-cli: 2 records"},
        CommandCase{"CommaToFixed",
                    {"comma-to-fixed", "--spec", "SPEC"},
                    "2,L\r\n2,R\r\n",
                    "records",
                    "textmill-cli: 2 records"},
        CommandCase{"FixedRestructure",
                    {"fixed-restructure", "--spec", "SPEC"},
                    "3,R|1,3\r\n",
                    "records",
                    "textmill-cli: 2 records"},
        CommandCase{"Reformat",
                    {"reformat", "--spec", "SPEC"},
                    "1  a\t\t\r\n",
                    "records",
                    "textmill-cli: 2 records"},
        CommandCase{"CombineFiles", {"combine-files"}, "", "files", "textmill-cli: 1 files"},
        CommandCase{"Split", {"split", "--length", "4"}, "", "records", "textmill-cli: 3 records"},
        CommandCase{"Wrap", {"wrap", "--width", "2"}, "", "records", "textmill-cli: 2 records"},
        CommandCase{"Substitute",
                    {"substitute", "--from", ",", "--to", ";"},
                    "",
                    "records",
                    "textmill-cli: 2 records"}),
    [](const auto& info) { return std::string(info.param.name); });

// --quiet also silences the note on an LF source; an error still shows.
TEST(CliProgressQuiet, SilencesNotesNotErrors) {
  test::TempDir dir;
  test::write_file(dir.file("in"), "a\tb\n");
  const Outcome lf = run_cli({"tab-to-comma", "--quiet", dir.file("in"), dir.file("out")}, dir);
  EXPECT_EQ(lf.status, 0);
  EXPECT_EQ(lf.err, "");
  const Outcome missing =
      run_cli({"tab-to-comma", "--quiet", dir.file("none"), dir.file("out2")}, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err, "");
}

}  // namespace
}  // namespace textmill
