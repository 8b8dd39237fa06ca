/*
 * Reads the extraction, layout and restructuring tables one line at a time and turns each
 * non-blank line into one field. read_spec opens the file with a LineReader and hands it to
 * parse_spec. parse_spec picks the parse_line overload for the entry type and keeps a running
 * total of output widths through width_of. The first error clears the fields, so a table comes
 * back either whole or empty with one message. check runs the two-file check only when both names
 * are non-blank, then the append check.
 */
#include "fixedwidth/fixed_spec.h"

#include <algorithm>
#include <cmath>

#include "framework/file_status.h"
#include "framework/number_value.h"

namespace textmill {

namespace {

// Positions, lengths and widths beyond any file, yet far from overflowing when added.
constexpr double kLargest = 1e15;

// Only spaces count as blank: a line holding a tab is parsed and fails as a field.
bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

std::string numbered(std::string_view message, std::uint64_t n) {
  return std::string(message) + std::to_string(n);
}

// The whole number a specification number stands for: the nearest, halves away from
// zero.
std::int64_t whole(double v) {
  // Clamping to ±1e15 before rounding keeps huge or infinite values inside std::int64_t, so 2.5
  // gives 3 and -2.5 gives -3.
  return std::llround(std::clamp(v, -kLargest, kLargest));
}

std::optional<Justify> flag_of(std::string_view text) {
  text = trim_blanks(text);
  // After trimming, the flag must be exactly one character, so "LL" or an empty flag gives
  // nullopt.
  if (text.size() != 1) return std::nullopt;
  switch (text[0]) {
    case 'L':
    case 'l':
      return Justify::Left;
    case 'R':
    case 'r':
      return Justify::Right;
    case 'Z':
    case 'z':
      return Justify::Zeros;
    default:
      return std::nullopt;
  }
}

std::string parse_line(std::string_view line, std::uint64_t n, ExtractionField& e) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return numbered(kSpecNoComma, n);
  const double start = number_value(line.substr(0, comma));
  // Reading stops at a second comma, so "3,4,N" has the length 4.
  const double length = number_value(line.substr(comma + 1));
  // The last character as read, not trimmed: "3,4,N " is a text field.
  e.numeric = line.back() == 'N' || line.back() == 'n';
  // A start or length that reads as 0 gets the same message as a line without a comma.
  if (start == 0 || length == 0) return numbered(kSpecNoComma, n);
  e.start = whole(start);
  e.length = whole(length);
  // Rounding can still give 0 or less: "0.4,5" passes the zero test above but rounds to start 0
  // and gets the below-one message, as "-3,2" does.
  if (e.start < 1 || e.length < 1) return spec_below_one_message(n);
  return {};
}

// The output part "width,flag" of a layout or restructuring line.
std::string parse_output(std::string_view part, std::uint64_t n, std::int64_t& width,
                         Justify& flag) {
  // The flag is checked before the width, so "0,X" reports the missing flag and not the blank
  // value; neither of those two messages carries the line number.
  const std::size_t comma = part.find(',');
  if (comma == std::string_view::npos) return numbered(kSpecNoComma, n);
  const double w = number_value(part.substr(0, comma));
  const std::optional<Justify> f = flag_of(part.substr(comma + 1));
  if (!f) return std::string(kSpecNoFlag);
  if (w == 0) return std::string(kSpecBlankValue);
  width = whole(w);
  flag = *f;
  if (width < 1) return spec_below_one_message(n);
  return {};
}

std::string parse_line(std::string_view line, std::uint64_t n, LayoutField& e) {
  return parse_output(line, n, e.width, e.flag);
}

// The line is split at the first '|': the output part comes before it, the source part after it,
// and both are trimmed. For example, "10,R|3,4" gives width 10, right-justified, from start 3 with
// length 4.
std::string parse_line(std::string_view line, std::uint64_t n, RestructureField& e) {
  const std::size_t bar = line.find('|');
  if (bar == std::string_view::npos) return numbered(kSpecNoBar, n);
  std::string error = parse_output(trim_blanks(line.substr(0, bar)), n, e.width, e.flag);
  if (!error.empty()) return error;
  const std::string_view source = trim_blanks(line.substr(bar + 1));
  const std::size_t comma = source.find(',');
  if (comma == std::string_view::npos) return numbered(kSpecNoSourceComma, n);
  const double start = number_value(source.substr(0, comma));
  const double length = number_value(source.substr(comma + 1));
  if (start == 0 || length == 0) return numbered(kSpecZeroSource, n);
  e.start = whole(start);
  e.length = whole(length);
  if (e.start < 1 || e.length < 1) return spec_below_one_message(n);
  return {};
}

// Extraction fields have no output width, so they never count toward kMaxRecordWidth.
std::int64_t width_of(const ExtractionField& /*e*/) {
  return 0;
}
std::int64_t width_of(const LayoutField& e) {
  return e.width;
}
std::int64_t width_of(const RestructureField& e) {
  return e.width;
}

template <class Entry>
SpecTable<Entry> parse_spec(LineSource& lines) {
  SpecTable<Entry> table;
  std::uint64_t n = 0;
  std::int64_t width = 0;
  std::string_view line;
  while (lines.read_line(line)) {
    ++n;  // blank lines count too
    if (is_blank(line)) continue;
    Entry e;
    table.error = parse_line(line, n, e);
    // The width is added only after a line parses cleanly, and each width is at most 1e15, so the
    // total cannot overflow. For example, two widths of 10,000,000 exceed 2^24 (16,777,216) on the
    // second line.
    if (table.error.empty() && (width += width_of(e)) > kMaxRecordWidth) {
      table.error = spec_too_wide_message(n, static_cast<std::uint64_t>(kMaxRecordWidth));
    }
    if (!table.error.empty()) {
      // The fields are cleared so the caller never receives part of a table.
      table.fields.clear();
      return table;
    }
    table.fields.push_back(e);
  }
  return table;
}

template <class Entry>
SpecTable<Entry> read_spec(const std::string& path) {
  LineReader reader(4096);
  reader.set_line_ends(LineEnds::Lf);  // written by any editor: CR LF, CR or LF
  SpecTable<Entry> table;
  if (!reader.open(path)) {
    table.error = kSpecNotValid;
    return table;
  }
  // The limit is set after a successful open, on the reader that parse_spec then uses.
  reader.set_max_line(kSpecLineLimit);  // a spec line is short: /dev/zero is no spec
  table = parse_spec<Entry>(reader);
  // A read fault turns an otherwise good table into kSpecNotValid; a parse error found earlier
  // keeps its own message.
  if (table.ok() && reader.error()) {
    table.fields.clear();
    table.error = kSpecNotValid;
  }
  reader.close();
  return table;
}

}  // namespace

