#include "utilities/split_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace textmill {

ByteReader::~ByteReader() {
  close();
}

bool ByteReader::open(const std::string& path) {
  close();
  name_ = path;
  error_.reset();
  const int fd = open_for_reading(path, error_);
  if (fd < 0) return false;
  fd_ = fd;
  owns_fd_ = true;
  return true;
}

void ByteReader::open_fd(int fd, std::string name) {
  close();
  name_ = std::move(name);
  error_.reset();
  fd_ = fd;
  owns_fd_ = false;
}

void ByteReader::close() {
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
}

std::size_t ByteReader::read(char* to, std::size_t size) {
  if (fd_ < 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, to, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) {
      if (interrupt_ != nullptr && *interrupt_ != 0) {
        interrupted_ = true;
        return 0;
      }
      continue;
    }
    error_ = make_io_error(name_, errno);
    return 0;
  }
}

std::optional<std::uint64_t> record_length_of(std::string_view text) {
  std::uint64_t n = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const auto d = static_cast<std::uint64_t>(c - '0');
    n = n > (std::numeric_limits<std::uint64_t>::max() - d) / 10
            ? std::numeric_limits<std::uint64_t>::max()
            : n * 10 + d;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return n;
}

RunResult run_split(ByteReader& source, OutputFile& dest, std::uint64_t length, RunHost& host,
                    std::size_t block) {
  RunResult result;
  dest.set_stop_at_failure(true);  // the run ends at its first failure
  std::vector<char> buf(std::max<std::size_t>(block, 1));
  std::uint64_t open = 0;  // bytes of the current record written so far
  std::optional<IoError> too_long;
  // After each record: false when the run ends here.
  auto counted = [&]() {
    ++result.records;
    host.progress(result.records);
    if (dest.failed()) {
      result.end = RunEnd::Stopped;
      return false;
    }
    result.end = boundary_test(host);
    if (result.end != RunEnd::Exhausted) return false;
    return true;
  };
  bool going = true;
  while (going) {
    if (open >= buf.size()) {
      // A record longer than a block: a stop is seen while it grows, and it is no record.
      result.end = boundary_test(host);
      if (result.end != RunEnd::Exhausted) {
        dest.discard_open_line();
        open = 0;
        break;
      }
    }
    const std::size_t got = source.read(buf.data(), buf.size());
    if (got == 0) break;
    const char* p = buf.data();
    const char* const end = p + got;
    while (going && p < end) {
      const auto left = static_cast<std::size_t>(end - p);
      if (open == 0 && length <= left) {
        // A whole record in the block: copied straight into the destination's buffer.
        const auto n = static_cast<std::size_t>(length);
        std::memcpy(dest.line_space(n), p, n);
        dest.finish_line(n);
        p += n;
        going = counted();
        continue;
      }
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(length - open, left));
      if (open + take == length) {
        dest.write_line(std::string_view(p, take));
        open = 0;
        p += take;
        going = counted();
      } else if (open + take > record_limit()) {
        // Past the limit, the record would only grow in memory: the run ends before it.
        too_long = make_limit_error(source.name(), "Record " + std::to_string(result.records + 1),
                                    record_limit());
        dest.discard_open_line();
        open = 0;
        going = false;
      } else {
        // A record longer than what is left of the block: its pieces wait in the
        // destination's buffer until the record is complete.
        dest.write(std::string_view(p, take));
        open += take;
        p += take;
      }
    }
  }
  if (going && source.interrupted()) {
    result.end = RunEnd::Stopped;
    going = false;
  }
  // The short last record, as it is. After a failed read it is not a record: its bytes
  // are dropped.
  if (open > 0 && source.error()) {
    dest.discard_open_line();
  } else if (open > 0) {
    dest.write_line(std::string_view());
    ++result.records;
    host.progress(result.records);
  }
  const std::optional<IoError> read_error = source.error();
  source.close();
  dest.close();
  result.last_error = latest(latest(read_error, too_long), dest.error());
  if (result.last_error && result.end == RunEnd::Exhausted) result.end = RunEnd::Stopped;
  return result;
}

std::optional<Refusal> check(const SplitOptions& o) {
  if (auto r = check_names_given(NameChecks::Utility, o)) return r;
  if (trim_blanks(o.length).empty()) return Refusal{std::string(kNoRecordLength), Focus::Length};
  if (record_length_of(o.length).value_or(0) == 0) {
    return Refusal{std::string(kZeroLengthMessage), Focus::Length};
  }
  return check_new_dest(o);
}

}  // namespace textmill
