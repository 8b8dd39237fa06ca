// The longest line, joined record, group and split record a run takes: past it the run
// ends with a message naming the file and the line, the records before it kept. Endless
// sources (/dev/zero) end the same way, or on a memory limit with a message, and a stop
// reaches a run that is reading one huge line.

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::Outcome;
using test::read_file;
using test::TempDir;
using test::write_file;

struct TooLong {
  const char* name;
  std::vector<std::string> args;  // before SOURCE DEST, after --max-record-size 100
  std::string source;
  std::string kept;     // the destination afterwards
  std::string message;  // after "SOURCE: "
};

const std::string kLong(150, 'x');

TEST(RecordLimit, EndsTheRunNamingTheLineAndKeepsTheRecordsBefore) {
  const TooLong cases[] = {
      {"a line",
       {"tab-to-comma"},
       "a\tb\r\n" + kLong + "\r\nc\r\n",
       "\"a\",\"b\"\r\n",
       "Line 2 is longer than 100 bytes, the limit for a line or record."},
      {"the last line",
       {"wrap", "--width", "10"},
       "a b\r\n" + kLong,
       "a b\r\n",
       "Line 2 is longer than 100 bytes, the limit for a line or record."},
      {"a joined record",
       {"comma-to-vertical"},
       "a,b\r\n\"x\r\n" + std::string(60, 'y') + "\r\n" + std::string(60, 'z') + "\",w\r\nc\r\n",
       "a\r\nb\r\n\r\n",
       "The record joined up to line 4 is longer than 100 bytes, the limit for a line or "
       "record."},
      {"a joined record in a standard run",
       {"html-table"},
       "a,b\r\n\"x\r\n" + std::string(60, 'y') + "\r\n" + std::string(60, 'z') + "\",w\r\n",
       "<TR>\r\n\t<TD>a</TD><TD>b</TD>\r\n</TR>\r\n",
       "The record joined up to line 4 is longer than 100 bytes, the limit for a line or "
       "record."},
      {"a group of combined records",
       {"combine-records", "--records", "99999999999"},
       std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n",
       "",
       "The record joined up to line 2 is longer than 100 bytes, the limit for a line or "
       "record."},
      {"a vertical group",
       {"vertical-to-comma"},
       "a\r\n\r\n" + std::string(50, 'a') + "\r\n" + std::string(50, 'b') + "\r\n",
       "\"a\"\r\n",
       "The group reaching line 4 is longer than 100 bytes, the limit for a line or record."},
      {"a vertical group of short lines",  // ten fields of ,"bcdefgh" make 99 bytes
       {"vertical-to-comma"},
       [] {
         std::string s = "a\r\n\r\n";
         for (int i = 0; i < 20; ++i) s += "bcdefgh\r\n";
         return s;
       }(),
       "\"a\"\r\n",
       "The group reaching line 13 is longer than 100 bytes, the limit for a line or record."},
      {"a split record",
       {"split", "--length", "99999999999"},
       std::string(300, 's'),
       "",
       "Record 1 is longer than 100 bytes, the limit for a line or record."},
  };
  for (const TooLong& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("in.txt"), c.source);
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"--max-record-size", "100"});
    args.push_back(dir.file("in.txt"));
    args.push_back(dir.file("out.txt"));
    const Outcome o = test::run_cli(args, dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "textmill-cli: " + dir.file("in.txt") + ": " + c.message + "\n");
    EXPECT_EQ(read_file(dir.file("out.txt")), c.kept);
  }
}

TEST(RecordLimit, TakesASizeInBytesOrWithASuffix) {
  TempDir dir;
  write_file(dir.file("in.txt"), std::string(2000, 'x') + "\r\n");
  for (const char* size : {"2K", "1999", "1m"}) {
    SCOPED_TRACE(size);
    std::filesystem::remove(dir.file("out.txt"));
    const Outcome o = test::run_cli(
        {"tab-to-comma", dir.file("in.txt"), dir.file("out.txt"), "--max-record-size", size}, dir);
    EXPECT_EQ(o.status, std::string_view(size) == "1999" ? 1 : 0) << o.err;
  }
  for (const char* size : {"0", "12x", "K", "-5", "99999999999999999999"}) {
    SCOPED_TRACE(size);
    const Outcome o = test::run_cli(
        {"tab-to-comma", "--max-record-size", size, dir.file("in.txt"), dir.file("o2")}, dir);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("o2")));
  }
}

// A spec file is read with a much smaller limit: /dev/zero is refused at once.
TEST(RecordLimit, AnEndlessSpecFileIsRefusedWithoutEatingMemory) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a,b\r\n");
  const Outcome fixed = test::run_cli(
      {"fixed-to-comma", "--spec", "/dev/zero", dir.file("in.txt"), dir.file("o1")}, dir);
  EXPECT_EQ(fixed.status, 1);
  EXPECT_EQ(fixed.err, "textmill-cli: Specification File is not valid.\n");
  const Outcome reformat =
      test::run_cli({"reformat", "--spec", "/dev/zero", dir.file("in.txt"), dir.file("o2")}, dir);
  EXPECT_EQ(reformat.status, 1);
  EXPECT_NE(reformat.err.find("Line 1 is longer than 1048576 bytes"), std::string::npos)
      << reformat.err;
}

// /dev/zero as SOURCE under a memory limit: the run ends on the record limit or on the
// memory limit, with a message either way, never on an uncaught exception.
TEST(RecordLimit, DevZeroUnderAMemoryLimitEndsWithAMessage) {
#if defined(TEXTMILL_SANITIZED)
  GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#else
  struct Case {
    std::vector<std::string> extra;
    rlim_t memory;
    const char* told;
  } cases[] = {
      {{"--max-record-size", "64M"},
       rlim_t{1} << 30,
       "textmill-cli: /dev/zero: Line 1 is longer than 67108864"},
      {{}, rlim_t{512} << 20, "textmill-cli: /dev/zero: Cannot allocate memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TempDir dir;
    std::vector<std::string> args = {"tab-to-comma", "/dev/zero", dir.file("out.txt")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    struct rlimit lim = old;
    lim.rlim_cur = c.memory;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lim), 0);  // the child inherits it
    const pid_t pid = test::spawn_program(args, dir);
    setrlimit(RLIMIT_AS, &old);
    const Outcome o = test::wait_program(pid, dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.starts_with(c.told)) << o.err;
    EXPECT_EQ(read_file(dir.file("out.txt")), "");
  }
#endif
}

// Ctrl-C while the reader grows one endless line: the run stops there.
TEST(RecordLimit, AStopReachesARunReadingOneHugeLine) {
  TempDir dir;
  const pid_t pid = test::spawn_program({"tab-to-comma", "/dev/zero", dir.file("out.txt")}, dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGINT);
  const Outcome o = test::wait_program(pid, dir);
  EXPECT_EQ(o.status, 130);
  EXPECT_EQ(o.err, "textmill-cli: Stopped after 0 records; they are kept.\n");
  EXPECT_EQ(read_file(dir.file("out.txt")), "");
}

}  // namespace
}  // namespace textmill
