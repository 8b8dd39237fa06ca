#pragma once
// Temporary directories and whole-file helpers for tests.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textmill::test {

// A fresh directory, removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Full path of `name` inside the directory, as a string.
  [[nodiscard]] std::string file(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, std::string_view bytes);
[[nodiscard]] std::string read_file(const std::string& path);

// Every byte value 0..255 once, in order.
[[nodiscard]] std::string all_bytes();

// What a run of a program gave: its exit status (128 + the signal when one ended it),
// its standard output and its standard error.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts `program` with `args`, each one word, standard input from the file `input` (or
// from the descriptor `input_fd` when it is 0 or more), standard output and error into
// files in `dir`; wait_program waits for it and reads them.
[[nodiscard]] pid_t spawn_program(const std::vector<std::string>& args, const TempDir& dir,
                                  const std::string& input = "/dev/null", int input_fd = -1,
                                  const std::string& program = TEXTMILL_CLI);
[[nodiscard]] Outcome wait_program(pid_t pid, const TempDir& dir);

// textmill-cli (or `program`) run to its end.
[[nodiscard]] Outcome run_cli(const std::vector<std::string>& args, const TempDir& dir,
                              const std::string& input = "/dev/null",
                              const std::string& program = TEXTMILL_CLI);

// An environment variable set for the life of the object (and so for the programs
// started meanwhile), restored after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace textmill::test
