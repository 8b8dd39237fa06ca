#include "delimited/misc_to_comma.h"

#include <cstddef>
#include <cstring>

#include "delimited/byte_split.h"
#include "framework/byte_scan.h"

namespace textmill {

namespace {

// The record at `out` (room for misc_record_max bytes plus OutputFile::kSlack) of a
// line with LineReader::kReadSlack readable bytes after it; a delimiter of two or more
// bytes.
std::size_t split_at_text(std::string_view line, std::string_view delimiter, char* out) {
  const char* p = line.data();
  const std::size_t n = line.size();
  const std::size_t d = delimiter.size();
  char* o = out;
  *o++ = '"';
  // 16 candidate places at a time: where the delimiter's first two bytes are, the rest
  // compared in full. As in split_at_byte, each block is stored, then at every
  // occurrence quote-comma-quote is written and the bytes after the delimiter are
  // stored behind it. `shift` turns a line position after the last occurrence into its
  // place in the output. An occurrence may only begin once the one before it has
  // ended; one that runs past its block makes the next block begin where it ends.
  // Loads and stores run up to 17 bytes past the line and the record.
  const char* tail = delimiter.data() + 2;
  const std::size_t tail_size = d - 2;
  const std::size_t places = n >= d ? n - d + 1 : 0;  // where an occurrence fits
  std::ptrdiff_t shift = 0;
  for (std::size_t i = 0; i < n;) {
    scan::copy16(o + (static_cast<std::ptrdiff_t>(i) + shift), p + i);
    unsigned m = scan::pair_mask16(p + i, delimiter[0], delimiter[1], 1);
    if (i >= places) {
      m = 0;
    } else if (places - i < 16) {
      m &= (1u << (places - i)) - 1;
    }
    std::size_t free_from = i;  // the earliest place the next occurrence may begin
    for (; m != 0; m &= m - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(m));
      if (at < free_from) continue;
      if (tail_size != 0 && std::memcmp(p + at + 2, tail, tail_size) != 0) continue;
      char* mark = o + (static_cast<std::ptrdiff_t>(at) + shift);
      mark[0] = '"';
      mark[1] = ',';
      mark[2] = '"';
      scan::copy16(mark + 3, p + at + d);
      shift += 3 - static_cast<std::ptrdiff_t>(d);
      free_from = at + d;
    }
    i = free_from > i + 16 ? free_from : i + 16;
  }
  o += static_cast<std::ptrdiff_t>(n) + shift;
  *o++ = '"';
  return static_cast<std::size_t>(o - out);
}

// `line` has LineReader::kReadSlack readable bytes after it when `padded`.
std::size_t to_record(std::string_view line, std::string_view delimiter, char* out) {
  if (line.empty() || delimiter.empty()) {
    out[0] = '"';
    std::memcpy(out + 1, line.data(), line.size());
    out[line.size() + 1] = '"';
    return line.size() + 2;
  }
  if (delimiter.size() == 1) return split_at_byte(line, delimiter[0], out);
  return split_at_text(line, delimiter, out);
}

std::size_t record_max(std::size_t n, std::string_view delimiter) {
  return delimiter.size() == 1 ? split_record_max(n)
                               : misc_record_max(n, delimiter.empty() ? 3 : delimiter.size());
}

}  // namespace

std::string delimiter_for(std::string_view box_text) {
  return box_text == "Tab" ? std::string("\t") : std::string(box_text);
}

void misc_line_to_record(std::string_view line, std::string_view delimiter, std::string& out) {
  std::string padded(line);  // the readable slack after the line
  padded.append(LineReader::kReadSlack, '\0');
  out.resize(record_max(line.size(), delimiter) + OutputFile::kSlack);
  out.resize(to_record(std::string_view(padded).substr(0, line.size()), delimiter, out.data()));
}

void MiscToComma::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  char* room = out.record_space(record_max(text.size(), delimiter_));
  out.finish_record(to_record(text, delimiter_, room));
}

std::optional<Refusal> check(const MiscOptions& o) {
  if (auto r = check_standard(o)) return r;
  const std::string& d = o.delimiter;
  if (d.empty()) return Refusal{std::string(kNoDelimiter)};
  if (d.find_first_not_of(' ') == std::string::npos && !o.agreed_to(Question::BlankDelimiter)) {
    return Refusal{std::string(kNoDelimiter), Focus::None, Tone::Warning, Buttons::YesNoCancel,
                   Question::BlankDelimiter};
  }
  if ((d.front() == ' ' || d.back() == ' ') && !o.agreed_to(Question::SpacedDelimiter)) {
    return Refusal{std::string(kSpacedDelimiter), Focus::None, Tone::Warning, Buttons::YesNoCancel,
                   Question::SpacedDelimiter};
  }
  return std::nullopt;
}

}  // namespace textmill
