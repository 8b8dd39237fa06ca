#include "fixedwidth/fixed_to_comma.h"

#include <algorithm>
#include <cstring>

#include "fixedwidth/fixed_bytes.h"
#include "framework/output_file.h"

namespace textmill {

namespace {

std::vector<FieldCut> cuts_of(const std::vector<ExtractionField>& fields) {
  std::vector<FieldCut> cuts;
  for (const ExtractionField& f : fields) {
    // The tables hold numbers of 1 or more, up to 10^15; anything else cuts nothing.
    const bool usable = f.start >= 1 && f.length >= 1;
    cuts.push_back({usable ? static_cast<std::size_t>(f.start - 1) : SIZE_MAX,
                    usable ? static_cast<std::size_t>(f.length) : 0, f.numeric});
  }
  return cuts;
}

std::size_t total_length(const std::vector<FieldCut>& cuts) {
  std::size_t total = 0;
  // Saturating: many lengths of up to 10^15 each would overflow.
  for (const FieldCut& c : cuts) total = std::min(total + c.length, std::size_t{1} << 62);
  return total;
}

// Every field takes at most the whole line, or its length, and three bytes more.
std::size_t record_max(std::size_t line, std::size_t fields, std::size_t total_length) {
  return std::min(total_length, line * fields) + 3 * fields;
}

// The record at `out`, which has room for record_max() bytes and OutputFile::kSlack
// more; `line` has LineReader::kReadSlack readable bytes after it.
std::size_t to_record(std::string_view line, const std::vector<FieldCut>& cuts, char* out) {
  static_assert(LineReader::kReadSlack >= 32 && OutputFile::kSlack >= 32);
  const char* data = line.data();
  char* o = out;
  bool first = true;
  for (const FieldCut& c : cuts) {
    const fixed_bytes::Span f = fixed_bytes::trimmed(data, line.size(), c.begin, c.length);
    *o = ',';  // overwritten before the first field
    o += !first;
    first = false;
    *o = '"';
    o += !c.numeric;
    fixed_bytes::copy(o, data + f.begin, f.size);
    o += f.size;
    *o = '"';
    o += !c.numeric;
  }
  return static_cast<std::size_t>(o - out);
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
  const std::vector<FieldCut> cuts = cuts_of(fields);
  std::string padded(line);  // the readable slack after the line
  padded.append(LineReader::kReadSlack, '\0');
  std::string out(record_max(line.size(), cuts.size(), total_length(cuts)) + OutputFile::kSlack,
                  '\0');
  out.resize(to_record(std::string_view(padded).substr(0, line.size()), cuts, out.data()));
  return out;
}

FixedToComma::FixedToComma(const std::vector<ExtractionField>& fields)
    : cuts_(cuts_of(fields)), total_length_(total_length(cuts_)) {}

void FixedToComma::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  char* room = out.record_space(record_max(text.size(), cuts_.size(), total_length_));
  out.finish_record(to_record(text, cuts_, room));
}

}  // namespace textmill
