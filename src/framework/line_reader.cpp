#include "framework/line_reader.h"

#include "framework/byte_scan.h"

#include "framework/quiet_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace textmill {

static_assert(LineReader::kReadSlack >= scan::kReadPast, "the kernel scans lines in place");

// Read-ahead for regular files: a helper thread reads the next block while the run
// converts the current one. It reads behind a headroom, so the unread end of the
// current block (the start of a line) is put in front of the new one and the buffers
// are swapped instead of copied. Pipes and terminals are read directly, where Ctrl-C
// must interrupt the read.
struct LineReader::Prefetch {
  static constexpr std::size_t kHeadroom = 4096;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> chunk;  // the thread's while !ready; bytes at kHeadroom
  std::size_t len = 0;
  int err = 0;
  bool ready = false;
  bool quit = false;
  int fd = -1;
  std::size_t block = 0;
  std::thread thread;

  void loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return !ready || quit; });
      if (quit) return;
      lock.unlock();
      if (chunk.size() < kHeadroom + block + kReadSlack)
        chunk.resize(kHeadroom + block + kReadSlack);
      ssize_t n = 0;
      do {
        n = ::read(fd, chunk.data() + kHeadroom, block);
      } while (n < 0 && errno == EINTR);
      const int code = n < 0 ? errno : 0;
      lock.lock();
      len = n > 0 ? static_cast<std::size_t>(n) : 0;
      err = code;
      ready = true;
      changed.notify_all();
      if (n <= 0) {
        changed.wait(lock, [this] { return quit; });
        return;
      }
    }
  }
};

bool lf_only(std::string_view first_block) {
  return first_block.find('\n') != std::string_view::npos &&
         first_block.find('\r') == std::string_view::npos;
}

bool is_lf_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> block(LineReader::kLineEndProbe);
  ssize_t n = 0;
  do {
    n = ::read(fd, block.data(), block.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n > 0 && lf_only(std::string_view(block.data(), static_cast<std::size_t>(n)));
}

LineReader::LineReader(std::size_t block) : block_(block == 0 ? 1 : block) {}

void LineReader::start_line_ends() {
  lf_ = ends_ == LineEnds::Lf;
  decided_ = ends_ != LineEnds::Auto;
}

LineReader::~LineReader() {
  close();
}

bool LineReader::open(const std::string& path) {
  close();
  max_line_ = record_limit();
  name_ = path;
  error_.reset();
  const int fd = open_for_reading(path, error_, &size_);
  if (fd < 0) return false;
  fd_ = fd;
  owns_fd_ = true;
  start_line_ends();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      std::getenv("TEXTMILL_NO_PREFETCH") == nullptr) {
    prefetch_ = std::make_unique<Prefetch>();
    prefetch_->fd = fd;
    prefetch_->block = block_;
    prefetch_->thread = quiet_thread([p = prefetch_.get()] { p->loop(); });
  }
  return true;
}

void LineReader::open_fd(int fd, std::string name) {
  close();
  max_line_ = record_limit();
  name_ = std::move(name);
  error_.reset();
  fd_ = fd;
  owns_fd_ = false;
  start_line_ends();
}

void LineReader::close() {
  if (prefetch_) {
    {
      std::lock_guard lock(prefetch_->mutex);
      prefetch_->quit = true;
    }
    prefetch_->changed.notify_all();
    prefetch_->thread.join();
    prefetch_.reset();
  }
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  eof_ = false;
  interrupted_ = false;
  long_line_stop_ = nullptr;
  begin_ = end_ = 0;
  consumed_ = size_ = lines_ = 0;
}

bool LineReader::fill() {
  if (eof_ || fd_ < 0) return false;
  try {
    return prefetch_ ? take_prefetched() : read_more();
  } catch (const std::bad_alloc&) {
    // No room for a longer line: the lines end with the failure.
    error_ = make_io_error(name_, ENOMEM);
    eof_ = true;
    begin_ = end_;
    return false;
  }
}

bool LineReader::read_more() {
  // Keep the unread bytes; move them to the front so the buffer never grows past the
  // longest line plus one block.
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buf_.size() - end_ < block_ + kReadSlack) buf_.resize(end_ + block_ + kReadSlack);
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_ - kReadSlack);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) {
      if (interrupt_ == nullptr || *interrupt_ == 0) continue;
      interrupted_ = true;
      eof_ = true;
      return false;
    }
    if (n < 0) error_ = make_io_error(name_, errno);
    eof_ = true;
    return false;
  }
}

bool LineReader::take_prefetched() {
  Prefetch& p = *prefetch_;
  std::unique_lock lock(p.mutex);
  p.changed.wait(lock, [&p] { return p.ready; });
  if (p.len == 0) {
    if (p.err != 0) error_ = make_io_error(name_, p.err);
    eof_ = true;
    return false;
  }
  const std::size_t unread = end_ - begin_;
  if (unread <= Prefetch::kHeadroom) {
    const std::size_t start = Prefetch::kHeadroom - unread;
    if (unread > 0) std::memcpy(p.chunk.data() + start, buf_.data() + begin_, unread);
    std::swap(buf_, p.chunk);
    begin_ = start;
    end_ = Prefetch::kHeadroom + p.len;
  } else {
    // A line longer than the headroom: it grows in this buffer, as without read-ahead.
    if (begin_ > 0) {
      std::memmove(buf_.data(), buf_.data() + begin_, unread);
      end_ = unread;
      begin_ = 0;
    }
    if (buf_.size() < end_ + p.len + kReadSlack) buf_.resize(end_ + p.len + kReadSlack);
    std::memcpy(buf_.data() + end_, p.chunk.data() + Prefetch::kHeadroom, p.len);
    end_ += p.len;
  }
  p.ready = false;
  lock.unlock();
  p.changed.notify_all();
  return true;
}

