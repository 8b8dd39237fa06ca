#pragma once
// Walks the whole lines of a block of bytes that ends with a line terminator (as
// LineReader::buffered_lines gives one), finding the CRs 64 bytes at a time (fewer
// rounds a line than 16 at a time for all but the shortest lines). For
// runs of many short lines, where a call per line to the reader costs more than the
// conversion itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/byte_scan.h"

namespace textmill {

class LineCursor {
 public:
  // `block` ends with CR or CR LF, and at least 64 bytes after it are readable (the
  // reader's slack).
  explicit LineCursor(std::string_view block) : data_(block.data()), size_(block.size()) {
    if (size_ > 0) mask_ = scan::mask64(data_, '\r');
  }

  // The next line (without its terminator); false after the last.
  [[nodiscard]] bool next(std::string_view& line) {
    if (pos_ >= size_) return false;
    // The block ends with a terminator, so a CR comes before the chunks run past it.
    while (mask_ == 0) {
      chunk_ += 64;
      mask_ = scan::mask64(data_ + chunk_, '\r');
    }
    const std::size_t cr = chunk_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    line = std::string_view(data_ + pos_, cr - pos_);
    pos_ = cr + 1;
    if (pos_ < size_ && data_[pos_] == '\n') ++pos_;
    ++lines_;
    return true;
  }

  // Bytes and lines given so far, for LineReader::take.
  [[nodiscard]] std::size_t used() const { return pos_; }
  [[nodiscard]] std::uint64_t lines() const { return lines_; }

 private:
  std::size_t chunk_ = 0;  // the 64 bytes whose CRs not yet given are in mask_
  std::uint64_t mask_ = 0;
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint64_t lines_ = 0;
};

}  // namespace textmill
