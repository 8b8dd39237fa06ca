#include "fixedwidth/comma_to_fixed.h"

#include <cstring>

#include "fixedwidth/fixed_bytes.h"
#include "framework/byte_scan.h"
#include "framework/output_file.h"
#include "framework/record.h"

namespace textmill {

namespace {

// Tells whether the splitter asked for a continuation line that was not there.
class WatchedLines final : public LineSource {
 public:
  explicit WatchedLines(LineSource* lines) : lines_(lines) {}
  [[nodiscard]] bool read_line(std::string_view& line) override {
    if (lines_ != nullptr && lines_->read_line(line)) return true;
    ended_ = true;
    return false;
  }
  [[nodiscard]] bool ended() const { return ended_; }

 private:
  LineSource* lines_;
  bool ended_ = false;
};

std::size_t total_width(const std::vector<LayoutField>& layout) {
  std::size_t total = 0;
  for (const LayoutField& f : layout) total += static_cast<std::size_t>(f.width);
  return total;
}

}  // namespace

namespace {

// The layout as the field loop wants it. Where every width is 16 or less (the common
// layouts of short fields), a field is written with three fixed 16-byte stores and no
// branch on its flag: the fill, the text at its place, the fill again after the text.
struct NarrowField {
  char fill[16];      // blanks, or "0" characters for Z
  std::size_t width;  // at most 16
  std::size_t right;  // all ones when the text goes after the fill (R, Z), else 0
};

class Plan {
 public:
  explicit Plan(const std::vector<LayoutField>& layout) : layout_(layout) {
    narrow_.reserve(layout.size());
    for (const LayoutField& f : layout) {
      if (f.width < 0 || f.width > 16) {
        narrow_.clear();
        return;
      }
      NarrowField n{};
      std::memset(n.fill, f.flag == Justify::Zeros ? '0' : ' ', sizeof n.fill);
      n.width = static_cast<std::size_t>(f.width);
      n.right = f.flag == Justify::Left ? 0 : ~std::size_t{0};
      narrow_.push_back(n);
    }
    is_narrow_ = true;
  }
  [[nodiscard]] const std::vector<LayoutField>& layout() const { return layout_; }
  [[nodiscard]] bool narrow() const { return is_narrow_; }
  [[nodiscard]] const NarrowField* narrow_fields() const { return narrow_.data(); }

