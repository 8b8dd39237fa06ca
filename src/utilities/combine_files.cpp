/*
 * Appends whole files, each followed by CR LF, to a target through raw POSIX descriptors, copying
 * in fixed-size blocks so memory stays small. Both append functions open every source before
 * touching the target. When something fails, they put the target back: by truncating it to the
 * length fstat reported before the first write or, in append_files, by removing a target the call
 * itself created. write_all is the shared write loop that retries short and interrupted writes.
 */
#include "utilities/combine_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace textmill {

// The directory must already end with its separator, since none is inserted: "/opt/tm/" gives
// "/opt/tm/WORKFILE.TXT".
std::string work_file_path(std::string_view program_directory) {
  std::string path(program_directory);
  path += kWorkFileName;
  return path;
}

bool is_same_target(const std::string& chosen, const std::string& target) {
  // Names alone decide nothing here: on this system WORKFILE.TXT and workfile.txt are
  // two files, and a chosen file that exists is the target only when it is the target.
  if (same_file(chosen, target)) return true;
  // An existing target that is a different file can never match by path.
  if (file_exists(target)) return false;
  // A target still to be made: the same place once links and dots are resolved.
  auto resolved = [](const std::string& name) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(name, ec);
    if (!ec) p = std::filesystem::weakly_canonical(p, ec);
    return ec ? std::filesystem::path() : p;
  };
  const std::filesystem::path a = resolved(chosen);
  // An empty path marks a failed resolution; without this test, two failures would compare equal.
  return !a.empty() && a == resolved(target);
}

namespace {

// Writes all of `data`; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    // EINTR retries without advancing; a zero-byte write is mapped to EIO so the caller always has
    // a nonzero errno to report.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

std::optional<IoError> append_file(const std::string& chosen, const std::string& target,
                                   std::size_t block) {
  // "-" reads standard input, which close_in leaves open.
  int in = STDIN_FILENO;
  if (chosen != "-") {
    in = ::open(chosen.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return make_io_error(chosen, errno);
    struct stat st {};
    // Only a directory is refused here; a failed fstat is not treated as an error.
    if (::fstat(in, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(in);
      return make_io_error(chosen, EISDIR);
    }
  }
  auto close_in = [&] {
    if (in != STDIN_FILENO) ::close(in);
  };
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (out < 0) {
    // errno is saved first because close_in may overwrite it.
    const int code = errno;
    close_in();
    return make_io_error(target, code);
  }
  std::optional<IoError> failure;
  struct stat st {};
  if (::fstat(out, &st) != 0) {
    failure = make_io_error(target, errno);
  } else if (S_ISDIR(st.st_mode)) {
    failure = make_io_error(target, EISDIR);
  }
  // When fstat failed, the loop below never runs.
  const off_t before = st.st_size;
  // A block of 0 becomes 1, so a read result of 0 can only mean end of file.
  std::vector<char> buf(std::max<std::size_t>(block, 1));
  while (!failure) {
    const ssize_t got = ::read(in, buf.data(), buf.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = make_io_error(chosen, errno);
      break;
    }
    if (got == 0) break;
    if (!write_all(out, buf.data(), static_cast<std::size_t>(got))) {
      failure = make_io_error(target, errno);
    }
  }
  // The CR LF follows the whole copy, so a source without a final line break still ends with one.
  if (!failure && !write_all(out, "\r\n", 2)) failure = make_io_error(target, errno);
  // Only a regular file can be truncated; bytes appended to a pipe or device stay.
  if (failure && S_ISREG(st.st_mode)) {
    // Nothing half appended: the work file goes back to what it was.
    if (::ftruncate(out, before) != 0) failure = make_io_error(target, errno);
  }
  // A close error counts only when nothing failed earlier, so the first failure is the one
  // returned.
  if (::close(out) != 0 && !failure) failure = make_io_error(target, errno);
  close_in();
  return failure;
}

CombineResult append_files(const std::vector<std::string>& files, const std::string& target,
                           const volatile std::sig_atomic_t* stop, std::size_t block,
                           const std::function<void(std::size_t, std::uint64_t)>& progress) {
  CombineResult result;
  // Kept in the order of files, so in[i] pairs with files[i] when an error is named.
  std::vector<int> in;
  auto close_inputs = [&] {
    for (const int fd : in) {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  };
  // Every file opened first: one that cannot be read changes nothing.
  for (const std::string& name : files) {
    if (name == "-") {
      in.push_back(STDIN_FILENO);
      continue;
    }
    std::optional<IoError> error;
    const int fd = open_for_reading(name, error);
    if (fd < 0) {
      close_inputs();
      result.failure = error;
      return result;
    }
    in.push_back(fd);
  }
  bool created = false;
  // O_EXCL shows whether this call made the target, so a failure can remove it; an existing target
  // is reopened without O_CREAT.
  int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
  if (out >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    out = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (out < 0) {
    result.failure = make_io_error(target, errno);
    close_inputs();
    return result;
  }
  struct stat st {};
  if (::fstat(out, &st) != 0) {
    result.failure = make_io_error(target, errno);
  } else if (S_ISDIR(st.st_mode)) {
    result.failure = make_io_error(target, EISDIR);
  }
  const bool regular = S_ISREG(st.st_mode);
  const off_t before = st.st_size;
  // Example: a target of 100 bytes and a first file of 10 give whole = 112, so a stop during the
  // second file truncates to 112.
  off_t whole = before;  // the end of the last file appended whole
  auto stopped = [stop] { return stop != nullptr && *stop != 0; };
  std::vector<char> buf(std::max<std::size_t>(block, 1));
  std::uint64_t read = 0;  // bytes read from the files, for `progress`
  for (std::size_t i = 0; i < in.size() && !result.failure && !result.stopped; ++i) {
    off_t written = 0;
    for (;;) {
      if (stopped()) {
        result.stopped = true;
        break;
      }
      const ssize_t got = ::read(in[i], buf.data(), buf.size());
      if (got < 0 && errno == EINTR) continue;  // a stop is seen above
      if (got < 0) {
        result.failure = make_io_error(files[i], errno);
        break;
      }
      if (got == 0) break;
      if (!write_all(out, buf.data(), static_cast<std::size_t>(got))) {
        result.failure = make_io_error(target, errno);
        break;
      }
      written += got;
      read += static_cast<std::uint64_t>(got);
      // The count passed excludes the file still being copied.
      if (progress) progress(result.appended, read);
    }
    if (result.failure || result.stopped) break;
    if (!write_all(out, "\r\n", 2)) {
      result.failure = make_io_error(target, errno);
      break;
    }
    whole += written + 2;
    ++result.appended;
    if (progress) progress(result.appended, read);
  }
  // A created target is removed only on failure; after a stop it keeps the files appended whole.
  if (result.failure && created) {
    ::unlink(target.c_str());
  } else if ((result.failure || result.stopped) && regular) {
    // Nothing half appended: back to what the target held, or to the last whole file.
    if (::ftruncate(out, result.failure ? before : whole) != 0 && !result.failure) {
      // A truncate failure is reported only after a stop; after a failure the earlier error is
      // kept.
      result.failure = make_io_error(target, errno);
    }
  }
  if (::close(out) != 0 && !result.failure) result.failure = make_io_error(target, errno);
  close_inputs();
  return result;
}

}  // namespace textmill
