#pragma once
// The byte work the fixed-width conversions share, written for records of many short
// fields: a field is found, trimmed, copied and padded with fixed 16-byte loads and
// stores instead of loops and library calls. Every function that says so reads or
// writes up to 32 bytes past what it uses; callers guarantee that slack (the reader's
// LineReader::kReadSlack after a line, OutputFile::kSlack after the room asked for).

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "fixedwidth/fixed_spec.h"
#include "framework/byte_scan.h"

namespace textmill::fixed_bytes {

struct Span {
  std::size_t begin;
  std::size_t size;
};

// The bytes of d[0, n) from `begin` on, at most `length` of them, without leading and
// trailing spaces; empty at n when `begin` is beyond the line. Reads up to 16 bytes past
// n.
inline Span trimmed(const char* d, std::size_t n, std::size_t begin, std::size_t length) {
  std::size_t b = std::min(begin, n);
  std::size_t e = b + std::min(length, n - b);
  if (e - b <= 16) {
    const unsigned kept = ~scan::mask16(d + b, ' ') & ((1u << (e - b)) - 1);
    if (kept == 0) return {b, 0};
    const unsigned lead = static_cast<unsigned>(__builtin_ctz(kept));
    return {b + lead, 32u - static_cast<unsigned>(__builtin_clz(kept)) - lead};
  }
  while (b < e && d[b] == ' ') ++b;
  while (e > b && d[e - 1] == ' ') --e;
  return {b, e - b};
}

// Copies `size` bytes; up to 16 are copied as 16 (reads and writes up to 15 more).
inline void copy(char* out, const char* from, std::size_t size) {
  if (size <= 16) {
    std::memcpy(out, from, 16);
  } else {
    std::memcpy(out, from, size);
  }
}

// Writes `field` justified in `width` at `out` and returns the end. pad = width - its
// size: blanks after it (L), blanks before it (R) or "0" characters before it (Z). A
// longer field is cut to `width` when `cut`, otherwise written whole. With `slack`, it
// may read 16 bytes past the field and write 32 past the result.
inline char* justify(const char* field, std::size_t size, std::size_t width, Justify flag, bool cut,
                     bool slack, char* out) {
  if (cut && size > width) size = width;
  const std::size_t pad = size < width ? width - size : 0;
  const char fill = flag == Justify::Zeros ? '0' : ' ';
  if (slack && size <= 16 && width <= 16) {
    static constexpr char kBlanks[17] = "                ";
    static constexpr char kZeros[17] = "0000000000000000";
    if (flag == Justify::Left) {
      std::memcpy(out, field, 16);
      std::memcpy(out + size, kBlanks, 16);
    } else {
      std::memcpy(out, flag == Justify::Zeros ? kZeros : kBlanks, 16);
      std::memcpy(out + pad, field, 16);
    }
    return out + pad + size;
  }
  if (flag == Justify::Left) {
    std::memcpy(out, field, size);
    std::memset(out + size, fill, pad);
  } else {
    std::memset(out, fill, pad);
    std::memcpy(out + pad, field, size);
  }
  return out + pad + size;
}

}  // namespace textmill::fixed_bytes
