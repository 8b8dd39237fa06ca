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

// Copies `n` bytes sixteen at a time: up to 15 bytes are read and written past the ends
// (the reader's and the writer's slack).
inline void copy_short(char* out, const char* in, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 16) scan::copy16(out + i, in + i);
}

// Joins the next `n` lines of `lines` in place at `room` (kFastGroup bytes); the
// length, or nothing when the block ends first or the line would be too long.
std::optional<std::size_t> join_from_buffer(LineCursor& cursor, std::uint64_t n, char* room) {
  // A copy of the cursor, which the compiler keeps in registers: the stores into `room`
  // could otherwise change it, and it would be stored and loaded again for every line.
  LineCursor lines = cursor;
  char* o = room;
  std::string_view line;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!lines.next(line)) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(o - room);
    if (at + line.size() + 1 > kFastGroup) return std::nullopt;
    if (i > 0) *o++ = ',';
    copy_short(o, line.data(), line.size());
    o += line.size();
  }
  cursor = lines;
  return static_cast<std::size_t>(o - room);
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
  bool more = true;
  while (more) {
    std::uint64_t n = group_size();
    if (n < 1) n = 1;
    bool complete = true;
    if (!lines) {
      block = source.buffered_lines();
      if (!block.empty()) lines.emplace(block);
    }
    std::optional<std::size_t> joined;
    if (lines) {
      const std::size_t start = lines->used();
      const std::uint64_t start_lines = lines->lines();
      joined = join_from_buffer(*lines, n, dest.line_space(kFastGroup));
      if (joined) {
        dest.finish_line(*joined);
        if (lines->used() == block.size()) give_back();
      } else {
        source.take(start, start_lines);
        lines.reset();
      }
    }
    if (joined) {
      result.lines += n;
    } else {
      out.clear();
      for (std::uint64_t i = 0; i < n; ++i) {
        if (!source.read_line(line)) {
          complete = false;
          break;
        }
        ++result.lines;
        if (out.size() + 1 + line.size() > source.max_record()) {
          source.fail(make_limit_error(
              source.name(), "The record joined up to line " + std::to_string(result.lines),
              source.max_record()));
          complete = false;
          break;
        }
        if (i > 0) out += ',';
        out += line;
      }
      if (!complete) {
        more = false;
        // A failed read ends the run at once; the source's end writes what was gathered.
        if (source.error() || source.interrupted()) break;
      }
      dest.write_line(out);
    }
    if (complete) ++result.records;
    host.progress(result.records);
    if (dest.failed()) break;
    if (!more) break;
    result.end = boundary_test(host);
    if (result.end != RunEnd::Exhausted) break;
  }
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
