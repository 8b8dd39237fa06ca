#include "framework/output_file.h"

#include "framework/quiet_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace textmill {

namespace {

// Writes `size` bytes at `data` whole. When a write fails part-way in a regular file,
// the file is cut back to where the block began (its size less what this block wrote),
// so it never ends inside a line.
std::optional<IoError> write_block(int fd, bool regular, const std::string& name, const char* data,
                                   std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t w = ::write(fd, data + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      IoError e = make_io_error(name, w < 0 ? errno : EIO);
      struct stat st {};
      if (done > 0 && regular && ::fstat(fd, &st) == 0 &&
          static_cast<std::uint64_t>(st.st_size) >= done &&
          ::ftruncate(fd, st.st_size - static_cast<off_t>(done)) != 0) {
        e = make_io_error(name, errno);
      }
      return e;
    }
    done += static_cast<std::size_t>(w);
  }
  return std::nullopt;
}

}  // namespace

// The helper thread: writes one block at a time, handed over by flush().
struct OutputFile::Writer {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> block;      // the block being written, while `pending`
  std::size_t size = 0;         // its bytes to write
  std::size_t normal_size = 0;  // the buffer size a block returns to
  bool pending = false;
  bool quit = false;
  int fd = -1;
  bool regular = false;
  std::string name;
  std::optional<IoError> error;  // guarded by `mutex`
  std::atomic<bool> failed{false};
  std::thread thread;

  void loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return pending || quit; });
      if (!pending) return;
      lock.unlock();
      std::optional<IoError> failure = write_block(fd, regular, name, block.data(), size);
      lock.lock();
      if (failure) {
        error = std::move(failure);
        failed.store(true, std::memory_order_relaxed);
      }
      if (block.size() > 4 * normal_size) std::vector<char>().swap(block);
      pending = false;
      changed.notify_all();
    }
  }

  void wait_idle(std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [this] { return !pending; });
  }
};

OutputFile::OutputFile(std::size_t buffer)
    : buffer_size_(buffer == 0 ? 1 : buffer) {}  // the buffer itself comes with the first line

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::open_with(const std::string& path, int flags) {
  close();
  name_ = path;
  error_.reset();
  int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(EISDIR);
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  fd_ = fd;
  open_ = true;
  owns_fd_ = true;
  start_writer();
  return true;
}

void OutputFile::start_writer() {
  failed_ = false;
  if (std::getenv("TEXTMILL_NO_WRITER") != nullptr) return;
  writer_ = std::make_unique<Writer>();
  writer_->fd = fd_;
  writer_->regular = regular_;
  writer_->name = name_;
  writer_->normal_size = buffer_size_;
  writer_->thread = quiet_thread([w = writer_.get()] { w->loop(); });
}

bool OutputFile::open_append(const std::string& path) {
  return open_with(path, O_CREAT | O_APPEND);
}

bool OutputFile::create_new(const std::string& path) {
  return open_with(path, O_CREAT | O_EXCL);
}

void OutputFile::open_fd(int fd, std::string name) {
  close();
  name_ = std::move(name);
  error_.reset();
  fd_ = fd;
  open_ = true;
  owns_fd_ = false;
  struct stat st {};
  regular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  start_writer();
}

void OutputFile::set_buffer_size(std::size_t bytes) {
  if (used_ != 0 || bytes == 0) return;
  buffer_size_ = bytes;
  std::vector<char>().swap(buf_);
  if (writer_) {
    std::lock_guard lock(writer_->mutex);
    writer_->normal_size = bytes;
  }
}

void OutputFile::open_memory() {
  close();
  error_.reset();
  failed_ = false;
  open_ = memory_ = true;
}

void OutputFile::append_lines(OutputFile& piece) {
  if (piece.used_ == 0) return;
  if (used_ != line_start_ || !piece.memory_ || memory_) {
    write(std::string_view(piece.buf_.data(), piece.used_));
    line_start_ = used_;
  } else if (open_) {
    flush();  // this file's lines go first; no line is open, so the buffer is empty now
    std::swap(buf_, piece.buf_);
    used_ = line_start_ = piece.used_;
  }
  piece.clear_memory();
}

void OutputFile::fail(int code) {
  error_ = make_io_error(name_, code);
}

