// Fixed-width restructuring: for any restructuring table and any source, the run writes
// one line per source line, each the plain definition: the cut and trimmed fields,
// justified in their widths and never cut, side by side.

#include <cstdlib>
#include <string>

#include "fixed_conversions_fuzz.h"
#include "fixedwidth/fixed_restructure.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::Table t(input);
  std::vector<textmill::RestructureField> fields;
  for (std::size_t i = 0; i < t.fields; ++i) {
    // The width from the third byte, so every combination of width and length comes up.
    fields.push_back(
        {1 + t.raw[i].c % 40, fuzz::Table::flag(t.raw[i].c / 40), t.raw[i].a, t.raw[i].b});
  }
  std::string expected;
  for (const std::string& line : fuzz::plain_lines(input)) {
    std::string out;
    for (const auto& f : fields) {
      out += fuzz::plain_justify(fuzz::plain_cut(line, f.start, f.length), f.width, f.flag, false);
    }
    if (textmill::restructure_line(line, fields) != out) std::abort();
    expected += out + "\r\n";
  }
  fuzz::QuietHost host;
  textmill::FixedRestructure method(fields);
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_lines(source, dest, method, host);
  });
  if (written != expected) std::abort();
  return 0;
}
