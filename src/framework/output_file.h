#pragma once
// The destination of a run: buffered, opened for appending (a missing file is
// created) or created new. A failure is remembered, not thrown: the run goes on and
// the most recent failure is reported once the files are closed.
//
// The writer thread. Full buffers are written by a helper thread while the run fills
// the next one, so converting and writing overlap; the object itself is used from one
// thread. The helper owns only the block handed to it (and the descriptor while it
// writes): flush() waits until the previous block is done before handing over the
// next, so at most one block is in flight. A failure crosses back under the mutex:
// the helper stores the IoError and sets the atomic `failed` flag (which failed()
// reads without waiting); the next flush() or close() takes the error over. With
// set_stop_at_failure(true), a flush() that finds the failure drops its block instead
// of handing it over, so nothing reaches the file after the first failure. The thread
// blocks every signal.
//
// Measured on the bench jobs (200 MB, best of 5, interleaved, on the shared two-core
// build machine under load): without it split took 4.2x as long, combine-records 1.5x,
// vertical-to-comma 1.3x; without both helper threads every job took 2.5-4x as long.
// TEXTMILL_NO_WRITER=1 in the environment writes from the run's thread instead, for
// measuring; the fault tests run both ways.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_status.h"

namespace textmill {

class OutputFile {
 public:
  // 1 MB, for the same reason as the reader's block: fewer hand-overs to the writer
  // thread, each a wake-up on the other core.
  static constexpr std::size_t kDefaultBuffer = std::size_t{1} << 20;

  // A buffer of `buffer` bytes, taken when the first line comes.
  explicit OutputFile(std::size_t buffer = kDefaultBuffer);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` for appending, creating it when missing. A directory cannot be opened.
  [[nodiscard]] bool open_append(const std::string& path);
  // Creates `path`; fails when it already exists.
  [[nodiscard]] bool create_new(const std::string& path);
  // Writes to an already open descriptor (standard output); it is not closed.
  void open_fd(int fd, std::string name);
  // The buffer's size from now on; only before anything is written (else no change).
  void set_buffer_size(std::size_t bytes);
  // Keeps every line in memory, the buffer growing as needed: a piece of output made on
  // another thread, for append_lines() to hand to the file. Nothing is written.
  void open_memory();
  // Moves every line held by `piece` (open_memory) after this file's lines, leaving it
  // empty: its buffer and this file's are swapped, not copied. This file must not hold
  // a line begun with write() and not ended.
  void append_lines(OutputFile& piece);
  // Drops every line held (open_memory).
  void clear_memory() { used_ = line_start_ = 0; }

  // Appends `text` and CR LF. Lines are only ever flushed whole, so a failing write
  // leaves no part of a line behind in a regular file.
  void write_line(std::string_view text);
  // Appends bytes with no terminator (for methods that write a line in pieces).
  void write(std::string_view bytes);
  // Marks the end of a line written in pieces with write(): adds CR LF.
  void end_line() { write(std::string_view("\r\n", 2)); }

  // Slack after the room line_space() gives, so writers may store whole vectors
  // vectors past the end of what they keep.
  static constexpr std::size_t kSlack = 64;
  // Room for writing a line of at most `max` bytes in place (with CR LF and kSlack
  // bytes beyond); finish it with finish_line(n). Saves a copy on hot paths.
  // Inline for the common case, a line that fits in the buffer.
  [[nodiscard]] char* line_space(std::size_t max) {
    if (open_ && used_ + max + 2 + kSlack <= buf_.size()) [[likely]]
      return buf_.data() + used_;
    return line_space_slow(max);
  }
  // Ends the line begun with line_space(): keeps its first `n` bytes and adds CR LF.
  void finish_line(std::size_t n) {
    if (!open_) [[unlikely]]
      return;
    char* end = buf_.data() + used_ + n;
    end[0] = '\r';
    end[1] = '\n';
    used_ += n + 2;
    line_start_ = used_;
  }

  // Drops the line begun with write() and not yet ended (a record found incomplete).
  void discard_open_line();

  // Where the output stands, to take back what follows while it is still buffered.
  struct Mark {
    std::uint64_t flushes = 0;
    std::size_t used = 0;
  };
  [[nodiscard]] Mark mark() const { return {flushes_, used_}; }
  // Drops everything written since `m`; false when some of it has left the buffer.
  bool take_back(const Mark& m) {
    if (m.flushes != flushes_ || m.used > used_) return false;
    used_ = m.used;
    if (line_start_ > used_) line_start_ = used_;
    return true;
  }

  // After its first failed write, nothing more reaches the file: for runs that end at
  // their first failure, where the lines already given must not follow a gap.
  void set_stop_at_failure(bool stop) { stop_at_failure_ = stop; }
  [[nodiscard]] bool stops_at_failure() const { return stop_at_failure_; }

  // Flushes and closes; false when this or an earlier write failed.
  bool close();
  [[nodiscard]] bool is_open() const { return open_; }

  // The most recent failure since opening (open failures included). Failures of
  // writing are known for certain after close().
  [[nodiscard]] const std::optional<IoError>& error() const { return error_; }
  // True as soon as any write has failed (since opening; it stays true after close()),
  // also one the helper thread has not yet reported through error(): for runs that end
  // at their first failure, and for telling that lines are missing.
  [[nodiscard]] bool failed() const;

 private:
  struct Writer;
  bool open_with(const std::string& path, int flags);
  void start_writer();
  void flush();
  void fail(int code);

  char* line_space_slow(std::size_t max);

  std::vector<char> buf_;
  std::vector<char> scratch_;
  std::size_t buffer_size_;
  std::size_t used_ = 0;
  std::size_t line_start_ = 0;  // where the line being written began in buf_
  std::uint64_t flushes_ = 0;
  int fd_ = -1;
  bool open_ = false;    // lines are taken: a descriptor is open, or open_memory()
  bool memory_ = false;  // open_memory(): the lines stay in buf_
  bool owns_fd_ = false;
  bool regular_ = false;
  bool stop_at_failure_ = false;
  bool failed_ = false;  // a write or the close failed
  std::string name_;
  std::optional<IoError> error_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace textmill
