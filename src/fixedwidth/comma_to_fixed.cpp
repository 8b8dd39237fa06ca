#include "fixedwidth/comma_to_fixed.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fixedwidth/fixed_bytes.h"
#include "framework/output_file.h"
#include "framework/record.h"

namespace textmill {

namespace {

// Tells whether the splitter asked for a continuation line that was not there.
class WatchedLines final : public LineSource {
 public:
  explicit WatchedLines(LineSource* lines) : lines_(lines) {}
  [[nodiscard]] bool read_line(std::string_view& line) override {
    if (lines_ != nullptr && lines_->read_line(line)) return true;
    ended_ = true;
    return false;
  }
  [[nodiscard]] bool ended() const { return ended_; }

 private:
  LineSource* lines_;
  bool ended_ = false;
};

std::size_t total_width(const std::vector<LayoutField>& layout) {
  std::size_t total = 0;
  for (const LayoutField& f : layout) total += static_cast<std::size_t>(f.width);
  return total;
}

}  // namespace

namespace {

// The record split by the program's record format, as FieldSplitter does, but walked in
// place for speed. Gives up (nullopt) where a quoted field goes on over the line's end:
// the caller then starts again with the splitter, which makes the line join.
std::optional<LayoutEnd> layout_in_line(std::string_view record,
                                        const std::vector<LayoutField>& layout, char* out,
                                        std::size_t& n) {
  using fixed_bytes::find_byte;
  const char* d = record.data();
  const std::size_t size = record.size();
  char* o = out;
  std::size_t index = 0;
  std::size_t s = 0;  // start of the rest
#if defined(__SSE2__)
  // A record of up to 64 bytes: where its commas and quotes are, as two masks made once,
  // and every field found from them with a few bit operations.
  if (size <= 64) {
    std::uint64_t commas = 0;
    std::uint64_t quotes = 0;
    for (std::size_t c = 0; c < size; c += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c));
      commas |= std::uint64_t{static_cast<std::uint16_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))))}
                << c;
      quotes |= std::uint64_t{static_cast<std::uint16_t>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))))}
                << c;
    }
    const std::uint64_t inside = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    commas &= inside;
    const std::uint64_t closers = quotes & inside & (commas >> 1);  // a quote, then a comma
    while (s < size) {
      std::size_t begin = s;
      std::size_t end;
      if (d[s] == '"') {
        begin = s + 1;
        const std::uint64_t after = begin < 64 ? closers >> begin << begin : 0;
        if (after != 0) {
          end = static_cast<std::size_t>(__builtin_ctzll(after));
          s = end + 2;
        } else if (size - s >= 2 && d[size - 1] == '"') {
          end = size - 1;
          s = size;
        } else {
          return std::nullopt;  // a line join
        }
      } else {
        const std::uint64_t after = commas >> s << s;
        end = after != 0 ? static_cast<std::size_t>(__builtin_ctzll(after)) : size;
        s = end < size ? end + 1 : size;
      }
      if (index == layout.size()) return LayoutEnd::TooManyFields;
      const LayoutField& f = layout[index++];
      o = fixed_bytes::justify(d + begin, end - begin, static_cast<std::size_t>(f.width), f.flag,
                               true, true, o);
    }
    n = static_cast<std::size_t>(o - out);
    return LayoutEnd::Done;
  }
#endif
  while (s < size) {
    std::size_t begin = s;
    std::size_t end;
    if (d[s] == '"') {
      // The closing quote is one followed by a comma, or one that ends the record.
      begin = s + 1;
      std::size_t q = find_byte(d, begin, size, '"');
      while (q + 1 < size && d[q + 1] != ',') q = find_byte(d, q + 1, size, '"');
      if (q + 1 < size) {
        end = q;
        s = q + 2;
      } else if (size - s >= 2 && d[size - 1] == '"') {
        end = size - 1;
        s = size;
      } else {
        return std::nullopt;  // a line join
      }
    } else {
      end = find_byte(d, s, size, ',');
      s = end < size ? end + 1 : size;
    }
    if (index == layout.size()) return LayoutEnd::TooManyFields;
    const LayoutField& f = layout[index++];
    o = fixed_bytes::justify(d + begin, end - begin, static_cast<std::size_t>(f.width), f.flag,
                             true, true, o);
  }
  n = static_cast<std::size_t>(o - out);
  return LayoutEnd::Done;
}

}  // namespace

LayoutEnd layout_record(std::string_view record, LineSource* joins,
                        const std::vector<LayoutField>& layout, char* out, std::size_t& n) {
  static_assert(LineReader::kReadSlack >= 16 && OutputFile::kSlack >= 32);
  if (const std::optional<LayoutEnd> end = layout_in_line(record, layout, out, n)) return *end;
  WatchedLines watched(joins);
  FieldSplitter splitter(record, &watched);
  char* o = out;
  std::size_t index = 0;
  Field field;
  while (splitter.next(field)) {
    if (watched.ended()) return LayoutEnd::SourceEnded;
    if (index == layout.size()) return LayoutEnd::TooManyFields;
    const LayoutField& f = layout[index++];
    // A joined field lies in the splitter's own copy, with no slack after it.
    o = fixed_bytes::justify(field.text.data(), field.text.size(),
                             static_cast<std::size_t>(f.width), f.flag, true, false, o);
  }
  n = static_cast<std::size_t>(o - out);
  return LayoutEnd::Done;
}

std::optional<std::string> comma_record_to_fixed(std::string_view record, LineSource* joins,
                                                 const std::vector<LayoutField>& layout) {
  std::string padded(record);  // the readable slack after the line
  padded.append(LineReader::kReadSlack, '\0');
  std::string out(total_width(layout) + OutputFile::kSlack, '\0');
  std::size_t n = 0;
  if (layout_record(std::string_view(padded).substr(0, record.size()), joins, layout, out.data(),
                    n) != LayoutEnd::Done) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

CommaToFixedResult run_comma_to_fixed(LineReader& source, OutputFile& dest,
                                      const std::vector<LayoutField>& layout, RunHost& host) {
  CommaToFixedResult result;
  RunResult& run = result.run;
  dest.set_stop_at_failure(true);  // the run ends at its first failure
  RecordSink sink(dest);
  const std::size_t width = total_width(layout);
  std::string_view line;
  while (source.read_line(line)) {
    ++run.lines;
    // Room for the whole record; left unfinished (not written) when the record fails.
    char* room = sink.record_space(width);
    std::size_t n = 0;
    result.failure = layout_record(line, &source, layout, room, n);
    // A read failure during a line join also ends the record without it.
    if (result.failure != LayoutEnd::Done || source.error()) break;
    sink.finish_record(n);
    if (dest.failed()) break;
    host.progress(sink.records());
    run.end = boundary_test(host);
    if (run.end != RunEnd::Exhausted) break;
  }
  run.records = sink.records();
  // A read failure is the failure, not an open quoted field that it cut short.
  if (source.error()) result.failure = LayoutEnd::Done;
  end_run(source, dest, run);
  return result;
}

}  // namespace textmill