 private:
  const std::vector<LayoutField>& layout_;
  std::vector<NarrowField> narrow_;
  bool is_narrow_ = false;
};

// The field of `size` bytes at `text` justified in f.width at `out`, cut to the width:
// exactly f.width bytes. Reads 16 bytes at `text`, writes up to 32 at `out`.
[[gnu::always_inline]] inline void justify_narrow(const NarrowField& f, const char* text,
                                                  std::size_t size, char* out) {
  size = size < f.width ? size : f.width;
  const std::size_t at = (f.width - size) & f.right;
  std::memcpy(out, f.fill, 16);
  std::memcpy(out + at, text, 16);
  std::memcpy(out + at + size, f.fill, 16);  // a Left field's padding
}

// The record split by the program's record format, as FieldSplitter does, but walked in
// place for speed. Gives up (nullopt) where a quoted field goes on over the line's end:
// the caller then starts again with the splitter, which makes the line join.
template <bool kNarrow, class Fields>
[[gnu::always_inline]] inline std::optional<LayoutEnd> walk(Fields& fields, std::string_view record,
                                                            const Plan& plan, char* out,
                                                            std::size_t& n) {
  const char* const d = record.data();
  const std::size_t size = record.size();
  const std::size_t count = plan.layout().size();
  const LayoutField* const wide = plan.layout().data();
  const NarrowField* const narrow = plan.narrow_fields();
  char* o = out;
  std::size_t index = 0;
  for (std::size_t s = 0; s < size;) {
    const FieldTake t = fields.span(s);
    if (t.open) return std::nullopt;  // a line join
    if (index == count) return LayoutEnd::TooManyFields;
    if constexpr (kNarrow) {
      const NarrowField& f = narrow[index++];
      justify_narrow(f, d + t.text, t.size, o);
      o += f.width;
    } else {
      const LayoutField& f = wide[index++];
      o = fixed_bytes::justify(d + t.text, t.size, static_cast<std::size_t>(f.width), f.flag, true,
                               true, o);
    }
    s = t.next;
  }
  n = static_cast<std::size_t>(o - out);
  return LayoutEnd::Done;
}

std::optional<LayoutEnd> layout_in_line(std::string_view record, const Plan& plan, char* out,
                                        std::size_t& n) {
  // The finder whose marks fit the record in the fewest words: a field's end is then
  // found with the fewest steps.
  if (record.size() <= TinyFieldFinder::kMost) {
    TinyFieldFinder fields(record);
    return plan.narrow() ? walk<true>(fields, record, plan, out, n)
                         : walk<false>(fields, record, plan, out, n);
  }
  if (record.size() <= ShortFieldFinder::kMost) {
    ShortFieldFinder fields(record);
    return plan.narrow() ? walk<true>(fields, record, plan, out, n)
                         : walk<false>(fields, record, plan, out, n);
  }
  FieldFinder fields(record);
  return plan.narrow() ? walk<true>(fields, record, plan, out, n)
                       : walk<false>(fields, record, plan, out, n);
}

// The record with its line joins, by the splitter.
LayoutEnd layout_joined(std::string_view record, LineSource* joins,
                        const std::vector<LayoutField>& layout, char* out, std::size_t& n) {
  WatchedLines watched(joins);
  FieldSplitter splitter(record, &watched);
  char* o = out;
  std::size_t index = 0;
  Field field;
  while (splitter.next(field)) {
    if (watched.ended()) return LayoutEnd::SourceEnded;
    if (index == layout.size()) return LayoutEnd::TooManyFields;
    const LayoutField& f = layout[index++];
    // A joined field lies in the splitter's own copy, with no slack after it.
    o = fixed_bytes::justify(field.text.data(), field.text.size(),
                             static_cast<std::size_t>(f.width), f.flag, true, false, o);
  }
  n = static_cast<std::size_t>(o - out);
  return LayoutEnd::Done;
}

LayoutEnd layout_planned(std::string_view record, LineSource* joins, const Plan& plan, char* out,
                         std::size_t& n) {
  static_assert(LineReader::kReadSlack >= scan::kReadPast && OutputFile::kSlack >= 32);
  if (const std::optional<LayoutEnd> end = layout_in_line(record, plan, out, n)) return *end;
  return layout_joined(record, joins, plan.layout(), out, n);
}

}  // namespace

LayoutEnd layout_record(std::string_view record, LineSource* joins,
                        const std::vector<LayoutField>& layout, char* out, std::size_t& n) {
  return layout_planned(record, joins, Plan(layout), out, n);
}

std::optional<std::string> comma_record_to_fixed(std::string_view record, LineSource* joins,
                                                 const std::vector<LayoutField>& layout) {
  std::string padded(record);  // the readable slack after the line
  padded.append(LineReader::kReadSlack, '\0');
  std::string out(total_width(layout) + OutputFile::kSlack, '\0');
  std::size_t n = 0;
  if (layout_record(std::string_view(padded).substr(0, record.size()), joins, layout, out.data(),
                    n) != LayoutEnd::Done) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

CommaToFixedResult run_comma_to_fixed(LineReader& source, OutputFile& dest,
                                      const std::vector<LayoutField>& layout, RunHost& host) {
  CommaToFixedResult result;
  RunResult& run = result.run;
  dest.set_stop_at_failure(true);  // the run ends at its first failure
  RecordSink sink(dest);
  const Plan plan(layout);
  const std::size_t width = total_width(layout);
  TurnCountdown turns(host);
  // After each record: false when the run ends there.
  auto record_done = [&](std::size_t n) {
    sink.finish_record(n);
    if (dest.failed()) return false;
    if (!turns.step()) return true;
    host.progress(sink.records());
    run.end = boundary_test(host);
    return run.end == RunEnd::Exhausted;
  };
  bool going = true;
  std::string_view line;
  while (going) {
    // Whole lines straight from the reader's buffer, while no record needs a line join:
    // a call to the reader per short record costs as much as laying it out.
    const std::string_view block = source.buffered_lines();
    if (!block.empty()) {
      LineCursor lines(block);
      std::size_t used = 0;
      std::uint64_t taken = 0;
      while (going && lines.next(line)) {
        // Room for the whole record; left unfinished (not written) when the record fails.
        char* room = sink.record_space(width);
        std::size_t n = 0;
        const std::optional<LayoutEnd> end = layout_in_line(line, plan, room, n);
        if (!end) break;  // a line join: the reader gives this line again below
        used = lines.used();
        taken = lines.lines();
        ++run.lines;
        result.failure = *end;
        going = result.failure == LayoutEnd::Done && record_done(n);
      }
      source.take(used, taken);
      if (!going) break;
      if (used == block.size()) continue;
    }
    if (!source.read_line(line)) break;
    ++run.lines;
    char* room = sink.record_space(width);
    std::size_t n = 0;
    result.failure = layout_planned(line, &source, plan, room, n);
    // A read failure during a line join also ends the record without it.
    if (result.failure != LayoutEnd::Done || source.error()) break;
    going = record_done(n);
  }
  run.records = sink.records();
  // A read failure is the failure, not an open quoted field that it cut short.
  if (source.error()) result.failure = LayoutEnd::Done;
  end_run(source, dest, run);
  return result;
}

}  // namespace textmill
