#include "framework/run.h"

#include "framework/line_cursor.h"

namespace textmill {

RunResult run_lines(LineReader& source, OutputFile& dest, LineMethod& method, RunHost& host) {
  RunResult result;
  RecordSink sink(dest);
  // One source line: false when the run ends here.
  auto one = [&](std::string_view line) {
    method.line(line, source, sink);
    ++result.lines;
    host.progress(sink.records());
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
  const bool from_buffer = !method.uses_source();
  std::string_view line;
  bool exhausted = true;
  while (exhausted) {
    const std::string_view block = from_buffer ? source.buffered_lines() : std::string_view();
    if (block.empty()) {
      if (!source.read_line(line)) break;
      exhausted = one(line);
      continue;
    }
    LineCursor lines(block);
    while (exhausted && lines.next(line)) exhausted = one(line);
    source.take(lines.used(), lines.lines());
  }
  // Ctrl-C while waiting for input is a stop: no pending record is owed then.
  if (exhausted && !source.interrupted()) method.finish(sink);
  result.records = sink.records();
  end_run(source, dest, result);
  return result;
}

void end_run(LineReader& source, OutputFile& dest, RunResult& result) {
  if (result.end == RunEnd::Exhausted && source.interrupted()) result.end = RunEnd::Stopped;
  const std::optional<IoError> read_error = source.error();
  source.close();
  dest.close();
  result.last_error = latest(read_error, dest.error());
}

}  // namespace textmill
