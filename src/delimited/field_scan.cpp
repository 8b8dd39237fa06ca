#include "delimited/field_scan.h"

#include <algorithm>

#include "framework/line_reader.h"

namespace textmill {

FieldTake take_long_field(const char* p, std::size_t n, std::size_t at, char* out) {
  const std::size_t quoted = p[at] == '"' ? 1 : 0;
  const std::size_t start = at + quoted;
#if defined(__SSE2__)
  // As take_field, 16 bytes at a time for as long as the field goes on.
  const __m128i first = _mm_set1_epi8(quoted != 0 ? '"' : ',');
  const __m128i comma = _mm_set1_epi8(',');
  for (std::size_t i = start;; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + quoted));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - start)), v);
    unsigned m = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(w, comma))));
    const std::size_t left = n - i;
    const std::size_t places = left > quoted ? left - quoted : 0;  // where an end may begin
    if (places < 16) m &= (1u << places) - 1;
    if (m != 0) {
      const std::size_t size = i - start + static_cast<std::size_t>(__builtin_ctz(m));
      return {size, start + size + 1 + quoted, false};
    }
    if (left <= 16) break;
  }
#else
  const std::string_view rest(p + start, n - start);
  const std::size_t end = quoted != 0 ? rest.find("\",") : rest.find(',');
  if (end != std::string_view::npos) {
    std::memcpy(out, rest.data(), end);
    return {end, start + end + 1 + quoted, false};
  }
  std::memcpy(out, rest.data(), rest.size());
#endif
  // No end mark: the field runs to the end of the record, less a closing quote.
  if (quoted == 0) return {n - start, n, false};
  if (start < n && p[n - 1] == '"') return {n - start - 1, n, false};
  return {n - start, at, true};
}

FieldTake FieldFinder::take_past_window(std::size_t at, char* out) {
  if (end_ < n_) return take_long_field(p_, n_, at, out);
  const std::size_t from = at + 1;
  copy(p_ + from, n_ - from, out);
  if (from < n_ && p_[n_ - 1] == '"') return {n_ - from - 1, n_, false};
  return {n_ - from, at, true};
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
#if defined(__SSE2__)
  // 64 bytes a word; loads run up to 63 bytes past the record. A quote's pair bit
  // needs the comma bit after it, which may be in the next word: each word of pairs is
  // made once the next word of commas is known.
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  auto bits = [](__m128i a, __m128i b, __m128i c, __m128i d, __m128i x) {
    const auto m = [x](__m128i v) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, x))));
    };
    return m(a) | m(b) << 16 | m(c) << 32 | m(d) << 48;
  };
  std::uint64_t last_commas = 0;
  std::uint64_t last_quotes = 0;
  for (std::size_t k = 0; k < words; ++k) {
    const char* q = p + 64 * k;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 48));
    const std::uint64_t cw = bits(a, b, c, d, comma);
    const std::uint64_t qw = bits(a, b, c, d, quote);
    commas[k] = cw;
    if (k > 0) closes[k - 1] = last_quotes & (last_commas >> 1 | cw << 63);
    last_commas = cw;
    last_quotes = qw;
  }
  closes[words - 1] = last_quotes & (last_commas >> 1);
#else
  for (std::size_t k = 0; k < words; ++k) {
    std::uint64_t cw = 0;
    std::uint64_t qw = 0;
    for (std::size_t i = 0; i < 64 && 64 * k + i <= size; ++i) {
      const char* b = p + 64 * k + i;
      cw |= static_cast<std::uint64_t>(b[0] == ',') << i;
      qw |= static_cast<std::uint64_t>(b[0] == '"' && b[1] == ',') << i;
    }
    commas[k] = cw;
    closes[k] = qw;
  }
#endif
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
  storage.reserve(text.size() + LineReader::kReadSlack);
  storage.assign(text);
  storage.append(LineReader::kReadSlack, '\0');
  return std::string_view(storage.data(), text.size());
}

std::size_t fields_max(std::string_view record) {
  // Below this the loose bound costs a few kilobytes of room at most, less than a count.
  constexpr std::size_t kCountFrom = 4096;
  if (record.size() < kCountFrom) return record.size() + 1;
  return static_cast<std::size_t>(std::count(record.begin(), record.end(), ',')) + 1;
}

}  // namespace textmill
