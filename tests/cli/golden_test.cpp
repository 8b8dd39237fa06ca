// Golden cases: every folder tests/data/<command>/<case>/ is one run of textmill-cli,
// compared byte for byte with what the folder expects.
//
// A case folder holds
//   args      the command line, one argument a line; SOURCE, DEST and SPEC stand for the
//             files below, copied into a fresh folder for the run
//   source    the source file (left out: the source does not exist)
//   spec      the specification file, when the command takes one
//   dest      the destination before the run (left out: it does not exist yet)
//   expected  the destination after the run (left out: it must not exist)
//   stderr    standard error, with SOURCE, DEST and SPEC in place of the paths
//   exit      the exit status
// TEXTMILL_REGENERATE=1 writes what the program gave into expected, stderr and exit
// instead of comparing; review the change with git diff before committing it.
// CTest learns the cases when cli_tests is built: rebuild it after adding a folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace textmill::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> case_folders() {
  std::vector<fs::path> cases;
  const fs::path root = TEXTMILL_TEST_DATA;
  if (!fs::is_directory(root)) return cases;
  for (const auto& method : fs::directory_iterator(root)) {
    if (!method.is_directory()) continue;
    for (const auto& c : fs::directory_iterator(method.path())) {
      if (c.is_directory() && fs::exists(c.path() / "args")) cases.push_back(c.path());
    }
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

bool regenerating() {
  const char* flag = std::getenv("TEXTMILL_REGENERATE");
  return flag != nullptr && std::string(flag) == "1";
}

class Golden : public testing::TestWithParam<fs::path> {};

TEST_P(Golden, CliGivesTheExpectedBytes) {
  const fs::path folder = GetParam();
  auto in_case = [&](const char* name) { return (folder / name).string(); };
  auto has = [&](const char* name) { return fs::exists(folder / name); };

  TempDir dir;
  const std::string source = dir.file("source");
  const std::string dest = dir.file("dest");
  const std::string spec = dir.file("spec");
  if (has("source")) fs::copy_file(in_case("source"), source);
  if (has("spec")) fs::copy_file(in_case("spec"), spec);
  if (has("dest")) fs::copy_file(in_case("dest"), dest);

  std::vector<std::string> args = lines_of(read_file(in_case("args")));
  for (auto& a : args) {
    replace_all(a, "SOURCE", source);
    replace_all(a, "DEST", dest);
    replace_all(a, "SPEC", spec);
  }
  const Outcome run = run_cli(args, dir);
  std::string err = run.err;
  replace_all(err, source, "SOURCE");
  replace_all(err, dest, "DEST");
  replace_all(err, spec, "SPEC");
  const bool written = fs::exists(dest);

  if (regenerating()) {
    if (written) {
      write_file(in_case("expected"), read_file(dest));
    } else {
      fs::remove(in_case("expected"));
    }
    write_file(in_case("stderr"), err);
    write_file(in_case("exit"), std::to_string(run.status) + "\n");
    GTEST_SKIP() << "regenerated " << folder.string();
  }

  EXPECT_EQ(run.status, std::stoi(read_file(in_case("exit"))));
  EXPECT_EQ(err, read_file(in_case("stderr")));
  ASSERT_EQ(written, has("expected")) << (written ? "DEST was written" : "DEST is missing");
  if (written) {
    EXPECT_EQ(read_file(dest), read_file(in_case("expected")));
  }
}

std::string case_name(const testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

// No folders at all fails as an uninstantiated suite, so lost data cannot pass unseen.
INSTANTIATE_TEST_SUITE_P(Data, Golden, testing::ValuesIn(case_folders()), case_name);

}  // namespace
}  // namespace textmill::test
