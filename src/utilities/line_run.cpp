#include "utilities/line_run.h"

#include "framework/line_cursor.h"

namespace textmill {

RunResult run_line_utility(LineReader& source, OutputFile& dest, LineUtility& utility,
                           RunHost& host) {
  RunResult result;
  // One source line: false when the run ends here.
  auto one = [&](std::string_view line) {
    if (!utility.line(line, dest, host)) {
      result.end = RunEnd::Stopped;
      return false;
    }
    ++result.lines;
    host.progress(result.lines);
    // These utilities end at their first failure: a write the helper thread has seen
    // fail stops the run here rather than after the rest of the source.
    if (dest.failed()) {
      result.end = RunEnd::Stopped;
      return false;
    }
    if (host.abandoned()) {
      result.end = RunEnd::Abandoned;
      return false;
    }
    if (host.stop_requested() && host.confirm_stop()) {
      result.end = RunEnd::Stopped;
      return false;
    }
    return true;
  };
  std::string_view line;
  bool going = true;
  while (going) {
    // Whole lines straight from the reader's buffer where it has them: far cheaper than
    // a call per short line.
    const std::string_view block = source.buffered_lines();
    if (block.empty()) {
      if (!source.read_line(line)) break;
      going = one(line);
      continue;
    }
    LineCursor lines(block);
    while (going && lines.next(line)) going = one(line);
    source.take(lines.used(), lines.lines());
  }
  if (going && source.interrupted()) result.end = RunEnd::Stopped;  // Ctrl-C on a pipe
  result.records = result.lines;
  const std::optional<IoError> read_error = source.error();
  source.close();
  dest.close();
  result.last_error = latest(read_error, dest.error());
  if (result.last_error && result.end == RunEnd::Exhausted) result.end = RunEnd::Stopped;
  return result;
}

}  // namespace textmill
