// Fixed-width to comma-delimited: for any extraction table and any source, the run
// writes one record per line, each the plain definition: the cut and trimmed fields,
// text ones quoted, joined by commas.

#include <cstdlib>
#include <string>

#include "fixed_conversions_fuzz.h"
#include "fixedwidth/fixed_to_comma.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::Table t(input);
  std::vector<textmill::ExtractionField> fields;
  for (std::size_t i = 0; i < t.fields; ++i) {
    fields.push_back({t.raw[i].a, t.raw[i].b, (t.raw[i].c & 1) != 0});
  }
  std::string expected;
  for (const std::string& line : fuzz::plain_lines(input)) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string field = fuzz::plain_cut(line, fields[i].start, fields[i].length);
      if (i > 0) record += ',';
      record += fields[i].numeric ? field : '"' + field + '"';
    }
    if (textmill::fixed_line_to_record(line, fields) != record) std::abort();
    expected += record + "\r\n";
  }
  fuzz::QuietHost host;
  textmill::FixedToComma method(fields);
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_lines(source, dest, method, host);
  });
  if (written != expected) std::abort();
  return 0;
}
