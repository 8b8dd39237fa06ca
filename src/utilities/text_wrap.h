#pragma once
// Text wrap: each source line is cut into output lines of at most L characters,
// breaking only right after a blank. A word runs up to and including the next blank
// (only the blank separates words; a tab is an ordinary character); a word longer than
// L stands alone on its line and is never cut; an empty line stays one empty line.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/checks.h"
#include "utilities/line_run.h"

namespace textmill {

// The limit a typed L comes to: the lengths compared with it are whole numbers, so a
// fraction only moves it down to the whole number below (20.5 wraps like 20). Huge
// values mean no limit. L must be greater than 0.
[[nodiscard]] std::uint64_t wrap_limit(double l);

// Calls `emit(piece)` for each output line of `line` in order (without CR LF).
template <class Emit>
void wrap_line(std::string_view line, std::uint64_t limit, Emit&& emit) {
  const char* const data = line.data();
  std::size_t start = 0;
  const std::size_t n = line.size();
  for (;;) {
    const std::size_t rest = n - start;
    if (rest <= limit) {
      emit(line.substr(start));
      return;
    }
    // The line ends after the last blank that keeps it within the limit; when the first
    // word alone is longer, after that word's blank (or at the end of the line).
    const auto window = static_cast<std::size_t>(limit);
    std::size_t end = n;
    if (const void* b = window > 0 ? ::memrchr(data + start, ' ', window) : nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(b) - data) + 1;
    } else if (const void* f = std::memchr(data + start + window, ' ', rest - window)) {
      end = static_cast<std::size_t>(static_cast<const char*>(f) - data) + 1;
    }
    emit(line.substr(start, end - start));
    if (end == n) return;
    start = end;
  }
}

// The output lines of one source line, for tests and the fuzz target.
[[nodiscard]] std::vector<std::string> wrapped_lines(std::string_view line, double l);

class TextWrap final : public LineUtility {
 public:
  explicit TextWrap(double l) : limit_(wrap_limit(l)) {}
  bool line(std::string_view text, OutputFile& out, RunHost& host) override;

 private:
  std::uint64_t limit_;
};

// The window's checks: both names given, a width greater than 0 (the number at the
// start of its box), then a new destination.
struct WrapOptions : FileOptions {
  std::string width;  // the Number Characters box
};
[[nodiscard]] std::optional<Refusal> check(const WrapOptions& o);

}  // namespace textmill