bool LineReader::at_end() {
  if (begin_ < end_) return false;
  if (!fill()) return true;
  if (!decided_) {
    // Auto: the start of the first block read decides.
    lf_ = lf_only(std::string_view(buf_.data() + begin_, std::min(end_ - begin_, kLineEndProbe)));
    decided_ = true;
  }
  return false;
}

bool LineReader::read_line(std::string_view& line) {
  if (at_end()) return false;
  std::size_t look = begin_;
  for (;;) {
    // The buffer keeps kReadSlack bytes after end_, as the kernel's scans want.
    const char* const d = buf_.data();
    const char* hit = nullptr;
    if (!lf_) {
      const std::size_t cr = scan::find_byte(d, look, end_, '\r');
      hit = cr < end_ ? d + cr : nullptr;
    } else {
      // The next LF first, then a CR only before it: each search ends at this line.
      const std::size_t upto = scan::find_byte(d, look, end_, '\n');
      const std::size_t cr = scan::find_byte(d, look, upto, '\r');
      hit = cr < upto ? d + cr : nullptr;
      if (hit == nullptr && upto < end_) {  // a lone LF ends the line
        if (upto - begin_ > max_line_) return too_long();
        line = std::string_view(buf_.data() + begin_, upto - begin_);
        consumed_ += upto + 1 - begin_;
        begin_ = upto + 1;
        ++lines_;
        return true;
      }
    }
    if (hit != nullptr) {
      std::size_t cr = static_cast<std::size_t>(hit - d);
      // A CR at the end of the bytes read so far may be followed by an LF in the next
      // block: look before deciding.
      if (cr + 1 == end_ && !eof_) {
        std::size_t keep = cr - begin_;
        if (fill()) {
          look = begin_ + keep;  // the CR is still unread, at the same offset
          continue;
        }
        cr = begin_ + keep;
      }
      if (cr - begin_ > max_line_) return too_long();
      std::size_t after = cr + 1;
      if (after < end_ && buf_[after] == '\n') ++after;
      line = std::string_view(buf_.data() + begin_, cr - begin_);
      consumed_ += after - begin_;
      begin_ = after;
      ++lines_;
      return true;
    }
    std::size_t scanned = end_ - begin_;
    if (scanned > block_ && !long_line_goes_on()) return false;
    if (!fill()) {
      // A failed read leaves a line cut short: it is no line at all.
      if (error_) {
        begin_ = end_;
        return false;
      }
      // Last line without terminator.
      if (end_ - begin_ > max_line_) return too_long();
      line = std::string_view(buf_.data() + begin_, end_ - begin_);
      consumed_ += end_ - begin_;
      begin_ = end_;
      ++lines_;
      return true;
    }
    look = begin_ + scanned;
  }
}

void LineReader::fail(IoError e) {
  error_ = std::move(e);
  eof_ = true;
  begin_ = end_ = 0;
}

void LineReader::record_too_long() {
  fail(
      make_limit_error(name_, "The record joined up to line " + std::to_string(lines_), max_line_));
}

// A line longer than a block, about to grow by another one: false when it must not,
// because it is already longer than the limit or a stop was asked for.
bool LineReader::too_long() {
  fail(make_limit_error(name_, "Line " + std::to_string(lines_ + 1), max_line_));
  return false;
}

bool LineReader::long_line_goes_on() {
  if (end_ - begin_ > max_line_) return too_long();
  // The host is asked only once the line is really long: a yield per block would be
  // too often for ordinary long lines.
  const bool ask = long_line_stop_ && end_ - begin_ >= kWatchedLine;
  if ((interrupt_ != nullptr && *interrupt_ != 0) || (ask && long_line_stop_())) {
    interrupted_ = true;
    eof_ = true;
    begin_ = end_;
    return false;
  }
  return true;
}

namespace {

// The last CR among the first `n` bytes at `b`, or n when there is none.
std::size_t last_cr(const char* b, std::size_t n) {
#if defined(__GLIBC__)
  const void* hit = memrchr(b, '\r', n);
  return hit == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(hit) - b);
#else
  for (std::size_t i = n; i > 0; --i) {
    if (b[i - 1] == '\r') return i - 1;
  }
  return n;
#endif
}

}  // namespace

std::string_view LineReader::buffered_lines() {
  // A line given here is shorter than two blocks and the read-ahead's headroom; under a
  // limit below that, lines are taken one by one by read_line(), each measured. The
  // cursor finds CRs only: where an LF ends lines too, read_line takes every line.
  if (at_end() || lf_ || max_line_ <= 2 * block_ + Prefetch::kHeadroom) return {};
  const char* b = buf_.data() + begin_;
  const std::size_t n = end_ - begin_;
  std::size_t cr = last_cr(b, n);
  if (cr == n) return {};
  if (cr + 1 == n && !eof_) {
    const std::size_t before = last_cr(b, cr);  // its LF may be in the next block
    if (before == cr) return {};
    cr = before;
  }
  std::size_t end = cr + 1;
  if (end < n && b[end] == '\n') ++end;
  return {b, end};
}

}  // namespace textmill
