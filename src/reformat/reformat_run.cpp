#include "reformat/reformat_run.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/byte_scan.h"
#include "framework/file_status.h"
#include "framework/line_cursor.h"
#include "framework/output_file.h"
#include "framework/record.h"
#include "framework/split_run.h"

namespace textmill {

namespace {

bool blank_line(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// The source as a splitter's line joins see it, noting a join that found no line.
class JoinSource final : public LineSource {
 public:
  JoinSource(LineReader& reader, SourceFields& fields) : reader_(reader), fields_(fields) {}
  bool read_line(std::string_view& line) override {
    fields_.keep();  // the fields given so far point into the line the read may overwrite
    if (reader_.read_line(line)) return true;
    // A failed or interrupted read is reported as what it is, not as an open field.
    ended_ = !reader_.error() && !reader_.interrupted();
    return false;
  }
  [[nodiscard]] bool ended_early() const { return ended_; }

 private:
  LineReader& reader_;
  SourceFields& fields_;
  bool ended_ = false;
};

// How split_line ended.
struct Split {
  bool too_many = false;  // a field beyond `most`: not added
  // Where a quoted field still open at the end of the line begins (the line's size when
  // none is): the splitter takes the record on from there, with its line joins.
  std::size_t open = 0;
};

// The fields of `line` (a LineReader's, with its read slack), as FieldSplitter gives
// them, up to `most`, the texts views into the line; stops at a quoted field still open
// at the line's end. The kernel's searches field by field rather than the splitter's
// byte walk: this is the inner loop of a run. (The field finder, which marks the whole
// line first, costs more on records of about ten short fields.) `fields` starts empty,
// with `most` slots reserved.
Split split_line(std::string_view line, std::size_t most, SourceFields& fields) {
  static_assert(LineReader::kReadSlack >= scan::kReadPast);
  const char* const d = line.data();
  const std::size_t n = line.size();
  SourceFields::Ref* const slot = fields.free_slots();
  std::size_t count = 0;
  Split split{false, n};
  std::size_t at = 0;
  while (at < n) {
    if (count == most) {
      split.too_many = true;
      break;
    }
    if (d[at] != '"') {
      const std::size_t comma = scan::find_byte(d, at, n, ',');
      slot[count++] = {std::string_view(d + at, comma - at), true};
      at = comma + 1;
      continue;
    }
    // A quoted field ends at the first quote followed by a comma, else at a quote that
    // ends the line.
    const std::size_t close = scan::find_pair(d, at + 1, n, '"', ',');
    if (close < n) {
      slot[count++] = {std::string_view(d + at + 1, close - at - 1), false};
      at = close + 2;
    } else if (n - at >= 2 && d[n - 1] == '"') {
      slot[count++] = {std::string_view(d + at + 1, n - at - 2), false};
      at = n;
    } else {
      split.open = at;
      break;
    }
  }
  fields.filled(count);
  return split;
}

// Mask errors told while a half of a block was converted (SplitRun), with the line of
// the half they came from: the run tells those of the lines it takes, in order, once the
// half is done. (A line the half leaves to the run's ordinary path is built again
// there, and tells its own.)
class MessageLog final : public ReformatHost {
 public:
  struct Entry {
    std::uint64_t line = 0;
    std::string text;
  };
  std::vector<Entry> entries;
  std::uint64_t line = 0;  // the half's line being built

  void message(Message kind, std::string_view text) override {
    if (kind == Message::MaskError) entries.push_back({line, std::string(text)});
  }
  // A record's build asks nothing else.
  void progress(std::uint64_t /*records*/) override {}
  bool stop_requested() override { return false; }
  bool confirm_stop() override { return false; }
  bool confirm_append(std::string_view /*question*/) override { return false; }
  void show_progress(double /*fraction*/) override {}
  void clear_stop() override {}
};

// What one thread of a split run builds with: a plan (whose scratch buffers are its
// own), the fields, the mask errors told and the lines taken.
struct Half {
  const Plan* plan = nullptr;
  SourceFields* fields = nullptr;
  MessageLog log;
  SplitRun::Taken taken;
};

// Builds the records of `lines` (whole lines, from the reader's buffer) into `out` while
// each line holds its whole record and builds without a failure; stops before any other
// line, which the ordinary path takes.
SplitRun::Taken build_lines(std::string_view lines, Half& h, RecordSink& out) {
  h.log.entries.clear();
  h.taken = {};
  LineCursor cursor(lines);
  std::string_view line;
  while (cursor.next(line)) {
    h.log.line = cursor.lines() - 1;
    if (!blank_line(line)) {
      h.fields->clear();
      const Split split = split_line(line, h.plan->capacity(), *h.fields);
      if (split.too_many || split.open < line.size()) break;
      std::string_view record;
      if (h.plan->build(*h.fields, record, &h.log).status != Plan::Status::Ok) break;
      std::memcpy(out.record_space(record.size()), record.data(), record.size());
      out.finish_record(record.size());
    }
    h.taken = {cursor.used(), cursor.lines()};
  }
  return h.taken;
}

}  // namespace

namespace {

ReformatResult fail_with(ReformatResult& result, ReformatHost& host, ReformatEnd end,
                         std::string message) {
  result.end = end;
  result.message = std::move(message);
  host.message(ReformatHost::Message::Failure, result.message);
  return result;
}

}  // namespace

bool read_first_record(LineReader& source, FirstRecord& first) {
  first = {};
  std::string_view line;
  if (source.read_line(line)) first.line = source.line_number();
  if (source.error()) return false;
  first.blank = first.line != 0 && blank_line(line);
  first.bytes = line.size();
  // Slots for the fields of the line counted first, so a record of millions of fields
  // takes one slot each rather than up to twice as many.
  {
    FieldSplitter count(line, nullptr);
    Field field;
    std::size_t n = 0;
    while (count.next(field)) ++n;
    first.fields.reserve(n);
  }
  // Split as the window splits its sample: every field, a quoted one going on over the
  // lines after it.
  JoinSource joins(source, first.fields);
  FieldSplitter splitter(line, &joins);
  Field field;
  while (splitter.next(field)) first.fields.add(field.text, !field.quoted);
  first.open_at_end = joins.ended_early();
  return !source.error();
}

ReformatResult run_reformat(const ReformatJob& job, ReformatHost& host) {
  ReformatResult result;
  LineReader source(job.block);
  source.set_line_ends(job.line_ends);
  if (!source.open(job.source_path)) {
    return fail_with(result, host, ReformatEnd::ErrorStop,
                     std::string(kReformatCannotOpenSource) + job.source_path + ": " +
                         source.error()->description());
  }
  // Reading the file the run appends to would never end: each record read adds one.
  if (same_file(job.source_path, job.output_path)) {
    source.close();
    return fail_with(result, host, ReformatEnd::ErrorStop,
                     std::string(kReformatSourceIsOutputHead) + job.source_path +
                         std::string(kReformatSourceIsOutputTail));
  }
  return run_reformat(job.snapshot, source, nullptr, job.output_path, host);
}

ReformatResult run_reformat(const Snapshot& snapshot, LineReader& source, FirstRecord* first,
                            const std::string& output_path, ReformatHost& host) {
  ReformatResult result;
  const Plan plan(snapshot);
  auto fail = [&](ReformatEnd end, std::string message) {
    return fail_with(result, host, end, std::move(message));
  };
  const std::optional<std::uint64_t> existing = file_size(output_path);
  if (existing && *existing > 0 && !host.confirm_append(append_question(output_path))) {
    source.close();
    result.end = ReformatEnd::Declined;
    return result;
  }
  OutputFile out;
  out.set_stop_at_failure(true);  // the run ends at its first failure
  if (!out.open_append(output_path)) {
    source.close();
    return fail(ReformatEnd::ErrorStop,
                std::string(kReformatCannotOpen) + output_path + ": " + out.error()->description());
  }

  // The first record's fields, when it was read already, are the run's from the start.
  SourceFields own_fields;
  SourceFields& fields = first != nullptr ? first->fields : own_fields;
  fields.set_slack(true);  // views into the reader's lines, or padded copies
  fields.reserve(plan.capacity());
  JoinSource joins(source, fields);
  std::string_view record;
  std::optional<std::string> error;  // an error stop's description
  const double length = static_cast<double>(source.size());
  std::string_view line;
  // On the command line, blocks of lines are built on two threads (SplitRun), each with
  // a plan and fields of its own.
  std::optional<SplitRun> split;
  std::optional<Plan> second_plan;
  SourceFields second_fields;
  Half halves[2];
  if (SplitRun::wanted(host)) {
    split.emplace(out);
    second_plan.emplace(snapshot);
    second_fields.set_slack(true);
    second_fields.reserve(plan.capacity());
    halves[0].plan = &plan;
    halves[0].fields = &fields;
    halves[1].plan = &*second_plan;
    halves[1].fields = &second_fields;
  }
  RecordSink sink(out);
  // The first record, read already and not blank, comes before the reader is asked again.
  bool first_pending = first != nullptr && !first->done && first->line != 0;
  while (first_pending || !source.at_end()) {
    host.progress(result.records);
    if (host.abandoned()) {
      result.end = ReformatEnd::Abandoned;
      break;
    }
    if (host.stop_requested() && host.confirm_stop()) {
      host.clear_stop();
      result.end = ReformatEnd::Aborted;
      break;
    }
    if (split && !first_pending) {
      const std::string_view block = source.buffered_lines();
      if (block.size() >= SplitRun::kMinBlock) {
        const std::uint64_t before = sink.records();
        const SplitRun::Taken taken =
            split->run(block, sink, [&](std::string_view lines, RecordSink& to, int which) {
              return build_lines(lines, halves[which], to);
            });
        source.take(taken.bytes, taken.lines);
        result.records += sink.records() - before;
        // The mask errors of the lines taken, in their order: the second half's only when
        // the run took its lines.
        const auto tell = [&host](const Half& h) {
          for (const MessageLog::Entry& e : h.log.entries) {
            if (e.line < h.taken.lines) host.message(ReformatHost::Message::MaskError, e.text);
          }
        };
        tell(halves[0]);
        if (taken.lines > halves[0].taken.lines) tell(halves[1]);
        if (out.failed()) break;
        // The line that stopped it, if any, takes the ordinary path below.
        if (taken.bytes == block.size()) continue;
      }
    }
    std::uint64_t line_no = 0;
    bool too_many = false;
    bool open_at_end = false;
    if (first_pending) {
      first_pending = false;
      first->done = true;
      if (first->blank) continue;
      // Its field count raised the rows to it, so it is never too many.
      line_no = first->line;
      open_at_end = first->open_at_end;
      // Its values, quotes and commas: the record's size unless formats make it longer.
      plan.reserve_record(first->bytes + 3 * fields.size() + 64);
    } else {
      if (!source.read_line(line)) break;
      if (blank_line(line)) continue;
      line_no = source.line_number();
      fields.clear();
      const Split split = split_line(line, plan.capacity(), fields);
      too_many = split.too_many;
      if (!too_many && split.open < line.size()) {
        FieldSplitter splitter(line.substr(split.open), &joins);
        Field field;
        while (splitter.next(field)) {
          if (fields.size() == plan.capacity()) {
            too_many = true;
            break;
          }
          fields.add(field.text, !field.quoted);
        }
      }
      open_at_end = joins.ended_early();
      if (line.size() > (std::size_t{1} << 20)) [[unlikely]] {
        plan.reserve_record(line.size() + 3 * fields.size() + 64);
      }
    }
    auto where = [line_no] { return reformat_error_at(line_no); };
    if (too_many) {
      error = where() + std::string(kReformatTooManyHead) + std::to_string(plan.capacity()) +
              std::string(kReformatTooManyMiddle) + std::to_string(plan.capacity() - 1) +
              std::string(kReformatTooManyTail);
    }
    if (!error && open_at_end) {
      error = where() + std::string(kReformatOpenAtEnd);
    }
    if (error) break;
    const Plan::Built b = plan.build(fields, record, &host);
    if (b.status == Plan::Status::NumericStop) {
      source.close();
      out.close();
      return fail(ReformatEnd::NumericStop, b.message);
    }
    if (b.status == Plan::Status::Error) {
      error = where() + ", " + b.message + ".";
      break;
    }
    // Into the file's buffer in one copy, rather than as text and then CR LF.
    std::memcpy(out.line_space(record.size()), record.data(), record.size());
    out.finish_line(record.size());
    ++result.records;
    if (result.records % 5 == 0) {
      const double done = length > 0 ? static_cast<double>(source.position()) / length : 1.0;
      host.show_progress(done < 1.0 ? done : 1.0);
    }
    if (out.failed()) break;  // told below, after closing
  }
  const std::optional<IoError> read_error = source.error();
  source.close();
  const bool closed = out.close();
  if (error) return fail(ReformatEnd::ErrorStop, *error);
  if (!closed || read_error) {
    const IoError e = closed ? *read_error : *latest(read_error, out.error());
    return fail(ReformatEnd::ErrorStop, io_failure_text(e));
  }
  if (result.end == ReformatEnd::Completed) {
    result.message = completion_message(output_path);
    host.message(ReformatHost::Message::Completed, result.message);
  }
  return result;
}

}  // namespace textmill
