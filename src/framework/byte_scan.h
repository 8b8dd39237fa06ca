#pragma once
// The byte scanning every conversion is built on: find a byte or a pair of bytes, mark
// where bytes stand in a run of 16 or 64, walk the fields of a comma-delimited record,
// copy short runs. Each function has a vector form (SSE2) and a plain reference in
// scan::reference, always compiled; a build with TEXTMILL_SCALAR defined uses the
// reference everywhere, so the whole suite can run without any vector code.
//
// The vector forms load whole vectors: a function that says so reads up to kReadPast
// bytes after its range (a LineReader's lines have that much readable slack), and
// copy_run writes up to kCopyPast bytes after what it copies.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && !defined(TEXTMILL_SCALAR)
#define TEXTMILL_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace textmill {

namespace scan {

// Readable bytes a scan may need after the end of its range.
inline constexpr std::size_t kReadPast = 64;
// Bytes copy_run may read and write after the bytes it copies.
inline constexpr std::size_t kCopyPast = 32;

// The bit masks of one run of bytes: bit i for byte i.
struct Masks {
  std::uint64_t first = 0;   // bytes equal to the first byte asked for
  std::uint64_t second = 0;  // ... the second
};

// The plain definitions: byte loops and nothing else. They read nothing past what they
// use, unless said otherwise; the vector forms below must give the same results.
namespace reference {
unsigned mask16(const char* p, char c);
unsigned pair_mask16(const char* p, char a, char b, std::size_t gap);
void copy16(char* to, const char* from);
std::uint64_t mask64(const char* p, char c);
Masks masks64(const char* p, char a, char b);
std::size_t find_byte(const char* d, std::size_t from, std::size_t n, char c);
std::size_t find_pair(const char* d, std::size_t from, std::size_t n, char a, char b,
                      std::size_t gap);
void copy_run(const char* from, std::size_t n, char* to);
}  // namespace reference

// "SSE2" or "scalar": which form this build uses.
const char* path_name();

// Bit i set where p[i] == c, for the 16 bytes at p.
[[gnu::always_inline]] inline unsigned mask16(const char* p, char c) {
#if defined(TEXTMILL_SCAN_SSE2)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
#else
  return reference::mask16(p, c);
#endif
}

// Bit i set where p[i] == a and p[i + gap] == b, for i < 16: reads 16 + gap bytes.
[[gnu::always_inline]] inline unsigned pair_mask16(const char* p, char a, char b, std::size_t gap) {
#if defined(TEXTMILL_SCAN_SSE2)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + gap));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(w, _mm_set1_epi8(b)))));
#else
  return reference::pair_mask16(p, a, b, gap);
#endif
}

// The 16 bytes at `from` stored at `to` (which may overlap them).
[[gnu::always_inline]] inline void copy16(char* to, const char* from) {
#if defined(TEXTMILL_SCAN_SSE2)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
  reference::copy16(to, from);
#endif
}

// The same for the 64 bytes at p, for two bytes at once (one load of the bytes).
[[gnu::always_inline]] inline Masks masks64(const char* p, char a, char b) {
#if defined(TEXTMILL_SCAN_SSE2)
  const __m128i x = _mm_set1_epi8(a);
  const __m128i y = _mm_set1_epi8(b);
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  const auto bits = [](__m128i v, __m128i c) {
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))));
  };
  Masks m;
  m.first = bits(v0, x) | bits(v1, x) << 16 | bits(v2, x) << 32 | bits(v3, x) << 48;
  m.second = bits(v0, y) | bits(v1, y) << 16 | bits(v2, y) << 32 | bits(v3, y) << 48;
  return m;
#else
  return reference::masks64(p, a, b);
#endif
}

[[gnu::always_inline]] inline std::uint64_t mask64(const char* p, char c) {
  return masks64(p, c, c).first;
}

