#pragma once
// The standard run: read a line, hand it to the method, write what it gives, count,
// yield, test the stop flag; at the end close both files and report the most recent
// failure. GUI, CLI and tests drive it through a RunHost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/file_status.h"
#include "framework/line_cursor.h"
#include "framework/line_reader.h"
#include "framework/output_file.h"
#include "framework/texts.h"

namespace textmill {

// What a run needs from whoever shows it.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // Called after every source line (see steps_per_turn) with the records written so
  // far. The host decides how often it really refreshes the counter and lets events
  // through (time-sliced).
  virtual void progress(std::uint64_t records) = 0;
  // The stop flag, tested after every source line (see steps_per_turn).
  [[nodiscard]] virtual bool stop_requested() = 0;
  // The stop question; true (Yes) ends the run with the output so far kept. The flag
  // stays set after No, so the question comes back after the next line.
  [[nodiscard]] virtual bool confirm_stop() = 0;
  // The window is closing or the program ends: finish at this record boundary without
  // asking.
  [[nodiscard]] virtual bool abandoned() { return false; }

  // The steps (source lines; fields, in a run that turns after every field) a run takes
  // from one call of progress and the boundary test to the next. A window takes 1: its
  // yield and its Stop belong to every step. A host whose stop comes at any moment from
  // outside (a signal) and whose display is redrawn now and then may take more, as the
  // three virtual calls cost about as much as converting a short line.
  [[nodiscard]] unsigned steps_per_turn() const { return steps_per_turn_; }

 protected:
  RunHost() = default;
  explicit RunHost(unsigned steps_per_turn)
      : steps_per_turn_(steps_per_turn > 0 ? steps_per_turn : 1) {}

 private:
  unsigned steps_per_turn_ = 1;
};

// Counts a run's steps down to the host's next turn. The first turn follows the first
// step, so that the host shows the run at once.
class TurnCountdown {
 public:
  explicit TurnCountdown(const RunHost& host) : every_(host.steps_per_turn()) {}
  // After a step: true when the host's turn is due (the count then starts again).
  [[nodiscard]] bool step() {
    if (--left_ != 0) [[likely]]
      return false;
    left_ = every_;
    return true;
  }

 private:
  unsigned every_;
  unsigned left_ = 1;
};

// Where a method writes its output records; counts them.
class RecordSink {
 public:
  explicit RecordSink(OutputFile& out) : out_(out) {}
  void write_record(std::string_view line) {
    out_.write_line(line);
    ++records_;
  }
  // Writing a record in place: room for `max` bytes (see OutputFile::line_space),
  // then finish_record with the bytes kept.
  [[nodiscard]] char* record_space(std::size_t max) { return out_.line_space(max); }
  void finish_record(std::size_t n) {
    out_.finish_line(n);
    ++records_;
  }
  [[nodiscard]] std::uint64_t records() const { return records_; }
  [[nodiscard]] OutputFile& file() { return out_; }
  // Moves the lines of `piece` (OutputFile::open_memory), holding `records` records,
  // after this sink's.
  void append(OutputFile& piece, std::uint64_t records) {
    out_.append_lines(piece);
    records_ += records;
  }

  // The place before a record, to take it back when it turns out incomplete.
  struct Mark {
    OutputFile::Mark file;
    std::uint64_t records = 0;
  };
  [[nodiscard]] Mark mark() const { return {out_.mark(), records_}; }
  void take_back(const Mark& m) {
    if (out_.take_back(m.file)) records_ = m.records;
  }

 private:
  OutputFile& out_;
  std::uint64_t records_ = 0;
};

// A method of the standard run: one source line in, any number of records out.
class LineMethod {
 public:
  virtual ~LineMethod() = default;
  // `source` is there for methods that read further lines (line joins).
  virtual void line(std::string_view text, LineReader& source, RecordSink& out) = 0;
  // Output owed when the source is exhausted (a pending record).
  virtual void finish(RecordSink& /*out*/) {}
  // False for a method that never reads from `source` nor asks it anything: the run
  // then hands it lines straight from the reader's buffer without moving the reader past
  // each one, a little cheaper still for short ones.
  [[nodiscard]] virtual bool uses_source() const { return true; }
  // A fault of the source that did not stop the run, for the end-of-run report (the
  // output is kept); empty when there was none.
  [[nodiscard]] virtual std::string end_note() const { return {}; }
};

