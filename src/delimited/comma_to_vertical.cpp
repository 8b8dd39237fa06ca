#include "delimited/comma_to_vertical.h"

#include <climits>
#include <cstring>
#include <optional>

#include "framework/byte_scan.h"
#include "framework/record.h"
#include "framework/split_run.h"

namespace textmill {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool all_blanks(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// The line with its blanks cut at both ends; most lines have none, and for them the
// call is left out.
std::string_view trimmed(std::string_view line) {
  if (!line.empty() && line.front() != ' ' && line.back() != ' ') [[likely]]
    return line;
  return trim_blanks(line);
}

// The most bytes the block of a trimmed line takes before any line join: every field's
// text and CR LF.
std::size_t block_max(std::string_view line) {
  return line.size() + 2 * fields_max(line);
}

// The host's turns around the fields of a run: the boundary test before a field and
// progress after it, every steps_per_turn fields (for a window, every field). The first
// turn comes round after the first field, so that the host shows the run at once.
class FieldTurns {
 public:
  // `host` may be null: no turns (and the count runs down only once in UINT_MAX fields).
  explicit FieldTurns(RunHost* host)
      : host_(host), every_(host != nullptr ? host->steps_per_turn() : UINT_MAX) {}

  // Before a field; false (with `end` set) when the run is to end.
  [[nodiscard]] bool may_go_on(RunEnd& end) {
    if (left_ != 0) [[likely]]
      return true;
    left_ = next_;
    next_ = every_;
    if (host_ == nullptr) return true;
    end = boundary_test(*host_);
    return end == RunEnd::Exhausted;
  }
  // After a field, with the blocks written before its own; true when the next field's
  // may_go_on has a test to take (a loop that knows may call it only then).
  bool field_done(std::uint64_t blocks) {
    if (--left_ != 0) [[likely]]
      return false;
    if (host_ != nullptr) host_->progress(blocks);
    return true;
  }

 private:
  RunHost* host_;
  unsigned every_;
  unsigned next_ = 1;  // the length of the next round
  unsigned left_ = 0;  // fields to the next turn; 0: the test is due before the next field
};

struct BlockSoFar {
  RunEnd end = RunEnd::Exhausted;
  std::size_t size = 0;  // bytes of the block written
  // Where a quoted field open at the end of the line begins, its boundary test taken:
  // the block goes on there with the lines that follow. kNone when the line is done.
  std::size_t open = kNone;
};

// The block of a trimmed line (LineReader::kReadSlack readable bytes after it) at `out`
// (room for block_max bytes and OutputFile::kSlack). Stops short at a quoted field open
// at the end of the line when there are line joins to continue it from.
// Compress is a parameter of the template: a test of it for every field costs more than
// a second copy of the loop.
template <bool kCompress, class Finder>
BlockSoFar line_block(Finder& fields, std::size_t n, bool joins, FieldTurns& turns,
                      std::uint64_t blocks, char* out);
template <class Finder>
BlockSoFar line_block(Finder& fields, std::size_t n, bool joins, bool compress, FieldTurns& turns,
                      std::uint64_t blocks, char* out) {
  return compress ? line_block<true>(fields, n, joins, turns, blocks, out)
                  : line_block<false>(fields, n, joins, turns, blocks, out);
}
BlockSoFar line_block(std::string_view line, bool joins, bool compress, FieldTurns& turns,
                      std::uint64_t blocks, char* out) {
  // Short lines, most of them, with the finder that keeps its marks in registers.
  if (line.size() <= ShortFieldFinder::kMost) {
    ShortFieldFinder fields(line);
    return line_block(fields, line.size(), joins, compress, turns, blocks, out);
  }
  FieldFinder fields(line);
  return line_block(fields, line.size(), joins, compress, turns, blocks, out);
}

template <bool kCompress, class Finder>
BlockSoFar line_block(Finder& fields, std::size_t n, bool joins, FieldTurns& run_turns,
                      std::uint64_t blocks, char* out) {
  // A copy the compiler keeps in registers: through the stores of the output, which may
  // alias anything, the caller's would be loaded and stored again for every field.
  FieldTurns turns = run_turns;
  BlockSoFar r;
  char* o = out;
  // Every field but the last ends before the line does, and the line is trimmed: what
  // is left of it is never all blanks, so there is no blank tail to test for.
  // The test before a field is taken at the line's start and after a field whose turn
  // came round: one count and branch a field instead of two.
  if (n > 0 && !turns.may_go_on(r.end)) n = 0;
  for (std::size_t at = 0; at < n;) {
    const std::size_t start = at;
    const FieldTake field = fields.take(start, o);
    at = field.next;
    if (field.open) {
      if (joins) {
        r.open = start;
        break;
      }
      at = n;
    }
    std::memcpy(o + field.size, "\r\n", 2);
    if (!kCompress || field.size != 0) o += field.size + 2;
    if (turns.field_done(blocks) && at < n && !turns.may_go_on(r.end)) [[unlikely]]
      break;
  }
  run_turns = turns;
  r.size = static_cast<std::size_t>(o - out);
  return r;
}

// The rest of a block from a quoted field left open at the end of its line (whose
// boundary test was taken), through the splitter, which joins the lines that follow.
RunEnd joined_rest(std::string_view rest, LineSource* joins, bool compress, FieldTurns& turns,
                   std::uint64_t blocks, std::string& block) {
  FieldSplitter fields(rest, joins);
  Field field;
  RunEnd end = RunEnd::Exhausted;
  while (!fields.remaining().empty()) {
    if (!turns.may_go_on(end)) return end;
    if (all_blanks(fields.remaining())) break;
    if (!fields.next(field)) break;
    if (!compress || !field.text.empty()) {
      block += field.text;
      block += "\r\n";
    }
    turns.field_done(blocks);
  }
  return end;
}

}  // namespace

RunEnd vertical_block(std::string_view line, LineSource* joins, bool compress, RunHost* host,
                      std::uint64_t blocks, std::string& block) {
  const std::string_view trimmed = trim_blanks(line);
  std::string padded;
  const std::string_view text = with_read_slack(trimmed, padded);
  block.resize(block_max(text) + OutputFile::kSlack);
  FieldTurns turns(host);
  const BlockSoFar r = line_block(text, joins != nullptr, compress, turns, blocks, block.data());
  block.resize(r.size);
  if (r.end != RunEnd::Exhausted || r.open == kNone) return r.end;
  return joined_rest(text.substr(r.open), joins, compress, turns, blocks, block);
}

namespace {

// The blocks of the lines of `lines` (whole lines, from the reader's buffer) into `out`
// while no field goes on over a line end; stops before a line that needs a line join,
// which the run's ordinary path takes.
SplitRun::Taken line_blocks(std::string_view lines, bool compress, RecordSink& out) {
  LineCursor cursor(lines);
  SplitRun::Taken taken;
  FieldTurns no_turns(nullptr);
  std::string_view line;
  while (cursor.next(line)) {
    const std::string_view text = trimmed(line);
    char* room = out.record_space(block_max(text));
    const BlockSoFar r = line_block(text, true, compress, no_turns, 0, room);
    if (r.open != kNone) break;
    if (r.size > 0) out.finish_record(r.size);
    taken = {cursor.used(), cursor.lines()};
  }
  return taken;
}

}  // namespace

RunResult run_comma_to_vertical(LineReader& source, OutputFile& dest, bool compress, RunHost& host,
                                std::uint64_t* open_field_line) {
  RunResult result;
  if (open_field_line != nullptr) *open_field_line = 0;
  RecordSink sink(dest);
  std::string block;  // a block with line joins
  FieldTurns turns(&host);
  watch_long_lines(source, host, [&sink] { return sink.records(); });
  // On the command line, blocks of lines go on two threads.
  std::optional<SplitRun> split;
  if (SplitRun::wanted(host)) split.emplace(dest);
  const auto blocks = [&](std::string_view lines) {
    if (!split) return BlockStep::Declined;
    return split->step(lines, source, sink, host, result,
                       [compress](std::string_view part, RecordSink& out, int) {
                         return line_blocks(part, compress, out);
                       });
  };
  // Lines come from the reader's buffer where it holds whole ones; a line join reads on.
  const auto one = [&](std::string_view line) {
    ++result.lines;
    // The block is written in place; one left unfinished (stopped, or empty) is no line.
    const std::string_view text = trimmed(line);
    char* room = sink.record_space(block_max(text));
    const BlockSoFar r = line_block(text, true, compress, turns, sink.records(), room);
    result.end = r.end;
    if (result.end != RunEnd::Exhausted) return false;
    if (r.open == kNone) {
      if (r.size > 0) sink.finish_record(r.size);
      return true;
    }
    block.assign(room, r.size);
    const std::uint64_t opened = source.line_number();
    WatchedJoins joins(source);
    result.end = joined_rest(text.substr(r.open), &joins, compress, turns, sink.records(), block);
    if (joins.ended_open() && open_field_line != nullptr) *open_field_line = opened;
    if (result.end != RunEnd::Exhausted) return false;
    if (source.error()) return false;  // cut short by a failed read or the limit: no record
    if (!block.empty()) sink.write_record(block);
    return true;
  };
  for_each_joined_line(source, one, blocks);
  result.records = sink.records();
  end_run(source, dest, result);
  return result;
}

std::optional<Refusal> check(const VerticalOptions& o) {
  if (o.source.empty() || o.dest.empty()) return Refusal{std::string(kNoFileNames)};
  if (auto r = check_one_file(o)) return r;
  if (auto r = check_append(o)) {
    r->text = o.dest + std::string(kNotEmptyAppend);
    r->tone = Tone::Warning;
    r->buttons = Buttons::YesNoCancel;
    return r;
  }
  return std::nullopt;
}

}  // namespace textmill
