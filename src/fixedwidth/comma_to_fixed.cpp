#include "fixedwidth/comma_to_fixed.h"

#include <cstring>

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

char* justify(std::string_view field, std::int64_t width, Justify flag, bool cut, char* out) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (field.size() > w && cut) field = field.substr(0, w);
  const std::size_t pad = field.size() < w ? w - field.size() : 0;
  if (flag == Justify::Left) {
    std::memcpy(out, field.data(), field.size());
    std::memset(out + field.size(), ' ', pad);
  } else {
    std::memset(out, flag == Justify::Zeros ? '0' : ' ', pad);
    std::memcpy(out + pad, field.data(), field.size());
  }
  return out + pad + field.size();
}

LayoutEnd layout_record(std::string_view record, LineSource* joins,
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
    o = justify(field.text, f.width, f.flag, true, o);
  }
  n = static_cast<std::size_t>(o - out);
  return LayoutEnd::Done;
}

std::optional<std::string> comma_record_to_fixed(std::string_view record, LineSource* joins,
                                                 const std::vector<LayoutField>& layout) {
  std::string out(total_width(layout), '\0');
  std::size_t n = 0;
  if (layout_record(record, joins, layout, out.data(), n) != LayoutEnd::Done) return std::nullopt;
  out.resize(n);
  return out;
}

CommaToFixedResult run_comma_to_fixed(LineReader& source, OutputFile& dest,
                                      const std::vector<LayoutField>& layout, RunHost& host) {
  CommaToFixedResult result;
  RunResult& run = result.run;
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
    if (host.abandoned()) {
      run.end = RunEnd::Abandoned;
      break;
    }
    if (host.stop_requested() && host.confirm_stop()) {
      run.end = RunEnd::Stopped;
      break;
    }
  }
  if (run.end == RunEnd::Exhausted && source.interrupted()) run.end = RunEnd::Stopped;
  run.records = sink.records();
  const std::optional<IoError> read_error = source.error();
  source.close();
  dest.close();
  run.last_error = latest(read_error, dest.error());
  // A read failure is the failure, not an open quoted field that it cut short.
  if (read_error) result.failure = LayoutEnd::Done;
  return result;
}

}  // namespace textmill
