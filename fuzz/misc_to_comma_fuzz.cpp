// Any-delimiter conversion: for any delimiter of one to three bytes (its length from
// the first input byte) and any line, the record must be the plain definition: a quote,
// the line with every occurrence of the delimiter, taken from the left without
// overlap, turned into quote-comma-quote, and a quote. The whole-file run must give the
// same records, one per source line.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "delimited/misc_to_comma.h"
#include "fuzz_files.h"

namespace {

std::string plain_record(std::string_view line, std::string_view delimiter) {
  std::string record = "\"";
  for (;;) {
    const std::size_t at = line.find(delimiter);
    record += line.substr(0, at);
    if (at == std::string_view::npos) break;
    record += "\",\"";
    line.remove_prefix(at + delimiter.size());
  }
  return record + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t d = 1 + data[0] % 3;
  if (size < 1 + d) return 0;
  const std::string delimiter(reinterpret_cast<const char*>(data) + 1, d);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1 + d, size - 1 - d);

  std::string expected;
  for (const std::string& line : fuzz::plain_lines(input)) {
    std::string record;
    textmill::misc_line_to_record(line, delimiter, record);
    if (record != plain_record(line, delimiter)) std::abort();
    expected += record + "\r\n";
  }

  fuzz::QuietHost host;
  textmill::MiscToComma method(delimiter);
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_lines(source, dest, method, host);
  });
  if (written != expected) std::abort();
  return 0;
}
