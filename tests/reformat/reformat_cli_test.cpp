// textmill-cli reformat as a user runs it: real processes, real files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "reformat/reformat_run.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

using test::Outcome;
using test::run_cli;

// A 3-field source, and a spec that writes field 2, field 1 in upper case and field 3
// decimalized, then a merged text and a mask: as the window saves it, 22 lines.
struct Files {
  // Holds the source, spec and destination; members are initialized in declaration order, so dir
  // must stay first for the three paths built from it.
  TempDir dir;
  std::string src = dir.file("in.csv");
  std::string spec = dir.file("s.asc");
  std::string dst = dir.file("out.txt");
  Files() {
    // CRLF line ends, a blank third line that yields no record, and no line end after the last
    // record.
    write_file(src, "\"Smith\",\"John\",1200\r\n\"doe\",\"o'neil\",5\r\n\r\n\"Roe\",\"Al\",12.5");
    SpecModel m;
    // build_from_sample with the first record sets up the rows that row(1) to row(5) then fill;
    // each lineup entry is a field number, two blanks and that field's sample text.
    m.build_from_sample("\"Smith\",\"John\",1200", nullptr);
    m.row(1).cells = {"2  John", "", ""};
    m.row(2).cells = {"1  Smith", "", "Upper Case"};
    m.row(3).cells = {"3  1200", "", "Decimalize"};
    m.row(4).cells = {"", "[2] [1]", "Proper Case"};
    // The mask puts a dash between places 1 and 2 of field 3, so 1200 and 12.5 give 1-2, and 5
    // gives 5- with the second place empty.
    m.row(5).cells = {"3  1200", "", "MASK=[1]-[2]"};
    EXPECT_TRUE(write_spec_file(spec, m));
  }
};

// Decimalize divides by 100 here, so 1200 gives 12, 5 gives 0.05 and 12.5 gives 0.125; Proper Case
// also capitalizes after the apostrophe; texts are quoted and numbers are not.
const std::string kExpected =
    "\"John\",\"SMITH\",12,\"John Smith\",\"1-2\"\r\n"
    "\"o'neil\",\"DOE\",0.05,\"O'Neil Doe\",\"5-\"\r\n"
    "\"Al\",\"ROE\",0.125,\"Al Roe\",\"1-2\"\r\n";

TEST(CliReformat, WritesTheSpecifiedRecords) {
  Files f;
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(read_file(f.dst), kExpected);
}

// The CLI output must match, byte for byte, what run_reformat writes to TEMP.TXT from a snapshot
// of the spec read back into a model built from the same sample.
TEST(CliReformat, SameBytesAsTheEngineRunOfTheWindow) {
  Files f;
  SpecModel m;
  m.build_from_sample("\"Smith\",\"John\",1200", nullptr);
  ASSERT_TRUE(read_spec_file(f.spec, m));
  class Quiet final : public ReformatHost {
    void progress(std::uint64_t) override {}
    bool stop_requested() override { return false; }
    bool confirm_stop() override { return false; }
    bool confirm_append(std::string_view) override { return true; }
    void show_progress(double) override {}
    void message(Message, std::string_view) override {}
    void clear_stop() override {}
  } host;
  // The Quiet host agrees to everything and drops every message.
  run_reformat({take_snapshot(m), f.src, f.dir.file("TEMP.TXT")}, host);
  ASSERT_EQ(run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir).status, 0);
  EXPECT_EQ(read_file(f.dst), read_file(f.dir.file("TEMP.TXT")));
}

// run_cli runs a copy of TEXTMILL_CLI placed in f.dir, so with no destination TEMP.TXT lands in
// f.dir.
TEST(CliReformat, WithoutDestWritesTempTxtInTheProgramDirectory) {
  Files f;
  const std::string program = f.dir.file("textmill-cli");
  std::filesystem::copy_file(TEXTMILL_CLI, program);
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src}, f.dir, "/dev/null", program);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(f.dir.file("TEMP.TXT")), kExpected);
}

// The bin directory is made read-only, so TEMP.TXT goes to the textmill folder under
// XDG_DATA_HOME, which ScopedEnv sets for this test; the directory gets its write permission back
// at the end, and only EXPECTs come before that, so no failure skips it.
TEST(CliReformat, WithoutDestAndAReadOnlyProgramDirectoryWritesTempTxtInThePerUserFolder) {
  Files f;
  std::filesystem::create_directory(f.dir.file("bin"));
  const std::string program = f.dir.file("bin/textmill-cli");
  std::filesystem::copy_file(TEXTMILL_CLI, program);
  ::chmod(f.dir.file("bin").c_str(), 0555);
  const test::ScopedEnv home("XDG_DATA_HOME", f.dir.file("data"));
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src}, f.dir, "/dev/null", program);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(f.dir.file("data/textmill/TEMP.TXT")), kExpected);
  ::chmod(f.dir.file("bin").c_str(), 0755);
}

