#include "utilities/line_run.h"

namespace textmill {

RunResult run_line_utility(LineReader& source, OutputFile& dest, LineUtility& utility,
                           RunHost& host) {
  RunResult result;
  dest.set_stop_at_failure(true);
  watch_long_lines(source, host, [&result] { return result.lines; });
  for_each_line(source, true, [&](std::string_view line) {
    if (!utility.line(line, dest, host)) {
      result.end = RunEnd::Stopped;
      return false;
    }
    ++result.lines;
    host.progress(result.lines);
    // These utilities end at their first failure: nothing is written after it.
    if (dest.failed()) {
      result.end = RunEnd::Stopped;
      return false;
    }
    result.end = boundary_test(host);
    return result.end == RunEnd::Exhausted;
  });
  result.records = result.lines;
  end_run(source, dest, result);  // Ctrl-C on a pipe is a stop
  if (result.last_error && result.end == RunEnd::Exhausted) result.end = RunEnd::Stopped;
  return result;
}

}  // namespace textmill
