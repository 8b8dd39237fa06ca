#include "delimited/combine_records.h"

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

// Joins the next `n` lines of `cursor` at `o`, ending before `end`: where the record
// ends, or nothing when the block ends first or the record would reach past `end`.
char* join_from_buffer(LineCursor& cursor, std::uint64_t n, char* o, const char* end) {
  // A copy of the cursor, which the compiler keeps in registers: the stores through `o`
  // could otherwise change it, and it would be stored and loaded again for every line.
  LineCursor lines = cursor;
  std::string_view line;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!lines.next(line)) return nullptr;
    if (end - o <= static_cast<std::ptrdiff_t>(line.size())) return nullptr;  // o may be past end
    if (i > 0) *o++ = ',';
    copy_short(o, line.data(), line.size());
    o += line.size();
  }
  cursor = lines;
  return o;
}

}  // namespace

RunResult run_combine_records(LineReader& source, OutputFile& dest,
                              const std::function<std::uint64_t()>& group_size, RunHost& host) {
  RunResult result;
  dest.set_stop_at_failure(true);  // the run ends at its first failure
  watch_long_lines(source, host, [&result] { return result.records; });
  std::string out;
  std::string_view line;
  // Short groups are joined straight from the reader's buffer into the writer's; a group
  // that does not fit there is read again line by line from its first line.
  std::string_view block;
  std::optional<LineCursor> lines;
  auto give_back = [&] {
    if (lines) source.take(lines->used(), lines->lines());
    lines.reset();
  };
  // The joined records go many to one room of the writer's, which saves two calls per
  // record: each is ended by CR LF here, the room by finish_line() (which writes the last
  // CR LF again). `room` is null when none is open, `at` is where the next record goes.
  char* room = nullptr;
  char* at = nullptr;
  auto close_room = [&] {
    if (room != nullptr) dest.finish_line(static_cast<std::size_t>(at - room) - 2);
    room = nullptr;
  };
  for (;;) {
    std::uint64_t n = group_size();
    if (n < 1) n = 1;
    bool complete = true;
    if (!lines) {
      block = source.buffered_lines();
      if (!block.empty()) lines.emplace(block);
    }
    bool joined = false;
    bool opened = false;  // a room was asked for
    while (lines) {
      const bool fresh = room == nullptr;
      if (fresh) {
        room = at = dest.line_space(kFastGroup);
        opened = true;
      }
      if (char* end = join_from_buffer(*lines, n, at, room + kFastGroup)) {
        end[0] = '\r';
        end[1] = '\n';
        at = end + 2;
        joined = true;
        if (lines->used() == block.size()) give_back();
        break;
      }
      if (!fresh) {
        close_room();  // full, or the block ends inside the group: tried once more alone
        continue;
      }
      room = nullptr;  // nothing written into it
      give_back();
    }
    if (joined) {
      // The common case, with no more tests than it needs. A failed write comes to light
      // in the call that hands the writer a buffer, the one asking for a room (a failure
      // of the writer thread's is seen there too, a room later at most).
      result.lines += n;
      ++result.records;
      host.progress(result.records);
      if (opened && dest.failed()) break;
      result.end = boundary_test(host);
      if (result.end != RunEnd::Exhausted) break;
      continue;
    }
    close_room();
    out.clear();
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
    host.progress(result.records);
    if (dest.failed() || !complete) break;
    result.end = boundary_test(host);
    if (result.end != RunEnd::Exhausted) break;
  }
  close_room();
  give_back();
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
