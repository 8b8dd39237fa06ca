// textmill-cli's file utilities as a user runs them: real processes, real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::write_file;

using test::Outcome;

// textmill-cli (or `program`) with `args`, standard input from `input`.
Outcome cli(const test::TempDir& dir, const std::vector<std::string>& args,
            const std::string& input = "/dev/null", const std::string& program = TEXTMILL_CLI) {
  // Standard output and error land in files in dir, which run_cli reads back.
  return test::run_cli(args, dir, input, program);
}

// Exit status 1 marks a refused or failed run with a message on standard error, 2 a malformed
// command line.
TEST(UtilitiesCli, SplitCutsBytesAndRefusesAnExistingDestination) {
  test::TempDir dir;
  write_file(dir.file("in"), "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(cli(dir, {"split", "--length", "10", dir.file("in"), dir.file("out")}).status, 0);
  EXPECT_EQ(read_file(dir.file("out")), "abcdefghij\r\nklmnopqrst\r\nuvwxy\r\n");

  write_file(dir.file("empty"), "");
  // A destination that already exists is refused even when it is empty, and is left untouched.
  const Outcome again = cli(dir, {"split", "--length", "10", dir.file("in"), dir.file("empty")});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(
      again.err,
      "textmill-cli: Destination File is NOT empty.  Please delete destination file first.\n");
  EXPECT_EQ(read_file(dir.file("empty")), "");

  const Outcome zero = cli(dir, {"split", "--length", "0", dir.file("in"), dir.file("z")});
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "textmill-cli: The record length must be at least 1 character.\n");
  // Here "1x" is a usage error, though record_length_of alone reads 12 from "12ab"; a missing
  // --length is one as well.
  EXPECT_EQ(cli(dir, {"split", "--length", "1x", dir.file("in"), dir.file("z")}).status, 2);
  EXPECT_EQ(cli(dir, {"split", dir.file("in"), dir.file("z")}).status, 2);
  // None of the refused runs above creates the destination.
  EXPECT_FALSE(std::filesystem::exists(dir.file("z")));

  const Outcome missing = cli(dir, {"split", "--length", "3", dir.file("nope"), dir.file("z")});
  EXPECT_EQ(missing.status, 1);
  // The source is named with the system's text for ENOENT, and the destination is not created.
  EXPECT_EQ(missing.err, "textmill-cli: " + dir.file("nope") + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("z")));

  // Standard input to standard output.
  const Outcome piped = cli(dir, {"split", "--length", "7", "-", "-"}, dir.file("in"));
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "abcdefg\r\nhijklmn\r\nopqrstu\r\nvwxy\r\n");
}

