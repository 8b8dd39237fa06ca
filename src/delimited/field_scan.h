#pragma once
// The fields of a comma-delimited record found a vector at a time, for the conversions
// that read records on their hot path: the same fields as FieldSplitter gives, each
// field's text copied out as it is found. A quoted field that is still open at the end
// of the record is left to FieldSplitter, which knows line joins.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textmill {

struct FieldTake {
  std::size_t size = 0;  // bytes of the field's text, written at the caller's `out`
  std::size_t next = 0;  // where the next field begins: the record's size or more after
                         // the last; where this one begins when it is open
  bool open = false;     // a quoted field with neither `",` nor a closing quote after it
};

// Takes the field that begins at `at` (< n) of the record of `n` bytes at `p`, 16 bytes
// at a time however long it is: writes its text at `out`, which has room for it and 32
// bytes more. An open quoted field's text, the rest of the record after the opening
// quote, is written all the same. The LineReader::kReadSlack bytes after the record
// must be readable.
FieldTake take_long_field(const char* p, std::size_t n, std::size_t at, char* out);

// Takes the fields of one record in order, as take_long_field does. A window of the
// record at a time is marked first, every comma and every quote followed by a comma a
// bit, in one pass without branches on the bytes; a field is then found with a few bit
// operations on the marks, not with a compare that waits for the field before it, and
// without a branch on whether it is quoted.
class FieldFinder {
 public:
  // `record` stays valid and has LineReader::kReadSlack readable bytes after it.
  explicit FieldFinder(std::string_view record) : p_(record.data()), n_(record.size()) {}

  // As take_long_field: `at` < the record's size, room for the text and 32 bytes more
  // at `out`. Inlined into the callers' field loops: a call per field costs as much as
  // the field.
  [[gnu::always_inline]] FieldTake take(std::size_t at, char* out) {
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
      return take_past_window(at, out);
    const std::size_t from = at + quoted;
    copy(p_ + from, end - from, out);
    return {end - from, end + 1 + quoted, false};
  }

 private:
  static constexpr std::size_t kWindow = 4096;  // bytes marked at a time
  // Bit i of byte j of a set of marks stands for window position 8j + i. Room for the
  // window's bits, its end bit and a whole word read from any of them.
  static constexpr std::size_t kCloses = kWindow / 8 + 16;  // the second set

  // Marks the window of the record from `from`: a bit for every comma and every
  // quote-comma pair (the pair's comma inside the record), and a bit at the window's
  // end in both sets.
  void mark(std::size_t from);

  // The field at `at` whose end is not in the window: one that may go on past it, or a
  // quoted one that reaches the record's end with no pair, which a closing quote ends
  // or nothing does. Kept out of take, which the callers inline.
  [[gnu::noinline]] FieldTake take_past_window(std::size_t at, char* out);

  // The marks from window position `pos` on; 57 or more are valid.
  static std::uint64_t load_marks(const std::uint8_t* marks, std::size_t pos) {
    std::uint64_t word;
    std::memcpy(&word, marks + (pos >> 3), sizeof word);
    return word >> (pos & 7);
  }

  // 32 bytes at a time; the stores may run up to 32 bytes past the text.
  static void copy(const char* from, std::size_t n, char* to) {
#if defined(__SSE2__)
    std::size_t i = 0;
    do {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16)));
      i += 32;
    } while (i < n);
#else
    std::memcpy(to, from, n);
#endif
  }

  const char* p_;
  std::size_t n_;
  std::size_t base_ = 0;  // the marked window: [base_, end_) of the record
  std::size_t end_ = 0;
  // Where a field's end calls for take_long_field: the window's end when the record
  // goes on past it, else one past the record's end.
  std::size_t limit_ = 0;
  // The commas, then the quote-comma pairs: written a word at a time, read a byte
  // offset at a time through marks().
  std::uint64_t words_[2 * kCloses / 8];
  const std::uint8_t* marks() const {
    return reinterpret_cast<const std::uint8_t*>(words_);
  }
};

// `text` copied into `storage` with LineReader::kReadSlack zero bytes after it, for
// callers whose text does not come from a reader; the copy's view.
std::string_view with_read_slack(std::string_view text, std::string& storage);

// At most how many fields `record` has, cheaply: for a short record its size plus one,
// for a long one its commas plus one (every field but the last ends at a comma), so
// that room reserved for a long record's output stays close to what it needs.
[[nodiscard]] std::size_t fields_max(std::string_view record);

}  // namespace textmill
