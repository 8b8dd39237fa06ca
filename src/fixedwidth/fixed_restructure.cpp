#include "fixedwidth/fixed_restructure.h"

#include <algorithm>

#include "fixedwidth/comma_to_fixed.h"
#include "fixedwidth/fixed_to_comma.h"

namespace textmill {

namespace {

std::size_t to_line(std::string_view line, const std::vector<RestructureField>& fields, char* out) {
  char* o = out;
  for (const RestructureField& f : fields) {
    o = justify(cut_field(line, f.start, f.length), f.width, f.flag, false, o);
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
  std::string out(line_max(line.size(), fields.size(), sum_width(fields), sum_length(fields)),
                  '\0');
  out.resize(to_line(line, fields, out.data()));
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
