/*
 * Answers the file-system questions of the checks through stat and fstat, and builds the IoError
 * records that runs report instead of throwing. Every error takes its stamp from one shared atomic
 * counter, so latest() can pick the more recent of two failures. make_limit_error fills in its own
 * text, which description() prefers over the errno's text. The record limit is one process-wide
 * atomic, read and written with relaxed order. Name comparisons trim spaces and fold ASCII case
 * only.
 */
#include "framework/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace textmill {

namespace {
// Pre-incremented from 0, so the first stamp is 1 and a default IoError (stamp 0) is older than
// any that was made.
std::atomic<std::uint64_t> g_error_stamp{0};
}

std::string IoError::description() const {
  return text.empty() ? system_description(code) : text;
}

std::string io_failure_text(const IoError& e, std::string_view name) {
  // An empty name falls back to e.path: path "out.txt" with ENOSPC gives "out.txt: " followed by
  // the system text.
  std::string text(name.empty() ? std::string_view(e.path) : name);
  text += ": ";
  text += e.description();
  return text;
}

IoError make_io_error(std::string path, int code) {
  return IoError{std::move(path), code, ++g_error_stamp, {}};
}

namespace {
std::atomic<std::uint64_t> g_record_limit{kDefaultRecordLimit};
}  // namespace

std::uint64_t record_limit() {
  return g_record_limit.load(std::memory_order_relaxed);
}

void set_record_limit(std::uint64_t bytes) {
  g_record_limit.store(bytes, std::memory_order_relaxed);
}

IoError make_limit_error(std::string path, const std::string& what, std::uint64_t limit) {
  IoError e = make_io_error(std::move(path), EFBIG);
  e.text =
      what + " is longer than " + std::to_string(limit) + " bytes, the limit for a line or record.";
  return e;
}

std::optional<IoError> latest(const std::optional<IoError>& a, const std::optional<IoError>& b) {
  if (!a) return b;
  if (!b) return a;
  // On equal stamps b is returned.
  return a->stamp > b->stamp ? a : b;
}

std::string system_description(int code) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  return strerror_r(code, buf, sizeof buf);
#else
  // POSIX strerror_r returns nonzero on failure, leaving buf unusable.
  if (strerror_r(code, buf, sizeof buf) != 0) return "Unknown error " + std::to_string(code);
  return buf;
#endif
}

int open_for_reading(const std::string& path, std::optional<IoError>& error, std::uint64_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = make_io_error(path, errno);
    return -1;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  // A failed fstat keeps the descriptor open; only a known directory is refused.
  if (known && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = make_io_error(path, EISDIR);
    return -1;
  }
  // Pipes, devices and an unreadable status all report size 0.
  if (size != nullptr) {
    *size = known && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  return fd;
}

std::optional<std::uint64_t> file_size(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a directory has no size either.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // A missing name gives false, so a destination not yet created never matches its source.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool same_regular(const struct stat& a, const struct stat& b) {
  // Both must be regular: two descriptors on one terminal share device and inode yet are not one
  // file.
  return S_ISREG(a.st_mode) && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool same_regular_file(int fd, const std::string& path) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(fd, &sa) == 0 && ::stat(path.c_str(), &sb) == 0 && same_regular(sa, sb);
}

bool same_regular_file(int fd_a, int fd_b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(fd_a, &sa) == 0 && ::fstat(fd_b, &sb) == 0 && same_regular(sa, sb);
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  a = trim_blanks(a);
  b = trim_blanks(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Subtracting 32 uppercases a-z only; other bytes, UTF-8 included, must match exactly: "
    // out.TXT" equals "OUT.txt ".
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace textmill
