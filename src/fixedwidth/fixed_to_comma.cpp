#include "fixedwidth/fixed_to_comma.h"

#include <algorithm>
#include <cstring>

namespace textmill {

namespace {

// The record at `out`, which has room for record_max() bytes.
std::size_t to_record(std::string_view line, const std::vector<ExtractionField>& fields,
                      char* out) {
  char* o = out;
  for (const ExtractionField& f : fields) {
    const std::string_view field = cut_field(line, f.start, f.length);
    if (&f != fields.data()) *o++ = ',';
    if (!f.numeric) *o++ = '"';
    std::memcpy(o, field.data(), field.size());
    o += field.size();
    if (!f.numeric) *o++ = '"';
  }
  return static_cast<std::size_t>(o - out);
}

// Every field takes at most the whole line, or its length, and three bytes more.
std::size_t record_max(std::size_t line, std::size_t fields, std::int64_t total_length) {
  const std::size_t cut =
      std::min<std::size_t>(static_cast<std::size_t>(total_length), line * fields);
  return cut + 3 * fields;
}

std::int64_t total_length(const std::vector<ExtractionField>& fields) {
  std::int64_t total = 0;
  // Saturating: many lengths of up to 10^15 each would overflow.
  for (const ExtractionField& f : fields) total = std::min(total + f.length, std::int64_t{1} << 62);
  return total;
}

}  // namespace

std::string_view cut_field(std::string_view line, std::int64_t start, std::int64_t length) {
  if (start < 1 || length < 1 || static_cast<std::uint64_t>(start) > line.size()) return {};
  std::string_view field = line.substr(static_cast<std::size_t>(start - 1));
  if (static_cast<std::uint64_t>(length) < field.size()) {
    field = field.substr(0, static_cast<std::size_t>(length));
  }
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

std::string fixed_line_to_record(std::string_view line,
                                 const std::vector<ExtractionField>& fields) {
  std::string out(record_max(line.size(), fields.size(), total_length(fields)), '\0');
  out.resize(to_record(line, fields, out.data()));
  return out;
}

FixedToComma::FixedToComma(std::vector<ExtractionField> fields)
    : fields_(std::move(fields)), total_length_(total_length(fields_)) {}

void FixedToComma::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  char* room = out.record_space(record_max(text.size(), fields_.size(), total_length_));
  out.finish_record(to_record(text, fields_, room));
}

}  // namespace textmill