// The first `c` in d[from, n), or n. Reads up to 15 bytes past n.
[[gnu::always_inline]] inline std::size_t find_byte(const char* d, std::size_t from, std::size_t n,
                                                    char c) {
#if defined(TEXTMILL_SCAN_SSE2)
  for (std::size_t p = from; p < n; p += 16) {
    if (const unsigned m = mask16(d + p, c)) {
      const std::size_t at = p + static_cast<std::size_t>(__builtin_ctz(m));
      return at < n ? at : n;
    }
  }
  return n;
#else
  return reference::find_byte(d, from, n, c);
#endif
}

// The first i in [from, n) with d[i] == a and d[i + gap] == b, i + gap < n; else n.
// `gap` >= 1. Reads up to 15 + gap bytes past n.
[[gnu::always_inline]] inline std::size_t find_pair(const char* d, std::size_t from, std::size_t n,
                                                    char a, char b, std::size_t gap = 1) {
#if defined(TEXTMILL_SCAN_SSE2)
  if (n < gap) return n;
  const std::size_t last = n - gap;  // places where a pair may begin: [from, last)
  for (std::size_t p = from; p < last; p += 16) {
    if (const unsigned m = pair_mask16(d + p, a, b, gap)) {
      const std::size_t at = p + static_cast<std::size_t>(__builtin_ctz(m));
      return at < last ? at : n;
    }
  }
  return n;
#else
  return reference::find_pair(d, from, n, a, b, gap);
#endif
}

// Copies n bytes, 32 at a time: reads and writes up to kCopyPast - 1 bytes more (at
// least 32 in all, also for n == 0).
[[gnu::always_inline]] inline void copy_run(const char* from, std::size_t n, char* to) {
#if defined(TEXTMILL_SCAN_SSE2)
  std::size_t i = 0;
  do {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16)));
    i += 32;
  } while (i < n);
#else
  reference::copy_run(from, n, to);
#endif
}

}  // namespace scan

// --- The fields of a comma-delimited record. A field is bare (it ends at the next
// comma or the record's end) or quoted, when its first byte is a quote: it ends at the
// first quote followed by a comma, else at a quote that ends the record; with neither it
// is still open, and FieldSplitter, which knows line joins, takes the record on.

struct FieldTake {
  std::size_t size = 0;  // bytes of the field's text (at `text` for a span, or the
                         // caller's `out` for a take)
  std::size_t next = 0;  // where the next field begins: the record's size or more after
                         // the last; where this one begins when it is open
  bool open = false;     // a quoted field with neither `",` nor a closing quote after it
  std::size_t text = 0;  // where the field's text begins in the record
};

// The field that begins at `at` (< n) of the record of `n` bytes at `p`, 16 bytes at a
// time however long it is: its text's place and size, without copying. Reads up to
// kReadPast bytes past the record.
FieldTake find_long_field(const char* p, std::size_t n, std::size_t at);

// The field at `at` with no end mark after it: to the record's end, less a closing quote
// when it is quoted, or open. Inline, so that a caller's field stays in registers.
inline FieldTake field_to_record_end(const char* p, std::size_t n, std::size_t at) {
  if (p[at] != '"') return {n - at, n, false, at};
  const std::size_t from = at + 1;
  if (from < n && p[n - 1] == '"') return {n - from - 1, n, false, from};
  return {n - from, at, true, from};
}

// As find_long_field, and writes the field's text at `out`, which has room for it and
// kCopyPast bytes more. An open quoted field's text, the rest of the record after the
// opening quote, is written all the same.
FieldTake take_long_field(const char* p, std::size_t n, std::size_t at, char* out);

// Takes the fields of one record in order. A window of the record at a time is marked
// first, every comma and every quote followed by a comma a bit, in one pass without
// branches on the bytes; a field is then found with a few bit operations on the marks,
// not with a compare that waits for the field before it, and without a branch on whether
// it is quoted.
class FieldFinder {
 public:
  static constexpr std::size_t kWindow = 4096;  // bytes marked at a time

  // `record` stays valid and has kReadPast readable bytes after it.
  explicit FieldFinder(std::string_view record) : p_(record.data()), n_(record.size()) {
    if (n_ < 64) mark_short();
  }

