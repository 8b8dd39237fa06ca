// File-size limits, stop signals at random moments and pipes that never deliver, on
// whole textmill-cli runs: every run ends with a message, and its destination holds
// whole records only.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fault/fault_support.h"
#include "framework/run.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::Method;
using test::Outcome;
using test::read_file;
using test::TempDir;
using test::write_file;

class FileSizeLimit : public ::testing::TestWithParam<Method> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    write_file(dir_->file("source.txt"), test::source_text(std::size_t{1300} << 10, 3));
    test::write_spec_files(*dir_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir* dir_;
};

TempDir* FileSizeLimit::dir_ = nullptr;

// Past the limit a write fails with EFBIG: told with the file's name, and the file is
// cut back to its last whole record instead of the program dying inside one.
TEST_P(FileSizeLimit, EndsWithWholeRecordsAndSaysSo) {
  const Method& m = GetParam();
  const std::string dest = dir_->file("dest.txt");
  std::filesystem::remove(dest);
  ASSERT_EQ(test::run_cli(test::command(m, *dir_, dir_->file("source.txt"), dest), *dir_).status,
            0);
  const std::string full = read_file(dest);
  constexpr rlim_t kLimit = 200000;
  ASSERT_GT(full.size(), kLimit);
  std::filesystem::remove(dest);

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit lim = old;
  lim.rlim_cur = kLimit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);  // the child inherits it
  const pid_t pid =
      test::spawn_program(test::command(m, *dir_, dir_->file("source.txt"), dest), *dir_);
  setrlimit(RLIMIT_FSIZE, &old);
  const Outcome o = test::wait_program(pid, *dir_);

  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find(dest + ": File too large"), std::string::npos) << o.err;
  const std::string got = read_file(dest);
  EXPECT_LE(got.size(), kLimit);
  if (m.stops_at_failure) {
    EXPECT_TRUE(test::whole_prefix(m, full, got)) << got.size();
  } else {
    // Later, smaller blocks may still fit: then records are missing in between.
    EXPECT_TRUE(test::whole_prefix(m, full, got) || test::whole_records_with_a_gap(m, full, got))
        << got.size();
    EXPECT_NE(o.err.find(kRecordsMissingNote), std::string::npos) << o.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FileSizeLimit, ::testing::ValuesIn(test::kWriters),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// The size of the runs stopped by signals: a few hundred MB, less where sanitizers make
// every byte slow.
#if defined(TEXTMILL_SANITIZED)
constexpr std::size_t kBigRun = std::size_t{24} << 20;
#else
constexpr std::size_t kBigRun = std::size_t{200} << 20;
#endif

// The first `n` bytes of the file `a` equal the file `b`, and `b` ends at `end`.
::testing::AssertionResult file_is_prefix(const std::string& whole, const std::string& part,
                                          std::string_view end) {
  std::ifstream a(whole, std::ios::binary);
  std::ifstream b(part, std::ios::binary);
  std::vector<char> x(1 << 20);
  std::vector<char> y(1 << 20);
  std::uint64_t at = 0;
  std::string tail;
  for (;;) {
    b.read(y.data(), static_cast<std::streamsize>(y.size()));
    const auto n = static_cast<std::size_t>(b.gcount());
    if (n == 0) break;
    a.read(x.data(), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(a.gcount()) != n || std::memcmp(x.data(), y.data(), n) != 0) {
      return ::testing::AssertionFailure() << "differs within bytes " << at << " to " << at + n;
    }
    at += n;
    tail.append(y.data(), n);
    if (tail.size() > end.size()) tail.erase(0, tail.size() - end.size());
  }
  if (at > 0 && tail != end) return ::testing::AssertionFailure() << "ends inside a record";
  return ::testing::AssertionSuccess() << at << " bytes";
}

// SIGINT, SIGTERM and SIGHUP at random moments of a long run: the run ends at a record
// boundary, says it stopped, and what it wrote is the start of the whole output.
TEST(StopSignals, EndARunAtARecordBoundary) {
  TempDir dir;
  const std::string source = dir.file("big.txt");
  write_file(source, test::source_text(kBigRun));
  const std::string full = dir.file("full.txt");
  ASSERT_EQ(test::run_cli({"tab-to-comma", source, full}, dir).status, 0);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(test::run_cli({"wrap", "--width", "30", source, dir.file("wrapped.txt")}, dir).status,
            0);
  const auto whole_run = std::chrono::steady_clock::now() - started;

  std::mt19937 random(20261213);
  int stopped = 0;
  const std::string dest = dir.file("dest.txt");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 4; ++round) {
      for (const bool wrap : {false, true}) {
        SCOPED_TRACE("signal " + std::to_string(sig) + (wrap ? ", wrap" : ", tab-to-comma") +
                     ", round " + std::to_string(round));
        std::filesystem::remove(dest);
        const pid_t pid = wrap ? test::spawn_program({"wrap", "--width", "30", source, dest}, dir)
                               : test::spawn_program({"tab-to-comma", source, dest}, dir);
        std::uniform_int_distribution<long> when(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole_run).count());
        // From the moment DEST exists: the handlers are in place by then. (A signal during
        // a slow start, as under the sanitizers, would end the process before main.)
        for (int i = 0; i < 500 && !std::filesystem::exists(dest); ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, sig);
        const Outcome o = test::wait_program(pid, dir);
        if (o.status == 0) continue;  // finished before the signal came
        ++stopped;
        EXPECT_EQ(o.status, 128 + sig) << o.err;
        EXPECT_TRUE(o.err.starts_with("textmill-cli: Stopped after ")) << o.err;
        EXPECT_TRUE(file_is_prefix(wrap ? dir.file("wrapped.txt") : full, dest, "\r\n"));
      }
    }
  }
  EXPECT_GT(stopped, 6) << "too few runs were stopped to tell anything";
}

