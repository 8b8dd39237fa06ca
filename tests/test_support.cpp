/*
 * Test helpers. TempDir makes a unique directory under the system temp path and removes it with
 * all its contents when destroyed. write_file and read_file move raw bytes without newline
 * translation. spawn_program starts a program with stdin from a file or descriptor and stdout and
 * stderr sent to files in the TempDir, and wait_program collects them; run_cli chains the two.
 * ScopedEnv sets an environment variable and restores or unsets it afterward.
 */
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace textmill::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "textmill-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so tmpl then holds the created path.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
  return (path_ / name).string();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string all_bytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

pid_t spawn_program(const std::vector<std::string>& args, const TempDir& dir,
                    const std::string& input, int input_fd, const std::string& program) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (input_fd >= 0) {
    // A descriptor of 0 or more is used instead of the input path.
    posix_spawn_file_actions_adddup2(&fa, input_fd, 0);
  } else {
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  }
  const std::string out = dir.file(".stdout");
  const std::string err = dir.file(".stderr");
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawn does no PATH search, so program must be a path to the executable.
  const int failed = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (failed != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

Outcome wait_program(pid_t pid, const TempDir& dir) {
  Outcome o;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal is reported as 128 plus the signal number.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = read_file(dir.file(".stdout"));
  o.err = read_file(dir.file(".stderr"));
  return o;
}

Outcome run_cli(const std::vector<std::string>& args, const TempDir& dir, const std::string& input,
                const std::string& program) {
  return wait_program(spawn_program(args, dir, input, -1, program), dir);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // The earlier value is kept so the destructor can put it back.
  if (const char* old = std::getenv(name)) old_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_, old_->c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

}  // namespace textmill::test
