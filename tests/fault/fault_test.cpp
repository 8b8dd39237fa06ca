// Injected read and write failures at every call of whole textmill-cli runs: the shim
// loaded with LD_PRELOAD fails the N-th call once or for good, or shortens every call
// from the N-th on. After each run the destination holds whole records only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fault/fault_support.h"
#include "framework/line_reader.h"
#include "framework/output_file.h"
#include "framework/run.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::Method;
using test::Outcome;
using test::read_file;
using test::TempDir;
using test::whole_prefix;
using test::whole_records_with_a_gap;
using test::write_file;

// The faults are tried on commands of every kind of run: line by line, in records over
// lines, in groups, in bytes, with and without a stop at the first failure, on one
// thread and on two (comma-to-vertical and reformat convert blocks on two).
const std::vector<Method> kMethods =
    test::writers({"tab-to-comma", "comma-to-vertical", "combine-records", "split", "wrap",
                   "substitute", "reformat"});

// Each failure plan with and without the reader's and the writer's helper threads.
struct Plan {
  const char* mode;
  bool threads;
};
const Plan kPlans[] = {{"once", true}, {"always", true}, {"once", false}, {"always", false}};

class FaultInjection : public ::testing::TestWithParam<Method> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // Several of the destination's buffers and of the reader's blocks.
    const std::size_t block = std::max(LineReader::kDefaultBlock, OutputFile::kDefaultBuffer);
    write_file(dir_->file("source.txt"), test::source_text(4 * block + block / 4));
    test::write_spec_files(*dir_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::string source() { return dir_->file("source.txt"); }
  static std::string dest() { return dir_->file("dest.txt"); }

  // The method over the source into a fresh destination, with `variable` set to `plan`
  // for the shim (none: a clean run).
  // `threads` false: without the reader's and the writer's helper threads.
  static Outcome run(const Method& m, const char* variable = nullptr, const std::string& plan = {},
                     bool threads = true) {
    std::filesystem::remove(dest());
    const std::vector<std::string> args = test::command(m, *dir_, source(), dest());
    if (variable != nullptr) {
      setenv("LD_PRELOAD", TEXTMILL_FAULT_SHIM, 1);
      setenv(variable, plan.c_str(), 1);
      // A sanitized program tolerates the shim ahead of its runtime.
      setenv("ASAN_OPTIONS", "detect_leaks=1:verify_asan_link_order=0", 1);
    }
    if (!threads) {
      setenv("TEXTMILL_NO_WRITER", "1", 1);
      setenv("TEXTMILL_NO_PREFETCH", "1", 1);
    }
    Outcome o = test::run_cli(args, *dir_);
    unsetenv("TEXTMILL_NO_WRITER");
    unsetenv("TEXTMILL_NO_PREFETCH");
    unsetenv("LD_PRELOAD");
    if (variable != nullptr) unsetenv(variable);
    return o;
  }

  static TempDir* dir_;
};

TempDir* FaultInjection::dir_ = nullptr;

// Fails the N-th write, once and for good, for every N up to the run's last write.
TEST_P(FaultInjection, EveryFailedWriteLeavesWholeRecordsAndIsTold) {
  const Method& m = GetParam();
  ASSERT_EQ(run(m).status, 0);
  const std::string full = read_file(dest());
  const std::string told = dest() + ": Input/output error";
  for (const auto& [mode, threads] : kPlans) {
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(m.name) + ", write " + std::to_string(n) + " fails " + mode +
                   (threads ? "" : ", no helper threads"));
      const Outcome o = run(m, "TEXTMILL_FAIL_WRITE", std::to_string(n) + ":" + mode, threads);
      if (o.status == 0 && o.err.empty()) {
        EXPECT_EQ(read_file(dest()), full);  // N is past the last write
        break;
      }
      EXPECT_EQ(o.status, 1) << o.err;
      EXPECT_NE(o.err.find(told), std::string::npos) << o.err;
      const std::string got = read_file(dest());
      const bool gap = !m.stops_at_failure && std::string_view(mode) == "once";
      if (gap) {
        EXPECT_TRUE(whole_records_with_a_gap(m, full, got)) << got.size() << " of " << full.size();
      } else {
        // Nothing after the first failure.
        EXPECT_TRUE(whole_prefix(m, full, got)) << got.size() << " of " << full.size();
      }
      const bool noted = o.err.find(kRecordsMissingNote) != std::string::npos;
      EXPECT_EQ(noted, !m.stops_at_failure) << o.err;
      if (n > 100) {
        ADD_FAILURE() << "the run never got past its writes";
        break;
      }
    }
    EXPECT_GE(n, 4) << "the run must write several blocks";
  }
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "short writes" : "short writes, no helper threads");
    const Outcome shortened = run(m, "TEXTMILL_FAIL_WRITE", "1:short", threads);
    EXPECT_EQ(shortened.status, 0) << shortened.err;
    EXPECT_EQ(read_file(dest()), full);
  }
}

