// textmill-cli's fixed-width commands as a user runs them: real processes, real files.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

using test::Outcome;

// Each run is given the test's temporary folder; the exit status and standard error of the
// returned Outcome are what the tests check.
Outcome cli(const std::vector<std::string>& args, const TempDir& dir) {
  return test::run_cli(args, dir);
}

// Each command converts a source with its spec, then runs twice more into the now-filled
// destination. Worked case for comma-to-fixed: layout 6,L then 4,R then 5,Z turns Ann,12,7 into
// Ann and three blanks, two blanks and 12, then 00007. Z fills with zeros on the left even before
// a non-digit, so x gives 0000x.
TEST(CliFixed, TheThreeCommandsConvert) {
  TempDir dir;
  write_file(dir.file("fixed.txt"), "Smith  042\r\nJONES   7");
  write_file(dir.file("comma.txt"), "\"Ann\",12,7\r\n-5,987,x\r\n");
  write_file(dir.file("extract.txt"), "1,5\r\n\r\n6,5,N\r\n");
  write_file(dir.file("layout.txt"), "6,L\r\n4,R\r\n5,Z");
  // In fixed-restructure, 4,Z|9,2 takes source columns 9 and 10, zero-filled to width 4. So 42
  // gives 0042, and on JONES, a line of only 9 characters, 7 gives 0007.
  write_file(dir.file("restr.txt"), "4,Z|9,2\r\n10,L|1,8");
  const struct {
    const char* command;
    const char* spec;
    const char* source;
    std::string out;
  } cases[] = {
      {"fixed-to-comma", "extract.txt", "fixed.txt", "\"Smith\",042\r\n\"JONES\",7\r\n"},
      {"comma-to-fixed", "layout.txt", "comma.txt",
       "Ann     1200007\r\n-5     987" + std::string("0000x\r\n")},
      {"fixed-restructure", "restr.txt", "fixed.txt", "0042Smith  0  \r\n0007JONES     \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Each command gets its own destination, so it starts absent and the append check sees only
    // that command's output.
    const std::string out = dir.file(std::string(c.command) + ".out");
    const Outcome o = cli({c.command, "--spec", dir.file(c.spec), dir.file(c.source), out}, dir);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(read_file(out), c.out);
    // Not empty now: refused without --append, added to with it.
    EXPECT_EQ(cli({c.command, "--spec", dir.file(c.spec), dir.file(c.source), out}, dir).status, 1);
    EXPECT_EQ(read_file(out), c.out);
    EXPECT_EQ(cli({c.command, "--spec", dir.file(c.spec), "--append", dir.file(c.source), out}, dir)
                  .status,
              0);
    EXPECT_EQ(read_file(out), c.out + c.out);
  }
}

// A bad or missing spec gives exit status 1 and one exact message, and the destination is never
// created. So the spec is checked before the destination is made.
TEST(CliFixed, ABadSpecificationTouchesNoFile) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a,b\r\n");
  write_file(dir.file("no-comma.txt"), "\r\n7 L\r\n");
  write_file(dir.file("no-bar.txt"), "10,L 1,10");
  const struct {
    const char* command;
    std::string spec;
    const char* message;
  } cases[] = {
      {"fixed-to-comma", dir.file("no-comma.txt"), "Incorrect specifications line 2\n"},
      {"comma-to-fixed", dir.file("no-comma.txt"), "Incorrect specifications line 2\n"},
      {"fixed-restructure", dir.file("no-bar.txt"), "Incorrect specification line 1\n"},
      {"comma-to-fixed", dir.file("missing.txt"), "Specification File is not valid.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome o = cli({c.command, "--spec", c.spec, dir.file("in.txt"), dir.file("out")}, dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "textmill-cli: " + std::string(c.message));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
  }
  // Without --spec the run is a usage error with status 2, not the status 1 of a bad spec.
  EXPECT_EQ(cli({"fixed-to-comma", dir.file("in.txt"), dir.file("out")}, dir).status, 2);
}

// The layout is two left-aligned fields 2 wide, so a,b becomes a, a blank, b and a trailing blank.
// Each failure stops the run, and the failing record and all that follow it stay unwritten.
TEST(CliFixed, CommaToFixedEndsAtTheFirstFailureWithItsTexts) {
  TempDir dir;
  write_file(dir.file("layout.txt"), "2,L\r\n2,L");
  write_file(dir.file("three.txt"), "a,b\r\nc,d,e\r\nf,g\r\n");
  write_file(dir.file("open.txt"), "a,b\r\nc,\"d");
  struct Case {
    const char* source;
    std::string message;
    const char* out;
  } cases[] = {
      {"three.txt", "Incompatible field count.\n", "a b \r\n"},
      {"open.txt", "The source file ends inside a quoted field; that record is not written.\n",
       "a b \r\n"},
      // The destination is opened first: it exists after a source that cannot be read.
      {"missing.txt",
       "Invalid Source File (" + dir.file("missing.txt") + ": No such file or directory)\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string out = dir.file(std::string(c.source) + ".out");
    const Outcome o =
        cli({"comma-to-fixed", "--spec", dir.file("layout.txt"), dir.file(c.source), out}, dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "textmill-cli: " + c.message);
    EXPECT_EQ(read_file(out), c.out);
  }
  // A destination inside a folder that does not exist cannot be opened; only the message is
  // checked.
  const Outcome o = cli({"comma-to-fixed", "--spec", dir.file("layout.txt"), dir.file("three.txt"),
                         dir.file("nowhere/out.txt")},
                        dir);
  EXPECT_EQ(o.err, "textmill-cli: Invalid Destination File (" + dir.file("nowhere/out.txt") +
                       ": No such file or directory)\n");
}

}  // namespace
}  // namespace textmill
