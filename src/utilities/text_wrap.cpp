#include "utilities/text_wrap.h"

#include <limits>

namespace textmill {

std::uint64_t wrap_limit(double l) {
  // Beyond any line that fits in memory; also catches an infinite value.
  if (!(l < 9.0e18)) return std::numeric_limits<std::uint64_t>::max();
  if (l < 0) return 0;
  return static_cast<std::uint64_t>(l);
}

std::vector<std::string> wrapped_lines(std::string_view line, double l) {
  std::vector<std::string> lines;
  wrap_line(line, wrap_limit(l), [&lines](std::string_view piece) { lines.emplace_back(piece); });
  return lines;
}

bool TextWrap::line(std::string_view text, OutputFile& out, RunHost& /*host*/) {
  wrap_line(text, limit_, [&out](std::string_view piece) { out.write_line(piece); });
  return true;
}

}  // namespace textmill
