#include "delimited/html_table.h"

#include <cstring>

#include "framework/byte_scan.h"
#include "framework/record.h"

namespace textmill {

namespace {

constexpr std::string_view kRowStart = "<TR>\r\n\t";
constexpr std::string_view kRowEnd = "\r\n</TR>";
constexpr std::size_t kNone = std::string_view::npos;

// The most bytes the row of a record takes before any line join.
std::size_t row_max(std::string_view record) {
  return kRowStart.size() + kRowEnd.size() + record.size() +
         (sizeof("<TD></TD>") - 1) * fields_max(record);
}

struct RowSoFar {
  std::size_t size = 0;  // bytes of the row written
  // Where a quoted field open at the end of the record begins: the row goes on there
  // with the lines that follow, from `size` (the cells before it). kNone when the row
  // is complete.
  std::size_t open = kNone;
};

// The row of `record` (LineReader::kReadSlack readable bytes after it) at `out` (room
// for row_max bytes and OutputFile::kSlack). Stops short at a quoted field open at the
// end of the record when there are line joins to continue it from.
template <class Finder>
RowSoFar fast_row(Finder& fields, std::size_t n, bool joins, char* out) {
  // Each cell's text is followed by one 16-byte store of "</TD><TD>" (the next field's
  // text overwrites the rest): one store a field instead of two tags. The row opens with
  // the first cell's "<TD>", and the last cell's is taken back before the row's end.
  constexpr char kOpen[16] = "<TR>\r\n\t<TD>";
  constexpr char kBetween[16] = "</TD><TD>";
  constexpr std::size_t kOpenTag = 4;
  static_assert(std::string_view(kOpen).size() == kRowStart.size() + kOpenTag);
  static_assert(OutputFile::kSlack >= scan::kCopyPast + sizeof kBetween);
  RowSoFar r;
  std::memcpy(out, kOpen, sizeof kOpen);
  char* o = out + kRowStart.size() + kOpenTag;
  for (std::size_t at = 0; at < n;) {
    const std::size_t start = at;
    const FieldTake field = fields.take(start, o);
    at = field.next;
    if (field.open) {
      if (joins) {
        r.size = static_cast<std::size_t>(o - kOpenTag - out);
        r.open = start;
        return r;
      }
      at = n;
    }
    o += field.size;
    std::memcpy(o, kBetween, sizeof kBetween);
    o += sizeof "</TD><TD>" - 1;
  }
  o -= kOpenTag;
  std::memcpy(o, kRowEnd.data(), kRowEnd.size());
  o += kRowEnd.size();
  r.size = static_cast<std::size_t>(o - out);
  return r;
}

// Short records, most of them, with the finder that keeps its marks in registers.
RowSoFar fast_row(std::string_view record, bool joins, char* out) {
  if (record.size() <= ShortFieldFinder::kMost) {
    ShortFieldFinder fields(record);
    return fast_row(fields, record.size(), joins, out);
  }
  FieldFinder fields(record);
  return fast_row(fields, record.size(), joins, out);
}

// The rest of a row from a quoted field left open at the end of its record, through
// the splitter, which joins the lines that follow.
void joined_cells(std::string_view rest, LineSource* joins, std::string& out) {
  FieldSplitter fields(rest, joins);
  Field field;
  while (fields.next(field)) {
    out += "<TD>";
    out += field.text;
    out += "</TD>";
  }
  out += kRowEnd;
}

}  // namespace

void html_row(std::string_view record, LineSource* joins, std::string& out) {
  std::string padded;
  const std::string_view text = with_read_slack(record, padded);
  out.resize(row_max(text) + OutputFile::kSlack);
  const RowSoFar r = fast_row(text, joins != nullptr, out.data());
  out.resize(r.size);
  if (r.open != kNone) joined_cells(text.substr(r.open), joins, out);
}

void HtmlTable::line(std::string_view text, LineReader& source, RecordSink& out) {
  char* room = out.record_space(row_max(text));
  const RowSoFar r = fast_row(text, true, room);
  if (r.open == kNone) {
    out.finish_record(r.size);
    return;
  }
  row_.assign(room, r.size);  // the room is left unfinished: the row is written whole
  const std::uint64_t opened = source.line_number();
  WatchedJoins joins(source);
  joined_cells(text.substr(r.open), &joins, row_);
  if (joins.ended_open()) open_field_line_ = opened;
  out.write_record(row_);
}

std::string HtmlTable::end_note() const {
  return open_field_line_ != 0 ? open_field_message(open_field_line_) : std::string();
}

}  // namespace textmill