void OutputFile::write(std::string_view bytes) {
  if (!open_) return;
  while (!bytes.empty()) {
    if (used_ == buf_.size()) {
      if (line_start_ > 0 && !memory_) {
        flush();  // the complete lines; the open line moves to the front
      } else {
        // The first bytes, or one line longer than the buffer.
        buf_.resize(std::max(buf_.size() * 2, buffer_size_));
      }
    }
    std::size_t n = std::min(bytes.size(), buf_.size() - used_);
    std::memcpy(buf_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputFile::write_line(std::string_view text) {
  if (!open_) return;
  if (used_ + text.size() + 2 > buf_.size() && line_start_ > 0 && !memory_) flush();
  write(text);
  end_line();
  line_start_ = used_;
}

char* OutputFile::line_space_slow(std::size_t max) {
  if (!open_) {
    scratch_.resize(max + 2 + kSlack);  // a closed file swallows the line
    return scratch_.data();
  }
  const std::size_t need = max + 2 + kSlack;
  if (memory_) {
    if (used_ + need > buf_.size()) {
      buf_.resize(std::max({used_ + need, 2 * buf_.size(), buffer_size_}));
    }
    return buf_.data() + used_;
  }
  if (used_ + need > buf_.size() && line_start_ > 0) flush();
  if (used_ + need > buf_.size()) buf_.resize(std::max(used_ + need, buffer_size_));
  return buf_.data() + used_;
}

// Hands the complete lines in the buffer to the file and keeps the open line. After a
// failure in a destination that stops there, the lines are dropped instead.
void OutputFile::flush() {
  const std::size_t n = line_start_;
  if (n == 0 || fd_ < 0) return;
  ++flushes_;
  if (!writer_) {
    if (!(stop_at_failure_ && failed_)) {
      if (std::optional<IoError> e = write_block(fd_, regular_, name_, buf_.data(), n)) {
        error_ = std::move(e);
        failed_ = true;
      }
    }
    if (used_ > n) std::memmove(buf_.data(), buf_.data() + n, used_ - n);
    used_ -= n;
    line_start_ = 0;
    // A buffer grown for one very long line returns to its normal size.
    if (buf_.size() > 4 * buffer_size_ && used_ <= buffer_size_) {
      buf_.resize(buffer_size_);
      buf_.shrink_to_fit();
    }
    return;
  }
  Writer& w = *writer_;
  {
    std::unique_lock lock(w.mutex);
    w.wait_idle(lock);
    if (w.error) {
      error_ = latest(error_, w.error);
      w.error.reset();
      failed_ = true;
    }
    if (stop_at_failure_ && failed_) {
      // Nothing reaches the file after its first failure.
      if (used_ > n) std::memmove(buf_.data(), buf_.data() + n, used_ - n);
      used_ -= n;
      line_start_ = 0;
      return;
    }
    std::swap(w.block, buf_);
    // The open line is copied out before the writer gets the block: once it has written
    // a grown block it frees it. A block grown for one very long line is not kept: the
    // buffers return to their normal size, so memory follows the longest line only while
    // it is written.
    const std::size_t keep = std::max(used_ - n, buffer_size_);
    if (buf_.size() < keep) buf_.resize(keep);
    if (used_ > n) std::memcpy(buf_.data(), w.block.data() + n, used_ - n);
    w.size = n;
    w.pending = true;
  }
  w.changed.notify_all();
  used_ -= n;
  line_start_ = 0;
}

void OutputFile::discard_open_line() {
  used_ = line_start_;
}

bool OutputFile::failed() const {
  return failed_ || error_.has_value() ||
         (writer_ && writer_->failed.load(std::memory_order_relaxed));
}

bool OutputFile::close() {
  if (memory_) {
    open_ = memory_ = false;
    used_ = line_start_ = 0;
  }
  if (fd_ < 0) return !error_.has_value();
  // A line left open by write() is completed data too: write it.
  line_start_ = used_;
  flush();
  if (writer_) {
    {
      std::unique_lock lock(writer_->mutex);
      writer_->wait_idle(lock);
      writer_->quit = true;
      if (writer_->error) failed_ = true;
      error_ = latest(error_, writer_->error);
    }
    writer_->changed.notify_all();
    writer_->thread.join();
    writer_.reset();
  }
  if (owns_fd_ && ::close(fd_) != 0) {
    fail(errno);
    failed_ = true;
  }
  fd_ = -1;
  open_ = false;
  owns_fd_ = false;
  used_ = line_start_ = 0;
  return !error_.has_value();
}

}  // namespace textmill