// "a\r\nb\rc\n" gives "a", "b" and "c\n". A trailing CR adds no empty last line, and empty text
// gives no lines.
std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t cr = text.find('\r', begin);
    if (cr == std::string_view::npos) {
      lines.emplace_back(text.substr(begin));
      break;
    }
    lines.emplace_back(text.substr(begin, cr - begin));
    begin = cr + 1;
    if (begin < text.size() && text[begin] == '\n') ++begin;
  }
  return lines;
}

SpecTable<ExtractionField> parse_extraction_spec(LineSource& lines) {
  return parse_spec<ExtractionField>(lines);
}
SpecTable<LayoutField> parse_layout_spec(LineSource& lines) {
  return parse_spec<LayoutField>(lines);
}
SpecTable<RestructureField> parse_restructure_spec(LineSource& lines) {
  return parse_spec<RestructureField>(lines);
}

SpecTable<ExtractionField> read_extraction_spec(const std::string& path) {
  return read_spec<ExtractionField>(path);
}
SpecTable<LayoutField> read_layout_spec(const std::string& path) {
  return read_spec<LayoutField>(path);
}
SpecTable<RestructureField> read_restructure_spec(const std::string& path) {
  return read_spec<RestructureField>(path);
}

std::optional<Refusal> check(const FixedOptions& o) {
  if (!trim_blanks(o.source).empty() && !trim_blanks(o.dest).empty()) {
    // The two-file check runs only when both names are non-blank; its refusal comes first, and the
    // append check is reached only when it passes.
    if (auto r = check_one_file(o)) return r;
  }
  return check_append(o);
}

}  // namespace textmill