TEST(UtilitiesCli, WrapReadsTheWidthAsTheWindowDoes) {
  test::TempDir dir;
  write_file(dir.file("in"), "hello world foo\r\n");
  EXPECT_EQ(cli(dir, {"wrap", "--width", "11", dir.file("in"), dir.file("out")}).status, 0);
  EXPECT_EQ(read_file(dir.file("out")), "hello \r\nworld foo\r\n");
  // Zero, negative, non-numeric and empty widths all give the same message and status 1, not the
  // usage status 2.
  for (const char* width : {"0", "-5", "abc", ""}) {
    SCOPED_TRACE(width);
    const Outcome o = cli(dir, {"wrap", "--width", width, dir.file("in"), dir.file("z")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "textmill-cli: Please specify number of characters per line.\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("z")));
  // IN does not exist and differs from the source name only in letter case, yet is refused as the
  // same name.
  const Outcome same = cli(dir, {"wrap", "--width", "5", dir.file("in"), dir.file("IN")});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "textmill-cli: Please use different name for destination file.\n");
}

// The outputs follow the Substituter rules: "abbb" with ab to a gives "a" because each replacement
// is searched again, a to aa replaces each a once, and an empty --to deletes.
TEST(UtilitiesCli, SubstituteChecksItsStringsAndReportsAnEndlessLine) {
  test::TempDir dir;
  write_file(dir.file("in"), "abbb\r\nbanana\r\n");
  EXPECT_EQ(
      cli(dir, {"substitute", "--from", "ab", "--to", "a", dir.file("in"), dir.file("o1")}).status,
      0);
  EXPECT_EQ(read_file(dir.file("o1")), "a\r\nbanana\r\n");
  EXPECT_EQ(
      cli(dir, {"substitute", "--from", "a", "--to", "aa", dir.file("in"), dir.file("o2")}).status,
      0);
  EXPECT_EQ(read_file(dir.file("o2")), "aabbb\r\nbaanaanaa\r\n");
  EXPECT_EQ(
      cli(dir, {"substitute", "--from", "b", "--to", "", dir.file("in"), dir.file("o3")}).status,
      0);
  EXPECT_EQ(read_file(dir.file("o3")), "a\r\nanana\r\n");

  // A FROM of blanks only is refused; a missing --to is a usage error.
  const Outcome blank = cli(dir, {"substitute", "--from", "  ", "--to", "x", dir.file("in"), "-"});
  EXPECT_EQ(blank.status, 1);
  EXPECT_EQ(blank.err, "textmill-cli: Please specify FROM string.\n");
  EXPECT_EQ(cli(dir, {"substitute", "--from", "a", dir.file("in"), "-"}).status, 2);

  write_file(dir.file("grow"), "ab\r\n" + std::string(40, 'a') + "b\r\nab\r\n");
  const Outcome endless =
      cli(dir, {"substitute", "--from", "ab", "--to", "bba", dir.file("grow"), dir.file("o4")});
  EXPECT_EQ(endless.status, 1);
  EXPECT_NE(endless.err.find("line 2"), std::string::npos) << endless.err;
  EXPECT_EQ(read_file(dir.file("o4")), "bba\r\n");
}

TEST(UtilitiesCli, CombineFilesAppendsInOrderAndAnExistingTargetNeedsAppend) {
  test::TempDir dir;
  write_file(dir.file("a"), "one\r\ntwo");
  write_file(dir.file("b"), "three\r\n");
  const std::string target = dir.file("target");
  // Sources are appended in the order given, each followed by CRLF, into a target the command
  // creates.
  EXPECT_EQ(cli(dir, {"combine-files", "--into", target, dir.file("a"), dir.file("b")}).status, 0);
  EXPECT_EQ(read_file(target), "one\r\ntwo\r\nthree\r\n\r\n");

  // Without --append an existing target is refused with nothing written; this holds for the empty
  // file zero as well.
  const Outcome exists = cli(dir, {"combine-files", "--into", target, dir.file("a")});
  EXPECT_EQ(exists.status, 1);
  EXPECT_EQ(exists.err, "textmill-cli: " + target +
                            " is not empty.  OK to APPEND?\n(nothing written; give --append to "
                            "add to it)\n");
  write_file(dir.file("zero"), "");
  EXPECT_EQ(cli(dir, {"combine-files", "--into", dir.file("zero"), dir.file("a")}).status, 1);
  EXPECT_EQ(read_file(dir.file("zero")), "");

  EXPECT_EQ(cli(dir, {"combine-files", "--append", "--into", target, dir.file("a")}).status, 0);
  EXPECT_EQ(read_file(target), "one\r\ntwo\r\nthree\r\n\r\none\r\ntwo\r\n");

  // The target itself is refused before anything is appended.
  const Outcome self =
      cli(dir, {"combine-files", "--append", "--into", target, dir.file("a"), target});
  // The check comes first, so a, listed before the target, is not appended either.
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(read_file(target), "one\r\ntwo\r\nthree\r\n\r\none\r\ntwo\r\n");

  // A missing source leaves no new target behind; with no source files at all the command is a
  // usage error.
  const Outcome missing = cli(dir, {"combine-files", "--into", dir.file("new"), dir.file("nope")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "textmill-cli: " + dir.file("nope") + ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
  EXPECT_EQ(cli(dir, {"combine-files", "--into", target}).status, 2);
}

// A copy of the program in bin finds its work file in bin, so the work file goes by where the
// running program lies; with no --into that file is the target.
TEST(UtilitiesCli, CombineFilesUsesTheWorkFileBesideTheProgram) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("bin"));
  const std::string program = dir.file("bin/textmill-cli");
  std::filesystem::copy_file(TEXTMILL_CLI, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  write_file(dir.file("a.txt"), "x");
  EXPECT_EQ(cli(dir, {"combine-files", dir.file("a.txt")}, "/dev/null", program).status, 0);
  EXPECT_EQ(read_file(dir.file("bin/WORKFILE.TXT")), "x\r\n");
  const Outcome again = cli(dir, {"combine-files", dir.file("a.txt")}, "/dev/null", program);
  EXPECT_EQ(again.status, 1);
  // Only the first 55 bytes, the question line, are compared.
  EXPECT_EQ(again.err.substr(0, 55), "textmill-cli: WORKFILE.TXT is not empty.  OK to APPEND?");
  // bin/../bin/WORKFILE.TXT names the work file by another path and is refused.
  const Outcome self = cli(dir, {"combine-files", "--append", dir.file("bin/../bin/WORKFILE.TXT")},
                           "/dev/null", program);
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(
      self.err,
      "textmill-cli: WORKFILE.TXT cannot be appended to itself.  Please select another file.\n");
}

// A read that fails after a file was appended (the start of /proc/self/mem cannot be
// read) puts the target back as it was, or removes the one the command made.
TEST(UtilitiesCli, CombineFilesFailingPartWayLeavesTheTargetAsItWas) {
  test::TempDir dir;
  write_file(dir.file("a"), "A");
  write_file(dir.file("t"), "T\r\n");
  // Run once against the existing t, which must come back as "T\r\n", and once against new, which
  // must not be left behind; a is appended before /proc/self/mem fails with EIO.
  for (const char* target : {"t", "new"}) {
    const Outcome o = cli(dir, {"combine-files", "--append", "--into", dir.file(target),
                                dir.file("a"), "/proc/self/mem"});
    EXPECT_EQ(o.status, 1) << target;
    EXPECT_EQ(o.err, "textmill-cli: /proc/self/mem: Input/output error\n") << target;
  }
  EXPECT_EQ(read_file(dir.file("t")), "T\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
}

// Ctrl-C or SIGTERM while combine-files waits on a pipe ends it at once: the files
// appended whole are kept, the one being read is taken back out.
TEST(UtilitiesCli, CombineFilesStopsAtAWholeFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    test::TempDir dir;
    write_file(dir.file("a"), "A");
    write_file(dir.file("t"), "T\r\n");
    int fds[2];
    // The test holds the write end open, so after the partial bytes the command blocks reading "-"
    // and is still running when the signal comes.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Sources are a, standard input (the pipe's read end, given as input_fd) and a again: three
    // files, so stopping during the second keeps one.
    const pid_t pid = test::spawn_program(
        {"combine-files", "--append", "--into", dir.file("t"), dir.file("a"), "-", dir.file("a")},
        dir, "", fds[0]);
    ::close(fds[0]);
    const std::string part = "half of a file";
    ASSERT_EQ(::write(fds[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
    // Wait until the part read is in the target, then stop the command.
    for (int i = 0; i < 500 && read_file(dir.file("t")).find(part) == std::string::npos; ++i) {
      // Each wait is 10 ms and the loop tries at most 500 times, five seconds in all, before the
      // check below.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(read_file(dir.file("t")).find(part), std::string::npos);
    ::kill(pid, signal);
    const Outcome o = test::wait_program(pid, dir);
    ::close(fds[1]);
    // Status 128 + the signal number, as Outcome records a run ended by a signal.
    EXPECT_EQ(o.status, 128 + signal) << signal;
    EXPECT_EQ(o.err, "textmill-cli: Stopped after 1 of 3 files; they are kept, whole.\n") << signal;
    // The partial bytes are gone: only the first a and its CRLF follow the original text.
    EXPECT_EQ(read_file(dir.file("t")), "T\r\nA\r\n") << signal;
  }
}

// With bin made 0555 the work file cannot be created beside the program, so it goes to
// $XDG_DATA_HOME/textmill, set through ScopedEnv so the child inherits it. The checks are EXPECTs,
// so the closing chmod back to 0755 always runs and TempDir can then remove what bin holds.
TEST(UtilitiesCli, CombineFilesUsesThePerUserFolderWhenTheProgramDirectoryIsReadOnly) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("bin"));
  const std::string program = dir.file("bin/textmill-cli");
  std::filesystem::copy_file(TEXTMILL_CLI, program);
  ::chmod(program.c_str(), 0755);
  ::chmod(dir.file("bin").c_str(), 0555);
  const test::ScopedEnv home("XDG_DATA_HOME", dir.file("data"));
  write_file(dir.file("a.txt"), "x");
  // The folder is made when first needed.
  const Outcome o = cli(dir, {"combine-files", dir.file("a.txt")}, "/dev/null", program);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(dir.file("data/textmill/WORKFILE.TXT")), "x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("bin/WORKFILE.TXT")));
  ::chmod(dir.file("bin").c_str(), 0755);
}

// Each command's --help exits with status 0.
TEST(UtilitiesCli, EveryCommandHasHelp) {
  test::TempDir dir;
  for (const char* command : {"combine-files", "split", "wrap", "substitute"}) {
    EXPECT_EQ(cli(dir, {command, "--help"}).status, 0) << command;
  }
}

}  // namespace
}  // namespace textmill
