#include "framework/run.h"

namespace textmill {

RunResult run_lines(LineReader& source, OutputFile& dest, LineMethod& method, RunHost& host) {
  RunResult result;
  RecordSink sink(dest);
  for_each_line(source, !method.uses_source(), [&](std::string_view line) {
    method.line(line, source, sink);
    ++result.lines;
    host.progress(sink.records());
    result.end = boundary_test(host);
    return result.end == RunEnd::Exhausted;
  });
  // Ctrl-C while waiting for input is a stop: no pending record is owed then.
  if (result.end == RunEnd::Exhausted && !source.interrupted()) method.finish(sink);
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
  result.records_missing = dest.failed() && !dest.stops_at_failure();
}

}  // namespace textmill
