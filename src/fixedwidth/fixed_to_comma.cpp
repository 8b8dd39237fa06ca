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
    const std::size_t length = usable ? static_cast<std::size_t>(f.length) : 0;
    cuts.push_back({usable ? static_cast<std::size_t>(f.start - 1) : SIZE_MAX, length,
                    f.numeric ? 0u : 1u, length <= 16 ? (1u << length) - 1 : 0u});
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

// The end of the furthest field when every field is 1 to 16 bytes long, else SIZE_MAX. A
// line at least this long holds every field whole: the common case of a fixed-width
// file, where each field is one 16-byte load and its precomputed mask.
std::size_t short_reach(const std::vector<FieldCut>& cuts) {
  std::size_t reach = 0;
  for (const FieldCut& c : cuts) {
    if (c.short_mask == 0) return SIZE_MAX;
    reach = std::max(reach, c.begin + c.length);
  }
  return reach;
}

// The record at `out`, which has room for record_max() bytes and OutputFile::kSlack
// more; `line` has LineReader::kReadSlack readable bytes after it. `Whole`: the line
// reaches short_reach().
template <bool Whole>
std::size_t to_record(std::string_view line, const std::vector<FieldCut>& cuts, char* out) {
  static_assert(LineReader::kReadSlack >= 32 && OutputFile::kSlack >= 32);
  const char* data = line.data();
  char* o = out;
  for (const FieldCut& c : cuts) {
    fixed_bytes::Span f{};
    if constexpr (Whole) {
      const unsigned kept = ~scan::mask16(data + c.begin, ' ') & c.short_mask;
      const unsigned lead = kept == 0 ? 0 : static_cast<unsigned>(__builtin_ctz(kept));
      f = {c.begin + lead, kept == 0 ? 0 : 32u - static_cast<unsigned>(__builtin_clz(kept)) - lead};
    } else {
      f = fixed_bytes::trimmed(data, line.size(), c.begin, c.length);
    }
    *o = '"';
    o += c.quote;
    fixed_bytes::copy(o, data + f.begin, f.size);
    o += f.size;
    *o = '"';
    o += c.quote;
    *o++ = ',';  // every field ends with one; the last is dropped
  }
  return cuts.empty() ? 0 : static_cast<std::size_t>(o - 1 - out);
}

std::size_t to_record(std::string_view line, const std::vector<FieldCut>& cuts,
                      std::size_t short_reach, char* out) {
  return line.size() >= short_reach ? to_record<true>(line, cuts, out)
                                    : to_record<false>(line, cuts, out);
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
  out.resize(to_record(std::string_view(padded).substr(0, line.size()), cuts, short_reach(cuts),
                       out.data()));
  return out;
}

FixedToComma::FixedToComma(const std::vector<ExtractionField>& fields)
    : cuts_(cuts_of(fields)),
      total_length_(total_length(cuts_)),
      short_reach_(short_reach(cuts_)) {}

void FixedToComma::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  char* room = out.record_space(record_max(text.size(), cuts_.size(), total_length_));
  out.finish_record(to_record(text, cuts_, short_reach_, room));
}

}  // namespace textmill
