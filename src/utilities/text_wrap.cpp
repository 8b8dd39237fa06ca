#include "utilities/text_wrap.h"

#include <limits>

#include "framework/number_value.h"

namespace {

// Lines up to this length are wrapped in place in the destination's buffer.
constexpr std::size_t kInPlace = std::size_t{64} << 10;

}  // namespace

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
  if (text.size() > kInPlace) {
    wrap_line(text, limit_, [&out](std::string_view piece) { out.write_line(piece); });
    return true;
  }
  // The pieces straight into the destination's buffer, CR LF between them: every piece
  // but an empty line's holds a byte, so the output is at most three times the line.
  char* const start = out.line_space(3 * text.size());
  char* o = start;
  wrap_line(text, limit_, [&o, start](std::string_view piece) {
    if (o != start) {
      o[0] = '\r';
      o[1] = '\n';
      o += 2;
    }
    std::memcpy(o, piece.data(), piece.size());
    o += piece.size();
  });
  out.finish_line(static_cast<std::size_t>(o - start));
  return true;
}

std::optional<Refusal> check(const WrapOptions& o) {
  if (auto r = check_names_given(NameChecks::Utility, o)) return r;
  // A negative width is refused like 0.
  if (!(number_value(o.width) > 0)) return Refusal{std::string(kNoLineWidth), Focus::Width};
  return check_new_dest(o);
}

}  // namespace textmill
