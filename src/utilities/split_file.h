#pragma once
// Split file: the source is one continuous stream of bytes, cut into records of n
// bytes, each written as one line. Line breaks of the source are ordinary bytes: they
// fall into the records where they come and count towards the length. The last record
// may be shorter; it is written as it is. No line follows the last source byte.

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/checks.h"
#include "framework/file_status.h"
#include "framework/output_file.h"
#include "framework/run.h"
#include "framework/texts.h"

namespace textmill {

// The source of a split: plain bytes, read in blocks.
class ByteReader {
 public:
  ByteReader() = default;
  ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // Opens `path` for reading. A directory cannot be opened. On failure error() says why.
  [[nodiscard]] bool open(const std::string& path);
  // Reads from an already open descriptor (standard input); it is not closed.
  void open_fd(int fd, std::string name);
  void close();

  // Up to `size` bytes into `to`; 0 at the end or after a failure (error() says which).
  [[nodiscard]] std::size_t read(char* to, std::size_t size);

  // A read interrupted by a signal while `*flag` is set ends the bytes (Ctrl-C on a pipe).
  void set_interrupt_flag(const volatile std::sig_atomic_t* flag) { interrupt_ = flag; }
  [[nodiscard]] bool interrupted() const { return interrupted_; }
  [[nodiscard]] const std::optional<IoError>& error() const { return error_; }
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  bool owns_fd_ = false;
  bool interrupted_ = false;
  const volatile std::sig_atomic_t* interrupt_ = nullptr;
  std::string name_;
  std::optional<IoError> error_;
};

// Splits `source` into records of `length` (> 0) bytes into `dest` (both open), then
// closes both. The host sees the count after every record. The first failing read or
// write ends the run (`last_error`). `block` is the read size (tests use tiny ones).
RunResult run_split(ByteReader& source, OutputFile& dest, std::uint64_t length, RunHost& host,
                    std::size_t block = std::size_t{1} << 20);

// The record length typed into the box: the digits at its start (the box takes only
// digits); nothing when it holds none. A length too large to count is the largest count.
[[nodiscard]] std::optional<std::uint64_t> record_length_of(std::string_view text);

// The window's checks: both names given, a record length of 1 or more, then a new
// destination.
struct SplitOptions : FileOptions {
  std::string length;  // the Record Length box
};
[[nodiscard]] std::optional<Refusal> check(const SplitOptions& o);

}  // namespace textmill
