#include "fixedwidth/comma_to_fixed.h"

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

// The record split by the program's record format, as FieldSplitter does, but walked in
// place for speed. Gives up (nullopt) where a quoted field goes on over the line's end:
// the caller then starts again with the splitter, which makes the line join.
std::optional<LayoutEnd> layout_in_line(std::string_view record,
                                        const std::vector<LayoutField>& layout, char* out,
                                        std::size_t& n) {
  const char* d = record.data();
  auto walk = [&](auto& fields) -> std::optional<LayoutEnd> {
    char* o = out;
    std::size_t index = 0;
    for (std::size_t s = 0; s < record.size();) {
      const FieldTake t = fields.span(s);
      if (t.open) return std::nullopt;  // a line join
      if (index == layout.size()) return LayoutEnd::TooManyFields;
      const LayoutField& f = layout[index++];
      o = fixed_bytes::justify(d + t.text, t.size, static_cast<std::size_t>(f.width), f.flag, true,
                               true, o);
      s = t.next;
    }
    n = static_cast<std::size_t>(o - out);
    return LayoutEnd::Done;
  };
  if (record.size() <= ShortFieldFinder::kMost) {
    ShortFieldFinder fields(record);
    return walk(fields);
  }
  FieldFinder fields(record);
  return walk(fields);
}

}  // namespace

LayoutEnd layout_record(std::string_view record, LineSource* joins,
                        const std::vector<LayoutField>& layout, char* out, std::size_t& n) {
  static_assert(LineReader::kReadSlack >= scan::kReadPast && OutputFile::kSlack >= 32);
  if (const std::optional<LayoutEnd> end = layout_in_line(record, layout, out, n)) return *end;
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
  const std::size_t width = total_width(layout);
  std::string_view line;
  while (source.read_line(line)) {
    ++run.lines;
    // Room for the whole record; left unfinished (not written) when the record fails.
    char* room = sink.record_space(width);
    std::size_t n = 0;
    result.failure = layout_record(line, &source, layout, room, n);
    // A read failure during a line join also ends the record without it.
    if (result.failure != LayoutEnd::Done || source.error()) break;
    sink.finish_record(n);
    if (dest.failed()) break;
    host.progress(sink.records());
    run.end = boundary_test(host);
    if (run.end != RunEnd::Exhausted) break;
  }
  run.records = sink.records();
  // A read failure is the failure, not an open quoted field that it cut short.
  if (source.error()) result.failure = LayoutEnd::Done;
  end_run(source, dest, run);
  return result;
}

}  // namespace textmill