// Waits for `pid` to end, for at most ten seconds: a program that never notices the
// signal is killed and reported.
Outcome wait_or_kill(pid_t pid, const TempDir& dir) {
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      Outcome o;
      o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      o.out = read_file(dir.file(".stdout"));
      o.err = read_file(dir.file(".stderr"));
      return o;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  ADD_FAILURE() << "the run did not end after the signal";
  return test::wait_program(pid, dir);
}

// A FIFO whose writer never comes blocks the open; one that delivers a line and then
// nothing blocks a read. Either way a stop signal ends the run.
TEST(StopSignals, ReachARunWaitingForAPipe) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dest = dir.file("dest.txt");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    const pid_t pid = test::spawn_program({"tab-to-comma", fifo, dest}, dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, sig);
    const Outcome o = wait_or_kill(pid, dir);
    EXPECT_EQ(o.status, 128 + sig);
    EXPECT_EQ(o.err, "textmill-cli: Stopped before the source was opened; nothing written.\n");
    EXPECT_FALSE(std::filesystem::exists(dest));
  }
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* from : {"named", "stdin"}) {
      SCOPED_TRACE("signal " + std::to_string(sig) + ", " + from);
      std::filesystem::remove(dest);
      // Opened for reading and writing, so neither end waits; the line is in the pipe.
      const int w = open(fifo.c_str(), O_RDWR);
      ASSERT_GE(w, 0);
      ASSERT_EQ(write(w, "a\tb\r\n", 5), 5);
      const bool named = std::string_view(from) == "named";
      const pid_t pid = named ? test::spawn_program({"tab-to-comma", fifo, dest}, dir)
                              : test::spawn_program({"tab-to-comma", "-", dest}, dir, fifo);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(pid, sig);
      const Outcome o = wait_or_kill(pid, dir);
      close(w);
      EXPECT_EQ(o.status, 128 + sig);
      EXPECT_EQ(o.err, "textmill-cli: Stopped after 1 records; they are kept.\n");
      EXPECT_EQ(read_file(dest), "\"a\",\"b\"\r\n");
    }
  }
}

}  // namespace
}  // namespace textmill
