#include "delimited/combine_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "framework/byte_scan.h"
#include "framework/line_cursor.h"
#include "framework/number_value.h"

namespace textmill {

std::optional<std::uint64_t> group_size_of(std::string_view text) {
  // The number rules of every box: the number at the start of the text ("20abc" is 20,
  // "abc" is 0, no group size).
  const double value = std::floor(number_value(text));
  if (!(value >= 1)) return std::nullopt;
  constexpr double kMost = 9.0e18;  // more lines than any file holds
  return static_cast<std::uint64_t>(value < kMost ? value : kMost);
}

namespace {

// Groups whose joined line is longer than this take the plain path.
constexpr std::size_t kFastGroup = std::size_t{16} << 10;

// Copies `n` bytes sixteen at a time, the first sixteen whatever `n`: up to 16 bytes are
// read and written past the ends (the reader's and the writer's slack).
inline void copy_short(char* out, const char* in, std::size_t n) {
  scan::copy16(out, in);
  for (std::size_t i = 16; i < n; i += 16) scan::copy16(out + i, in + i);
}

// Joins the next `n` lines of `lines` at `o`, ending before `end`: where the record
// ends, or nothing when the block ends first or the record would reach past `end` (the
// cursor is then somewhere inside the group).
char* join_from_buffer(LineCursor& lines, std::uint64_t n, char* o, const char* end) {
  // The first line outside the loop, which then writes every comma without a test.
  std::string_view line;
  if (!lines.next(line)) return nullptr;
  if (end - o <= static_cast<std::ptrdiff_t>(line.size())) return nullptr;  // o may be past end
  copy_short(o, line.data(), line.size());
  o += line.size();
  for (std::uint64_t i = 1; i < n; ++i) {
    if (!lines.next(line)) return nullptr;
    if (end - o <= static_cast<std::ptrdiff_t>(line.size())) return nullptr;
    *o++ = ',';
    copy_short(o, line.data(), line.size());
    o += line.size();
  }
  return o;
}

}  // namespace

RunResult run_combine_records(LineReader& source, OutputFile& dest,
                              const std::function<std::uint64_t()>& group_size, RunHost& host) {
  RunResult result;
  dest.set_stop_at_failure(true);  // the run ends at its first failure
  watch_long_lines(source, host, [&result] { return result.records; });
  auto next_size = [&group_size] { return std::max(group_size(), std::uint64_t{1}); };
  std::uint64_t n = next_size();  // the size of the group to be read next
  TurnCountdown turns(host);
  std::string out;
  std::string_view line;
  for (;;) {
    // Short groups are joined straight from the reader's buffer into the writer's, many
    // records to one room: each is ended by CR LF here, the room by finish_line() (which
    // writes the last CR LF again). The cursor is a local of this loop, which the stores
    // into the room cannot change, so the compiler keeps it in registers. A group that
    // does not fit in the room, or goes past the buffered lines, is given back to the
    // source from its first line; it is tried again in a new room, or, when it does not
    // fit there either, read line by line.
    bool joined = false;
    if (const std::string_view block = source.buffered_lines(); !block.empty()) {
      LineCursor lines(block);
      char* const room = dest.line_space(kFastGroup);
      // A failed write comes to light in the call that hands the writer a buffer, this one
      // (a failure of the writer thread's is seen here too, a room later at most).
      const bool failed = dest.failed();
      char* at = room;
      bool ended = false;  // the run ends after this room
      for (;;) {
        const std::size_t start = lines.used();
        const std::uint64_t start_lines = lines.lines();
        char* const end = join_from_buffer(lines, n, at, room + kFastGroup);
        if (end == nullptr) {
          source.take(start, start_lines);
          break;
        }
        end[0] = '\r';
        end[1] = '\n';
        at = end + 2;
        joined = true;
        result.lines += n;
        ++result.records;
        if (turns.step()) {
          host.progress(result.records);
          if (!failed) result.end = boundary_test(host);
        }
        if (failed || result.end != RunEnd::Exhausted) {
          source.take(lines.used(), lines.lines());
          ended = true;
          break;
        }
        n = next_size();
        if (lines.used() == block.size()) {
          source.take(lines.used(), lines.lines());
          break;
        }
      }
      if (joined) dest.finish_line(static_cast<std::size_t>(at - room) - 2);
      if (ended) break;
      if (joined) continue;
    }
    // The plain path.
    out.clear();
    bool complete = true;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!source.read_line(line)) {
        complete = false;
        break;
      }
      ++result.lines;
      if (out.size() + 1 + line.size() > source.max_record()) {
        source.fail(make_limit_error(source.name(),
                                     "The record joined up to line " + std::to_string(result.lines),
                                     source.max_record()));
        complete = false;
        break;
      }
      if (i > 0) out += ',';
      out += line;
    }
    // A failed read ends the run at once; the source's end writes what was gathered.
    if (!complete && (source.error() || source.interrupted())) break;
    dest.write_line(out);
    if (complete) ++result.records;
    const bool turn = turns.step();
    if (turn) host.progress(result.records);
    if (dest.failed() || !complete) break;
    if (turn) result.end = boundary_test(host);
    if (result.end != RunEnd::Exhausted) break;
    n = next_size();
  }
  end_run(source, dest, result);
  return result;
}

std::optional<Refusal> check(const CombineRecordsOptions& o) {
  if (!group_size_of(o.records)) return Refusal{std::string(kGroupSizeMessage), Focus::Records};
  if (!trim_blanks(o.source).empty() && !trim_blanks(o.dest).empty()) {
    if (auto r = check_one_file(o)) return r;
  }
  return check_append(o);
}

}  // namespace textmill
