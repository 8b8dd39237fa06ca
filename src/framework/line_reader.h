#pragma once
// Reads text lines from a file: a line ends at CR or CR LF, a lone LF is an ordinary
// character of the line, and the last line needs no terminator. Bytes are never
// translated. For files whose lines end with LF alone (an "LF file"), a lone LF may be
// made to end a line too (LineEnds).
//
// The read-ahead thread (regular files only). It owns the descriptor's reading and one
// spare buffer: while the run converts the current block it reads the next into the
// spare, and the run takes it over (swapping buffers) under the mutex. A failed read
// crosses as its errno with the empty block; the run turns it into error() when it
// reaches that point, so the lines before it are all given and a line cut short is
// not. The thread stops after the end or a failure and blocks every signal; pipes and
// terminals are read from the run's thread, where a signal interrupts the wait.
// Measured on the bench jobs (200 MB, best of 5, interleaved, on the shared build
// machine under load): without it tab-to-comma, comma-to-vertical and vertical-to-comma
// took 1.4-1.5x as long, combine-records 1.2x. TEXTMILL_NO_PREFETCH=1 in the
// environment reads from the run's thread instead, for measuring; the fault tests run
// both ways.

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_status.h"
#include "framework/texts.h"

namespace textmill {

// Where a field splitter pulls the continuation line of a quoted field from.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Reads the next line into `line` (valid until the next call); false at the end.
  [[nodiscard]] virtual bool read_line(std::string_view& line) = 0;
  // The longest record that may be joined from these lines.
  [[nodiscard]] virtual std::uint64_t max_record() const { return UINT64_MAX; }
  // A record joined from these lines grew past max_record(): the lines end here.
  virtual void record_too_long() {}
};

// Lines held in memory, given in order (continuation lines for a splitter that is not
// reading a file).
class MemoryLines final : public LineSource {
 public:
  explicit MemoryLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  [[nodiscard]] bool read_line(std::string_view& line) override {
    if (next_ == lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  [[nodiscard]] std::size_t left() const { return lines_.size() - next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Which bytes end a line. Crlf: CR or CR LF, a lone LF being data (the program's rule).
// Lf: a lone LF as well. Auto: Lf for an LF file, else Crlf, decided on the first block.
enum class LineEnds { Crlf, Lf, Auto };

// True for the start of an LF file: it holds an LF and no CR.
[[nodiscard]] bool lf_only(std::string_view first_block);
// True when the file at `path` starts as an LF file (false when it cannot be read: the
// reader's open then tells why).
[[nodiscard]] bool is_lf_file(const std::string& path);

class LineReader final : public LineSource {
 public:
  // 1 MB: every block crosses between the read-ahead thread and the run, and on a
  // two-core machine each crossing costs a wake-up; at 128 KB those wake-ups took a
  // third of tab-to-comma's wall time.
  static constexpr std::size_t kDefaultBlock = std::size_t{1} << 20;
  // How much of a file's start decides whether it is an LF file (LineEnds::Auto).
  static constexpr std::size_t kLineEndProbe = std::size_t{128} << 10;
  // At least this many bytes after the end of every line given are readable (their
  // values are unspecified), so a method may load whole vectors past it.
  static constexpr std::size_t kReadSlack = 64;

  // `block` is the read size; tests use tiny blocks to cross block boundaries.
  explicit LineReader(std::size_t block = kDefaultBlock);
  ~LineReader() override;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens `path` for reading. A directory cannot be opened. On failure error() says why.
  [[nodiscard]] bool open(const std::string& path);
  // Reads from an already open descriptor (standard input); the reader does not close it.
  void open_fd(int fd, std::string name);
  void close();

  // The line ends of the files opened from now on (Crlf unless set).
  void set_line_ends(LineEnds ends) { ends_ = ends; }
  // True when a lone LF ends a line in the file open now (for Auto, once a line is read).
  [[nodiscard]] bool lf_ends_lines() const { return lf_; }

  // True when no character is left to read (or reading failed).
  [[nodiscard]] bool at_end();
  [[nodiscard]] bool read_line(std::string_view& line) override;

  // The whole lines already in the buffer, from the next unread line through the
  // terminator of the last one (reading a block first when nothing is left), for walking
  // many lines at once with a LineCursor. Empty when the buffer holds no whole line: at
  // the end, or when the rest is one unfinished line (read_line then takes it). A CR at
  // the very end of what was read waits for the next block, which may begin with its LF.
  // At least kReadSlack bytes after the block are readable.
  [[nodiscard]] std::string_view buffered_lines();
  // Marks the first `bytes` of buffered_lines(), holding `lines` whole lines, as read.
  void take(std::size_t bytes, std::uint64_t lines) {
    begin_ += bytes;
    consumed_ += bytes;
    lines_ += lines;
  }

  [[nodiscard]] const std::string& name() const { return name_; }
  // Lines read so far, for messages that name a source line.
  [[nodiscard]] std::uint64_t line_number() const { return lines_; }
  // Bytes consumed so far and the file's size when opened (0 for a pipe).
  [[nodiscard]] std::uint64_t position() const { return consumed_; }
  [[nodiscard]] std::uint64_t size() const { return size_; }

  // A read interrupted by a signal while `*flag` is set ends the lines instead of being
  // retried, so Ctrl-C is seen even while waiting on a pipe; so does the flag found set
  // while a long line grows.
  void set_interrupt_flag(const volatile std::sig_atomic_t* flag) { interrupt_ = flag; }
  // Asked after every block read while one line grows past kWatchedLine: true ends the
  // lines as an interrupt does (a window's Stop while a huge line is read).
  static constexpr std::size_t kWatchedLine = std::size_t{1} << 20;
  void set_long_line_check(std::function<bool()> stop) { long_line_stop_ = std::move(stop); }
  // True when the lines ended that way.
  [[nodiscard]] bool interrupted() const { return interrupted_; }

  // The longest line taken (record_limit() when opened): a longer one ends the lines
  // with a failure naming its line number. Memory stays near the limit.
  void set_max_line(std::uint64_t bytes) { max_line_ = bytes; }

  // The failure of open() or of a read; a read failure ends the lines.
  [[nodiscard]] const std::optional<IoError>& error() const { return error_; }
  // Ends the lines with a failure found by whoever reads them (a group of lines grown
  // past the limit); error() gives it from now on.
  void fail(IoError e);

  [[nodiscard]] std::uint64_t max_record() const override { return max_line_; }
  void record_too_long() override;

 private:
  struct Prefetch;
  // Reads more bytes after the unread ones; false when nothing more came.
  bool fill();
  bool read_more();
  bool long_line_goes_on();
  bool too_long();
  bool take_prefetched();
  void start_line_ends();

  std::vector<char> buf_;
  std::size_t block_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  int fd_ = -1;
  bool owns_fd_ = false;
  bool eof_ = false;
  bool interrupted_ = false;
  LineEnds ends_ = LineEnds::Crlf;
  bool lf_ = false;       // a lone LF ends a line
  bool decided_ = false;  // lf_ is final (Auto decides on the first block)
  const volatile std::sig_atomic_t* interrupt_ = nullptr;
  std::uint64_t consumed_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t max_line_ = 0;
  std::function<bool()> long_line_stop_;
  std::string name_;
  std::optional<IoError> error_;
  std::unique_ptr<Prefetch> prefetch_;
};

}  // namespace textmill
