#include "framework/run.h"

#include <type_traits>

namespace textmill {

RunResult run_lines(LineReader& source, OutputFile& dest, LineMethod& method, RunHost& host) {
  RunResult result;
  RecordSink sink(dest);
  watch_long_lines(source, host, [&sink] { return sink.records(); });
  TurnCountdown turns(host);
  // One line; `Joins` a compile-time copy of method.uses_source(), so a method that never
  // reads further lines pays nothing per line for taking a record back.
  const auto one = [&]<bool Joins>(std::bool_constant<Joins>, std::string_view line) {
    RecordSink::Mark before{};
    if constexpr (Joins) before = sink.mark();
    method.line(line, source, sink);
    if (source.error()) {
      // The source failed inside the record (a join past the limit, a failed read): its
      // output, when still in the buffer, is taken back; the run ends.
      if constexpr (Joins) sink.take_back(before);
      return false;
    }
    ++result.lines;
    if (!turns.step()) return true;
    host.progress(sink.records());
    result.end = boundary_test(host);
    return result.end == RunEnd::Exhausted;
  };
  if (method.uses_source()) {
    for_each_joined_line(source,
                         [&](std::string_view line) { return one(std::true_type{}, line); });
  } else {
    for_each_line(source, true,
                  [&](std::string_view line) { return one(std::false_type{}, line); });
  }
  // Ctrl-C while waiting for input is a stop: no pending record is owed then, nor after
  // a failed read.
  if (result.end == RunEnd::Exhausted && !source.interrupted() && !source.error()) {
    method.finish(sink);
  }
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
