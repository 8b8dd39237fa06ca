// Text wrap: for any limit (whole or with a fraction) and any line, the output lines
// must be those of the plain word-by-word rule: a word runs through the next blank and
// joins the output line unless that already holds a word and would grow beyond L.
// The whole-file run must write them all, CR LF after each.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "utilities/text_wrap.h"

namespace {

std::vector<std::string> plain_wrap(std::string_view line, double l) {
  std::vector<std::string> out;
  std::string current;
  bool has_word = false;
  while (!line.empty()) {
    const std::size_t blank = line.find(' ');
    const std::size_t n = blank == std::string_view::npos ? line.size() : blank + 1;
    if (has_word && static_cast<double>(current.size() + n) > l) {
      out.push_back(current);
      current.clear();
    }
    current += line.substr(0, n);
    has_word = true;
    line.remove_prefix(n);
  }
  out.push_back(current);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Limits 0.5 to 32, halves included.
  const double l = (1 + data[0] % 64) / 2.0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string expected;
  for (const std::string& line : fuzz::plain_lines(input)) {
    const std::vector<std::string> lines = textmill::wrapped_lines(line, l);
    if (lines != plain_wrap(line, l)) std::abort();
    for (const std::string& piece : lines) expected += piece + "\r\n";
  }

  fuzz::QuietHost host;
  textmill::TextWrap wrap(l);
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_line_utility(source, dest, wrap, host);
  });
  if (written != expected) std::abort();
  return 0;
}
