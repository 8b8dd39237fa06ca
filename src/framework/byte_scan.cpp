#include "framework/byte_scan.h"

#include <algorithm>

namespace textmill {

namespace scan {

const char* path_name() {
#if defined(TEXTMILL_SCAN_SSE2)
  return "SSE2";
#else
  return "scalar";
#endif
}

namespace reference {

unsigned mask16(const char* p, char c) {
  unsigned m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<unsigned>(p[i] == c) << i;
  return m;
}

unsigned pair_mask16(const char* p, char a, char b, std::size_t gap) {
  unsigned m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= static_cast<unsigned>(p[i] == a && p[i + gap] == b) << i;
  return m;
}

void copy16(char* to, const char* from) {
  char bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = from[i];
  for (int i = 0; i < 16; ++i) to[i] = bytes[i];
}

std::uint64_t mask64(const char* p, char c) {
  std::uint64_t m = 0;
  for (unsigned i = 0; i < 64; ++i) m |= static_cast<std::uint64_t>(p[i] == c) << i;
  return m;
}

Masks masks64(const char* p, char a, char b) {
  return {mask64(p, a), mask64(p, b)};
}

std::size_t find_byte(const char* d, std::size_t from, std::size_t n, char c) {
  for (std::size_t i = from; i < n; ++i) {
    if (d[i] == c) return i;
  }
  return n;
}

std::size_t find_pair(const char* d, std::size_t from, std::size_t n, char a, char b,
                      std::size_t gap) {
  for (std::size_t i = from; i + gap < n; ++i) {
    if (d[i] == a && d[i + gap] == b) return i;
  }
  return n;
}

void copy_run(const char* from, std::size_t n, char* to) {
  if (n != 0) std::memcpy(to, from, n);
}

}  // namespace reference

}  // namespace scan

FieldTake scan::reference::field(const char* p, std::size_t n, std::size_t at) {
  if (p[at] != '"') {
    const std::size_t end = find_byte(p, at, n, ',');
    if (end < n) return {end - at, end + 1, false, at};
  } else {
    const std::size_t end = find_pair(p, at + 1, n, '"', ',', 1);
    if (end < n) return {end - at - 1, end + 2, false, at + 1};
  }
  return field_to_record_end(p, n, at);
}

FieldTake find_long_field(const char* p, std::size_t n, std::size_t at) {
  const bool quoted = p[at] == '"';
  const std::size_t end =
      quoted ? scan::find_pair(p, at + 1, n, '"', ',') : scan::find_byte(p, at, n, ',');
  if (end < n) {
    const std::size_t from = at + (quoted ? 1 : 0);
    return {end - from, end + 1 + (quoted ? 1 : 0), false, from};
  }
  return field_to_record_end(p, n, at);
}

FieldTake take_long_field(const char* p, std::size_t n, std::size_t at, char* out) {
  const FieldTake t = find_long_field(p, n, at);
  scan::copy_run(p + t.text, t.size, out);
  return t;
}

FieldTake FieldFinder::span_past_window(std::size_t at) {
  if (end_ < n_) return find_long_field(p_, n_, at);
  return field_to_record_end(p_, n_, at);
}

void FieldFinder::mark(std::size_t from) {
  base_ = from;
  end_ = n_ - from < kWindow ? n_ : from + kWindow;
  limit_ = end_ < n_ ? end_ : n_ + 1;
  const std::size_t size = end_ - base_;
  // A pair's comma must be inside the record as well as its quote inside the window.
  const std::size_t pairs = (end_ < n_ ? end_ : n_ - 1) - base_;
  const char* p = p_ + base_;
  const std::size_t words = size / 64 + 1;  // through the end bit
  std::uint64_t* commas = words_;
  std::uint64_t* closes = words_ + kCloses / 8;
  // 64 bytes a word; loads run up to 63 bytes past the record. A quote's pair bit needs
  // the comma bit after it, which may be in the next word: each word of pairs is made
  // once the next word of commas is known.
  std::uint64_t last_commas = 0;
  std::uint64_t last_quotes = 0;
  for (std::size_t k = 0; k < words; ++k) {
    const scan::Masks m = scan::masks64(p + 64 * k, ',', '"');
    commas[k] = m.first;
    if (k > 0) closes[k - 1] = last_quotes & (last_commas >> 1 | m.first << 63);
    last_commas = m.first;
    last_quotes = m.second;
  }
  closes[words - 1] = last_quotes & (last_commas >> 1);
  // Nothing at or past the ends, then the end bits and a word of nothing after them for
  // the loads that read a whole word from the last bits.
  auto cut = [](std::uint64_t* marks, std::size_t at) {
    marks[at / 64] &= (std::uint64_t{1} << (at % 64)) - 1;
  };
  cut(commas, size);
  cut(closes, pairs);
  commas[words] = 0;
  closes[words] = 0;
  commas[size / 64] |= std::uint64_t{1} << (size % 64);
  closes[size / 64] |= std::uint64_t{1} << (size % 64);
}

std::string_view with_read_slack(std::string_view text, std::string& storage) {
  storage.reserve(text.size() + scan::kReadPast);
  storage.assign(text);
  storage.append(scan::kReadPast, '\0');
  return std::string_view(storage.data(), text.size());
}

std::size_t counted_fields_max(std::string_view record) {
  return static_cast<std::size_t>(std::count(record.begin(), record.end(), ',')) + 1;
}

}  // namespace textmill