// A destination of - writes the records to standard output.
TEST(CliReformat, StandardOutput) {
  Files f;
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src, "-"}, f.dir);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, kExpected);
}

// The source is read once: its first record fixes the number of rows and is then
// converted itself, so a pipe, standard input or a named FIFO give every record. The
// first record goes on over a second line, and the source is larger than a read block.
TEST(CliReformat, ReadsItsSourceOnceFromPipesAndFifos) {
  // The first record's second field holds a CRLF inside quotes, so the record spans two lines, and
  // Proper Case capitalizes the H after that line break.
  Files f;
  const std::string block =
      "\"Smith\",\"Jo\r\nhn\",1200\r\n\"doe\",\"o'neil\",5\r\n\r\n\"Roe\",\"Al\",12.5\r\n";
  const std::string records =
      "\"Jo\r\nhn\",\"SMITH\",12,\"Jo\r\nHn Smith\",\"1-2\"\r\n"
      "\"o'neil\",\"DOE\",0.05,\"O'Neil Doe\",\"5-\"\r\n"
      "\"Al\",\"ROE\",0.125,\"Al Roe\",\"1-2\"\r\n";
  std::string data;
  std::string want;
  for (int i = 0; i < 8000; ++i) {
    data += block;
    want += records;
  }
  // The data written into a pipe by a thread of this process, as `cat data |` would.
  auto run_from_pipe = [&](std::vector<std::string> args, bool fifo) {
    // For a FIFO, fds stays at -1 and the program opens the path given in its arguments.
    int fds[2] = {-1, -1};
    const std::string fifo_path = f.dir.file("fifo");
    if (fifo) {
      EXPECT_EQ(::mkfifo(fifo_path.c_str(), 0600), 0);
    } else {
      EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // the child keeps no write end
    }
    // After spawning, the parent closes its read end, so the child holds the only one.
    const pid_t pid = test::spawn_program(args, f.dir, "/dev/null", fds[0]);
    if (!fifo) ::close(fds[0]);
    // The writer runs on its own thread while the child reads; writing all the data before waiting
    // could fill the pipe and block. Opening a FIFO for writing waits until the child opens it for
    // reading, and a short write goes on from where it stopped.
    std::thread writer([&] {
      const int fd = fifo ? ::open(fifo_path.c_str(), O_WRONLY) : fds[1];
      for (std::size_t at = 0; at < data.size();) {
        const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    const Outcome o = test::wait_program(pid, f.dir);
    writer.join();
    if (fifo) std::filesystem::remove(fifo_path);
    return o;
  };
  // - reads standard input and /dev/stdin names the same inherited pipe, while the FIFO case
  // passes its path.
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool fifo;
  } cases[] = {
      {"standard input", {"reformat", "--spec", f.spec, "-", "-"}, false},
      {"a pipe by its name", {"reformat", "--spec", f.spec, "/dev/stdin", "-"}, false},
      {"a named FIFO", {"reformat", "--spec", f.spec, f.dir.file("fifo"), "-"}, true},
  };
  for (const auto& c : cases) {
    const Outcome o = run_from_pipe(c.args, c.fifo);
    EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
    EXPECT_EQ(o.err, "") << c.name;
    // EXPECT_TRUE with the two sizes keeps a failure message from printing the whole output.
    EXPECT_TRUE(o.out == want) << c.name << ": " << o.out.size() << " bytes, " << want.size()
                               << " expected";
  }
}

// A read that fails on the first record is a failure of the run, named, with nothing
// converted. (Reading the start of /proc/self/mem fails with an I/O error.)
TEST(CliReformat, AFailedReadOfTheFirstRecordIsReported) {
  Files f;
  const Outcome o = run_cli({"reformat", "--spec", f.spec, "/proc/self/mem", f.dst}, f.dir);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "textmill-cli: /proc/self/mem: Input/output error (line 1)\n");
  EXPECT_FALSE(std::filesystem::exists(f.dst));
}

// A second run into a non-empty destination exits 1 and leaves the file untouched; with --append
// the new records follow the existing ones.
TEST(CliReformat, AppendsOnlyWhenAsked) {
  Files f;
  ASSERT_EQ(run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir).status, 0);
  const Outcome refused = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "textmill-cli: " + f.dst +
                             " is not empty.  OK to append?  To delete the file, choose Delete "
                             "from the File menu.\n(nothing written; give --append to add to "
                             "it)\n");
  EXPECT_EQ(read_file(f.dst), kExpected);
  EXPECT_EQ(run_cli({"reformat", "--append", "--spec", f.spec, f.src, f.dst}, f.dir).status, 0);
  EXPECT_EQ(read_file(f.dst), kExpected + kExpected);
}