// Fails the N-th read, once and for good, for every N up to the end of the source: the
// run ends there with the source's failure, and a line cut short is no record.
TEST_P(FaultInjection, EveryFailedReadEndsAtAWholeRecordAndIsTold) {
  const Method& m = GetParam();
  ASSERT_EQ(run(m).status, 0);
  const std::string full = read_file(dest());
  // The source's failure, or a spec file's (read before or after the source's first line).
  const auto told = [&m](const std::string& err) {
    if (err.find(source() + ": Input/output error") != std::string::npos) return true;
    return std::any_of(m.args.begin(), m.args.end(), [&err](const std::string& a) {
      return a.starts_with('@') &&
             err.find(dir_->file(a.substr(1)) + ": Input/output error") != std::string::npos;
    });
  };
  for (const auto& [mode, threads] : kPlans) {
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(m.name) + ", read " + std::to_string(n) + " fails " + mode +
                   (threads ? "" : ", no helper threads"));
      const Outcome o = run(m, "TEXTMILL_FAIL_READ", std::to_string(n) + ":" + mode, threads);
      if (o.status == 0 && o.err.empty()) {
        EXPECT_EQ(read_file(dest()), full);
        break;
      }
      EXPECT_EQ(o.status, 1) << o.err;
      EXPECT_TRUE(told(o.err)) << o.err;
      const std::string got = read_file(dest());
      EXPECT_TRUE(whole_prefix(m, full, got)) << got.size() << " of " << full.size();
      if (n > 100) {
        ADD_FAILURE() << "the run never got past its reads";
        break;
      }
    }
    EXPECT_GE(n, 4) << "the run must read several blocks";
  }
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "short reads" : "short reads, no helper threads");
    const Outcome shortened = run(m, "TEXTMILL_FAIL_READ", "1:short", threads);
    EXPECT_EQ(shortened.status, 0) << shortened.err;
    EXPECT_EQ(read_file(dest()), full);
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, FaultInjection, ::testing::ValuesIn(kMethods),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// --force with every write to the new file failing: the old DEST stays as it was, the
// message names DEST, and no file is left beside it.
TEST(ForceFault, AFailedWriteLeavesTheOldDestination) {
  TempDir dir;
  write_file(dir.file("in.txt"), "a\tb\r\nc\r\n");
  write_file(dir.file("s.asc"), "1  a\t\t\r\n");
  for (const char* command : {"tab-to-comma", "wrap", "reformat"}) {
    SCOPED_TRACE(command);
    write_file(dir.file("dest.txt"), "old\r\n");
    std::vector<std::string> args = {command, "--force", dir.file("in.txt"), dir.file("dest.txt")};
    if (std::string_view(command) == "wrap") args.insert(args.begin() + 1, {"--width", "9"});
    if (std::string_view(command) == "reformat") {
      args.insert(args.begin() + 1, {"--spec", dir.file("s.asc")});
    }
    setenv("LD_PRELOAD", TEXTMILL_FAULT_SHIM, 1);
    setenv("TEXTMILL_FAIL_WRITE", "1:always", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=1:verify_asan_link_order=0", 1);
    const Outcome o = test::run_cli(args, dir);
    unsetenv("LD_PRELOAD");
    unsetenv("TEXTMILL_FAIL_WRITE");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.starts_with("textmill-cli: " + dir.file("dest.txt") + ": Input/output error"))
        << o.err;
    EXPECT_EQ(read_file(dir.file("dest.txt")), "old\r\n");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(dir.file("in.txt")).parent_path())) {
      files += e.path().filename().string().starts_with("dest.txt") ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
  }
}

}  // namespace
}  // namespace textmill
