#pragma once
// String substitution: in every line, each occurrence of FROM is replaced by TO under
// the search-again rule: after a replacement the search starts again at the beginning
// of the changed line, so text made by a replacement, alone or with its neighbours, is
// searched and replaced again ('abbb' with ab -> a gives 'a'), and overlapping
// occurrences go leftmost first ('aaa' with aa -> x gives 'xa'). Matching is exact and
// case-sensitive, within one line.
//
// When TO contains FROM the rule never comes to an end on a line that holds FROM; then
// every occurrence in the line is replaced once, leftmost first, and the inserted text
// is not searched again ('a' -> 'aa' turns banana into baanaanaa). Any other pattern
// that does not come to an end is caught by a bound on the work spent on one line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/checks.h"
#include "framework/texts.h"
#include "utilities/line_run.h"

namespace textmill {

class Substituter {
 public:
  // The least bound on the work and length for any line, however short.
  static constexpr std::uint64_t kLeastBound = std::uint64_t{1} << 24;

  // `from` is not empty. `least_bound` is for tests that meet many lines without end.
  Substituter(std::string from, std::string to, std::uint64_t least_bound = kLeastBound);

  // The changed line into `out`; false when the line did not come to an end within the
  // bound (then `out` holds nothing useful). `tick` is called now and then during a
  // long line, so a window can keep yielding.
  [[nodiscard]] bool apply(std::string_view line, std::string& out,
                           const std::function<void()>& tick = {});
  // The same, with the first occurrence of FROM in `line` already found at `first`.
  [[nodiscard]] bool apply(std::string_view line, std::size_t first, std::string& out,
                           const std::function<void()>& tick = {});

  // Where FROM first occurs in `text` at or after `from`, or npos.
  [[nodiscard]] std::size_t find(std::string_view text, std::size_t from = 0) const;
  // The same, for a text after which at least 64 bytes are readable (a line given by
  // LineReader): the search may load them, and never matches in them.
  [[nodiscard]] std::size_t find_in(std::string_view text, std::size_t from, bool padded) const;

  // True when TO contains FROM: every occurrence is replaced once.
  [[nodiscard]] bool replaces_once() const { return once_; }

  // The bound on the work for a line of `n` bytes (bytes moved, scanned again or
  // inserted), and on the length the line may reach while it is worked on. Far above
  // what any substitution that comes to an end in a few passes needs.
  [[nodiscard]] std::uint64_t work_bound(std::size_t n) const;
  [[nodiscard]] std::uint64_t size_bound(std::size_t n) const;

 private:
  bool search_again(std::string_view line, std::size_t first, std::string& out,
                    const std::function<void()>& tick);
  void replace_once(std::string_view line, std::size_t first, std::string& out) const;
  // The matcher's state after the last FROM-length - 1 bytes of `text`.
  [[nodiscard]] std::size_t state_after_tail(std::string_view text) const;
  [[nodiscard]] std::size_t step(std::size_t state, char c) const {
    while (state > 0 && from_[state] != c) state = border_[state - 1];
    return from_[state] == c ? state + 1 : state;
  }

  std::string from_;
  std::string to_;
  std::uint64_t least_bound_;
  bool once_;
  std::vector<std::size_t> border_;  // border_[i]: longest proper border of from_[0..i]
  std::vector<char> pending_;        // text still to be read, last byte first
};

// The literal search-again rule, one replacement and one search from the start at a
// time, given up after `max_steps` replacements (nothing then). Quadratic: for tests.
[[nodiscard]] std::optional<std::string> substitute_literally(std::string line,
                                                              std::string_view from,
                                                              std::string_view to,
                                                              std::size_t max_steps);

// The line utility of a run. A line that does not come to an end ends the run; the
// line's number is kept.
class StringSubstitution final : public LineUtility {
 public:
  StringSubstitution(std::string from, std::string to) : sub_(std::move(from), std::move(to)) {}
  bool line(std::string_view text, OutputFile& out, RunHost& host) override;

  // The number (from 1) of the line that did not come to an end.
  [[nodiscard]] std::optional<std::uint64_t> endless_line() const { return endless_; }

 private:
  Substituter sub_;
  std::string changed_;
  std::uint64_t lines_ = 0;
  std::optional<std::uint64_t> endless_;
};

// The window's checks: both names given, a FROM string, the question about a blank TO
// string, then a new destination. Blanks count only here: the strings are used as typed.
struct SubstituteOptions : FileOptions {
  std::string from;
  std::string to;
};
[[nodiscard]] std::optional<Refusal> check(const SubstituteOptions& o);

}  // namespace textmill