  // The field at `at` (< the record's size): where its text is and how long.
  // Inlined into the callers' field loops: a call per field costs as much as the field.
  [[gnu::always_inline]] FieldTake span(std::size_t at) {
    if (at >= end_) [[unlikely]]
      mark(at);
    const std::size_t quoted = p_[at] == '"' ? 1 : 0;
    // The marks from the field's text on, of the kind that ends it: a bare field ends
    // at a comma, a quoted one at a quote-comma pair. Both are loaded, then one kept.
    const std::size_t a = at - base_;
    const std::uint64_t bare = load_marks(marks(), a);
    const std::uint64_t closing = load_marks(marks() + kCloses, a + 1);
    std::uint64_t bits = bare ^ ((bare ^ closing) & (std::uint64_t{0} - quoted));
    std::size_t pos = a + quoted;
    while (bits == 0) [[unlikely]] {
        pos = (pos & ~std::size_t{7}) + 64;
        bits = load_marks(marks() + quoted * kCloses, pos);
      }
    const std::size_t end = base_ + pos + static_cast<std::size_t>(__builtin_ctzll(bits));
    if (end + quoted >= limit_) [[unlikely]]
      return span_past_window(at);
    const std::size_t from = at + quoted;
    return {end - from, end + 1 + quoted, false, from};
  }

  // As span, and the text copied to `out`, which has room for it and kCopyPast bytes
  // more.
  [[gnu::always_inline]] FieldTake take(std::size_t at, char* out) {
    const FieldTake t = span(at);
    scan::copy_run(p_ + t.text, t.size, out);
    return t;
  }

 private:
  // Bit i of byte j of a set of marks stands for window position 8j + i. Room for the
  // window's bits, its end bit and a whole word read from any of them.
  static constexpr std::size_t kCloses = kWindow / 8 + 16;  // the second set

  // Marks the window of the record from `from`: a bit for every comma and every
  // quote-comma pair (the pair's comma inside the record), and a bit at the window's
  // end in both sets.
  void mark(std::size_t from);

  // mark(0) for a record of fewer than 64 bytes, inline: most records are short, and
  // for them the call and the general edges cost as much as the marking.
  [[gnu::always_inline]] void mark_short() {
    const scan::Masks m = scan::masks64(p_, ',', '"');
    const std::uint64_t end_bit = std::uint64_t{1} << n_;
    const std::uint64_t commas = m.first & (end_bit - 1);
    words_[0] = commas | end_bit;
    words_[1] = 0;
    words_[kCloses / 8] = (m.second & commas >> 1) | end_bit;
    words_[kCloses / 8 + 1] = 0;
    end_ = n_;
    limit_ = n_ + 1;
  }

  // The field at `at` whose end is not in the window: one that may go on past it, or a
  // quoted one that reaches the record's end with no pair, which a closing quote ends
  // or nothing does. Kept out of span, which the callers inline.
  [[gnu::noinline]] FieldTake span_past_window(std::size_t at);

  // The marks from window position `pos` on; 57 or more are valid.
  static std::uint64_t load_marks(const std::uint8_t* marks, std::size_t pos) {
    std::uint64_t word;
    std::memcpy(&word, marks + (pos >> 3), sizeof word);
    return word >> (pos & 7);
  }

  const char* p_;
  std::size_t n_;
  std::size_t base_ = 0;  // the marked window: [base_, end_) of the record
  std::size_t end_ = 0;
  // Where a field's end calls for find_long_field: the window's end when the record
  // goes on past it, else one past the record's end.
  std::size_t limit_ = 0;
  // The commas, then the quote-comma pairs: written a word at a time, read a byte
  // offset at a time through marks().
  std::uint64_t words_[2 * kCloses / 8];
  const std::uint8_t* marks() const { return reinterpret_cast<const std::uint8_t*>(words_); }
};

