#include "fixedwidth/fixed_restructure.h"

#include <algorithm>

#include "fixedwidth/fixed_bytes.h"
#include "framework/output_file.h"

namespace textmill {

namespace {

// The line at `out` (room for line_max() bytes and OutputFile::kSlack more); `line` has
// LineReader::kReadSlack readable bytes after it.
std::size_t to_line(std::string_view line, const std::vector<RestructureField>& fields, char* out) {
  static_assert(LineReader::kReadSlack >= 32 && OutputFile::kSlack >= 32);
  char* o = out;
  for (const RestructureField& f : fields) {
    const fixed_bytes::Span s =
        fixed_bytes::trimmed(line.data(), line.size(), static_cast<std::size_t>(f.start - 1),
                             static_cast<std::size_t>(f.length));
    o = fixed_bytes::justify(line.data() + s.begin, s.size, static_cast<std::size_t>(f.width),
                             f.flag, false, true, o);
  }
  return static_cast<std::size_t>(o - out);
}

// A field takes its width, or more where its text is longer: at most its length and
// at most the whole line.
std::size_t line_max(std::size_t line, std::size_t fields, std::size_t total_width,
                     std::size_t total_length) {
  return total_width + std::min(total_length, line * fields);
}

std::size_t sum_width(const std::vector<RestructureField>& fields) {
  std::size_t total = 0;
  for (const RestructureField& f : fields) total += static_cast<std::size_t>(f.width);
  return total;
}

std::size_t sum_length(const std::vector<RestructureField>& fields) {
  std::size_t total = 0;
  // Saturating: many lengths of up to 10^15 each would overflow.
  for (const RestructureField& f : fields) {
    total = std::min(total + static_cast<std::size_t>(f.length), std::size_t{1} << 62);
  }
  return total;
}

}  // namespace

std::string restructure_line(std::string_view line, const std::vector<RestructureField>& fields) {
  std::string padded(line);  // the readable slack after the line
  padded.append(LineReader::kReadSlack, '\0');
  std::string out(line_max(line.size(), fields.size(), sum_width(fields), sum_length(fields)) +
                      OutputFile::kSlack,
                  '\0');
  out.resize(to_line(std::string_view(padded).substr(0, line.size()), fields, out.data()));
  return out;
}

FixedRestructure::FixedRestructure(std::vector<RestructureField> fields)
    : fields_(std::move(fields)),
      total_width_(sum_width(fields_)),
      total_length_(sum_length(fields_)) {}

void FixedRestructure::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  char* room = out.record_space(line_max(text.size(), fields_.size(), total_width_, total_length_));
  out.finish_record(to_line(text, fields_, room));
}

}  // namespace textmill
