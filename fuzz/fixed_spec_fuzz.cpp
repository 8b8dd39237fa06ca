// The three fixed-width specification readers: any text gives either a table with one
// entry per non-blank line, every number 1 or more, or a message and no entries; the
// extraction reader's numeric flag is the line's last character; and reading the text
// as a file gives the same as reading its lines.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixedwidth/fixed_spec.h"

namespace {

std::size_t field_lines(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.find_first_not_of(' ') != std::string::npos;
  return n;
}

template <class Entry>
void check(const textmill::SpecTable<Entry>& t, const std::vector<std::string>& lines) {
  if (!t.ok() && !t.fields.empty()) std::abort();
  if (t.ok() && t.fields.size() != field_lines(lines)) std::abort();
}

template <class Entry>
bool same(const textmill::SpecTable<Entry>& a, const textmill::SpecTable<Entry>& b) {
  return a.error == b.error && a.fields == b.fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = textmill::text_lines(text);

  textmill::MemoryLines a(lines), b(lines), c(lines);
  const auto extraction = textmill::parse_extraction_spec(a);
  const auto layout = textmill::parse_layout_spec(b);
  const auto restructure = textmill::parse_restructure_spec(c);
  check(extraction, lines);
  check(layout, lines);
  check(restructure, lines);

  std::size_t i = 0;
  for (const std::string& l : lines) {
    if (!extraction.ok() || l.find_first_not_of(' ') == std::string::npos) continue;
    const textmill::ExtractionField& f = extraction.fields[i++];
    if (f.start < 1 || f.length < 1) std::abort();
    if (f.numeric != (l.back() == 'N' || l.back() == 'n')) std::abort();
  }
  std::int64_t width = 0;
  for (const auto& f : layout.fields) width += f.width;
  if (width > textmill::kMaxRecordWidth) std::abort();
  for (const auto& f : layout.fields) {
    if (f.width < 1) std::abort();
  }
  for (const auto& f : restructure.fields) {
    if (f.width < 1 || f.start < 1 || f.length < 1) std::abort();
  }

  // The same text as a file.
  const int fd = memfd_create("spec", 0);
  if (fd < 0) std::abort();
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!same(textmill::read_extraction_spec(path), extraction)) std::abort();
  if (!same(textmill::read_layout_spec(path), layout)) std::abort();
  if (!same(textmill::read_restructure_spec(path), restructure)) std::abort();
  close(fd);
  return 0;
}