enum class RunEnd { Exhausted, Stopped, Abandoned };

// The test at a record boundary: Abandoned when the window is closing, Stopped when a
// stop was asked for and confirmed, else Exhausted (the run goes on).
[[nodiscard]] inline RunEnd boundary_test(RunHost& host) {
  if (host.abandoned()) return RunEnd::Abandoned;
  if (host.stop_requested() && host.confirm_stop()) return RunEnd::Stopped;
  return RunEnd::Exhausted;
}

struct RunResult {
  std::uint64_t records = 0;
  std::uint64_t lines = 0;
  RunEnd end = RunEnd::Exhausted;
  // The most recent failure after the files were opened, if any.
  std::optional<IoError> last_error;
  // A write failed and the run went on: the destination lacks the records of the failed
  // writes (in the middle or at its end), though later ones may follow.
  bool records_missing = false;
  // The signal that stopped the run (a command-line run), else 0.
  int stop_signal = 0;
};

// What a block step did with a block of whole lines from the reader (SplitRun::step).
enum class BlockStep {
  Declined,  // nothing: the lines go one by one
  Whole,     // converted and taken, every line
  Stopped,   // converted and taken up to a line it left: that line goes alone
  End,       // the run ends
};
// The step of a run that converts no block at once.
struct NoBlockStep {
  BlockStep operator()(std::string_view /*block*/) const { return BlockStep::Declined; }
};

// Hands every line of `source` to `one` until it returns false. Where `from_buffer`,
// runs of whole lines come straight from the reader's buffer: far cheaper than a call
// per short line, but only for callers that read nothing more from `source` meanwhile.
template <class OneLine>
void for_each_line(LineReader& source, bool from_buffer, OneLine&& one) {
  std::string_view line;
  for (;;) {
    const std::string_view block = from_buffer ? source.buffered_lines() : std::string_view();
    if (block.empty()) {
      if (!source.read_line(line) || !one(line)) return;
      continue;
    }
    LineCursor lines(block);
    bool going = true;
    while (going && lines.next(line)) going = one(line);
    source.take(lines.used(), lines.lines());
    if (!going) return;
  }
}

// As for_each_line from the buffer, for a caller that may read on from `source` (line
// joins): the reader is moved past each line before `one` gets it, so that reads go on
// after it, and the rest of the block is given up once `one` has read on. Moving the
// reader costs a few additions; a read_line call per short line costs as much as
// converting it. Each block of whole lines is offered to `blocks` first.
template <class OneLine, class Blocks = NoBlockStep>
void for_each_joined_line(LineReader& source, OneLine&& one, Blocks&& blocks = {}) {
  std::string_view line;
  for (;;) {
    std::string_view block = source.buffered_lines();
    if (block.empty()) {
      if (!source.read_line(line) || !one(line)) return;
      continue;
    }
    const BlockStep step = blocks(block);
    if (step == BlockStep::End) return;
    if (step == BlockStep::Whole) continue;
    if (step == BlockStep::Stopped) block = source.buffered_lines();
    LineCursor lines(block);
    std::size_t used = 0;
    while (lines.next(line)) {
      source.take(lines.used() - used, 1);
      used = lines.used();
      const std::uint64_t after = source.position();
      if (!one(line)) return;
      if (source.position() != after) break;  // the block's next lines were read on
      if (step == BlockStep::Stopped) break;  // the rest is offered to `blocks` again
    }
  }
}

// The end of every run: a run that read to the end but was interrupted while waiting
// for input counts as stopped; both files are closed and the most recent failure of
// either is kept in `result`, with whether records went missing.
void end_run(LineReader& source, OutputFile& dest, RunResult& result);

// Runs `method` over every line of `source` into `dest` (both already open), then
// closes both. A failing write does not stop the run; it is reported in the result.
RunResult run_lines(LineReader& source, OutputFile& dest, LineMethod& method, RunHost& host);

// Lets `host` see a stop while one huge line is read: the count is shown and the stop
// flag tested after every block the line grows by. `records` gives the count.
template <class Records>
void watch_long_lines(LineReader& source, RunHost& host, Records records) {
  source.set_long_line_check([&host, records] {
    host.progress(records());
    return boundary_test(host) != RunEnd::Exhausted;
  });
}

}  // namespace textmill