// Only the first output line is checked: field 1 written 22 times with commas between, plus 2
// bytes for the CRLF.
TEST(CliReformat, LongerSpecFileLoadsOnlyAsManyRowsAsTheSampleGives) {
  Files f;
  std::string spec;
  for (int i = 0; i < 24; ++i) spec += "1  x\t\t\r\n";  // 22 rows for 3 fields
  spec += "nospace\t\t\r\n";                            // line 25 would stop the run
  write_file(f.spec, spec);
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(o.status, 0) << o.err;
  std::string line = "\"Smith\"";
  for (int i = 1; i < 22; ++i) line += ",\"Smith\"";
  EXPECT_EQ(read_file(f.dst).substr(0, line.size() + 2), line + "\r\n");
}

// Each failure exits 1 with its message: a missing spec file, which leaves no destination; a
// Numeric row on text; a lineup naming field 9 of 1 to 4; a destination equal to the source.
TEST(CliReformat, FailuresPrintTheMessageAndExitOne) {
  Files f;
  const Outcome missing =
      run_cli({"reformat", "--spec", f.dir.file("none.asc"), f.src, f.dst}, f.dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "textmill-cli: Cannot read the spec file " + f.dir.file("none.asc") +
                             ": No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(f.dst));

  write_file(f.spec, "1  Smith\t\tNumeric\r\n");
  const Outcome numeric = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(numeric.status, 1);
  EXPECT_EQ(numeric.err, "textmill-cli: Non-numeric field in numeric designated field (Smith)\n");

  write_file(f.spec, "1  Smith\t\t\r\n2  John\t\t\r\n9  x\t\t\r\n");
  const Outcome error = run_cli({"reformat", "--spec", f.spec, f.src, f.dir.file("o2")}, f.dir);
  EXPECT_EQ(error.status, 1);
  EXPECT_EQ(error.err,
            "textmill-cli: Error at source line 1, specification row 3: the Destination Lineup "
            "entry \"9  x\" "
            "names field 9, outside 1 to 4.\n");

  const Outcome same = run_cli({"reformat", "--spec", f.spec, f.src, f.src}, f.dir);
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "textmill-cli: Destination and Source files must have different names.\n");
}

// A NUL in a field value does not cut a message short: stderr gets the bytes as they are.
TEST(CliReformat, MessagesShowAValueWithANulWhole) {
  Files f;
  // The explicit length 11 keeps both NULs; the string would otherwise end at the first one, and
  // 93 does the same for the expected message.
  write_file(f.src, std::string("a\0b,\"x\0y\"\r\n", 11));
  // Row 1 gives a mask error on field 1 and row 2 a Numeric stop on field 2, so each message
  // carries one of the two values.
  write_file(f.spec, "1  a\t\tMASK=[0]\r\n2  x\t\tNumeric\r\n");
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, std::string("textmill-cli: Error in a\0b\ntextmill-cli: Non-numeric field in "
                               "numeric designated field (x\0y)\n",
                               93));
}

// MASK=[0] fails on every record: each failure is written to stderr, the field is written as an
// empty quoted text, and the run still ends with status 0.
TEST(CliReformat, MaskErrorsAreToldAndTheRunGoesOn) {
  Files f;
  write_file(f.spec, "1  Smith\t\tMASK=[0]\r\n2  John\t\t\r\n");
  const Outcome o = run_cli({"reformat", "--spec", f.spec, f.src, f.dst}, f.dir);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(
      o.err,
      "textmill-cli: Error in Smith\ntextmill-cli: Error in doe\ntextmill-cli: Error in Roe\n");
  EXPECT_EQ(read_file(f.dst), "\"\",\"John\",1200\r\n\"\",\"o'neil\",5\r\n\"\",\"Al\",12.5\r\n");
}

// Status 2 for each malformed command line: no --spec, --spec with no value, three paths, an
// unknown option; --help exits 0.
TEST(CliReformat, Usage) {
  TempDir dir;
  EXPECT_EQ(run_cli({"reformat", "a", "b"}, dir).status, 2);
  EXPECT_EQ(run_cli({"reformat", "--spec"}, dir).status, 2);
  EXPECT_EQ(run_cli({"reformat", "--spec", "s", "a", "b", "c"}, dir).status, 2);
  EXPECT_EQ(run_cli({"reformat", "--spec", "s", "--bogus", "a"}, dir).status, 2);
  EXPECT_EQ(run_cli({"reformat", "--help"}, dir).status, 0);
}

}  // namespace
}  // namespace textmill