// The same fields for a short record, its marks held in one word of `Bits` each (the
// record's bytes and its end): an object the compiler keeps in registers however the
// caller stores its output, where FieldFinder's window lives in memory and is loaded
// again after every store. A 64-bit word serves records of up to 63 bytes with one shift
// and one count a field; a 128-bit word those up to 127, with a double-word shift and a
// choice between the halves.
template <class Bits>
class MarkFieldFinder {
 public:
  static constexpr std::size_t kMost = 8 * sizeof(Bits) - 1;  // the longest record it takes

  // `record` (at most kMost bytes) stays valid and has kReadPast readable bytes after it.
  [[gnu::always_inline]] explicit MarkFieldFinder(std::string_view record)
      : p_(record.data()), n_(record.size()) {
    const scan::Masks lo = scan::masks64(p_, ',', '"');
    Bits commas = lo.first;
    Bits quotes = lo.second;
    if constexpr (sizeof(Bits) > 8) {
      // The second 64 bytes only for a record that reaches them: past a shorter one they
      // may be beyond the slack.
      const scan::Masks hi = n_ >= 64 ? scan::masks64(p_ + 64, ',', '"') : scan::Masks{};
      commas |= Bits{hi.first} << 64;
      quotes |= Bits{hi.second} << 64;
    }
    const Bits end_bit = Bits{1} << n_;
    commas &= end_bit - 1;
    commas_ = commas | end_bit;
    closes_ = (quotes & commas >> 1) | end_bit;
  }

  // As FieldFinder::span, for `at` before the record's end.
  [[gnu::always_inline]] FieldTake span(std::size_t at) const {
    const std::size_t quoted = p_[at] == '"' ? 1 : 0;
    const std::size_t from = at + quoted;
    // Every field ends at a mark: the end bit is set in both.
    const Bits bits = (quoted != 0 ? closes_ : commas_) >> from;
    const auto low = static_cast<std::uint64_t>(bits);
    std::size_t end = from;
    if constexpr (sizeof(Bits) > 8) {
      end += low != 0 ? static_cast<std::size_t>(__builtin_ctzll(low))
                      : 64 + static_cast<std::size_t>(
                                 __builtin_ctzll(static_cast<std::uint64_t>(bits >> 64)));
    } else {
      end += static_cast<std::size_t>(__builtin_ctzll(low));
    }
    if (end + quoted > n_) [[unlikely]]
      return field_to_record_end(p_, n_, at);
    return {end - from, end + 1 + quoted, false, from};
  }

  // As FieldFinder::take.
  [[gnu::always_inline]] FieldTake take(std::size_t at, char* out) const {
    const FieldTake t = span(at);
    scan::copy_run(p_ + t.text, t.size, out);
    return t;
  }

 private:
  const char* p_;
  std::size_t n_;
  Bits commas_;  // every comma and the end of the record
  Bits closes_;  // every quote-comma pair and the end of the record
};

__extension__ using ShortFieldFinder = MarkFieldFinder<unsigned __int128>;
using TinyFieldFinder = MarkFieldFinder<std::uint64_t>;

namespace scan::reference {
// The field at `at` (< n) by the plain rule, a byte at a time; reads nothing past n.
FieldTake field(const char* p, std::size_t n, std::size_t at);
}  // namespace scan::reference

// `text` copied into `storage` with kReadPast zero bytes after it, for callers whose
// text does not come from a reader; the copy's view.
std::string_view with_read_slack(std::string_view text, std::string& storage);

// At most how many fields `record` has, cheaply: for a short record its size plus one,
// for a long one its commas plus one (every field but the last ends at a comma), so
// that room reserved for a long record's output stays close to what it needs. Inline:
// runs ask it for every line.
[[nodiscard]] std::size_t counted_fields_max(std::string_view record);  // commas + 1
[[nodiscard]] inline std::size_t fields_max(std::string_view record) {
  // Below this the loose bound costs a few kilobytes of room at most, less than a count.
  constexpr std::size_t kCountFrom = 4096;
  if (record.size() < kCountFrom) [[likely]]
    return record.size() + 1;
  return counted_fields_max(record);
}

}  // namespace textmill
