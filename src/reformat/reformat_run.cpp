#include "reformat/reformat_run.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/file_status.h"
#include "framework/output_file.h"
#include "framework/record.h"
#include "reformat/field_format.h"
#include "reformat/general_format.h"

namespace textmill {

std::string append_question(std::string_view output_path) {
  return std::string(output_path) +
         " is not empty.  OK to append?  To delete the file, choose Delete from the File menu.";
}

std::string completion_message(std::string_view output_path) {
  return "The converted file has been saved in " + std::string(output_path) +
         ".  You can view it from the File menu.";
}

std::string numeric_message(std::string_view value) {
  return "Non-numeric field in numeric designated field (" + std::string(value) + ")";
}

namespace {

// Row k as a sample record leaves it: lineup "k" and a space (then the sample), nothing
// else. The run takes source field k as it stands.
bool sample_row(const SpecCells& c, std::size_t k) {
  if (!c.text.empty() || !c.format.empty()) return false;
  const std::string number = std::to_string(k);
  return c.lineup.size() > number.size() && c.lineup.compare(0, number.size(), number) == 0 &&
         c.lineup[number.size()] == ' ';
}

// Rows 1..last, where row(k) gives row k's cells; the sample rows at the end counted.
template <class Row>
Snapshot snapshot_of(std::size_t last, const Row& row) {
  std::size_t kept = last;
  while (kept > 0 && sample_row(row(kept), kept)) --kept;
  Snapshot s;
  s.rows.reserve(kept);
  for (std::size_t k = 1; k <= kept; ++k) s.rows.push_back(row(k));
  s.plain_rows = last - kept;
  return s;
}

}  // namespace

Snapshot take_snapshot(const SpecModel& model) {
  std::size_t last = model.row_count();
  while (last > 0 && model.row(last).cells.lineup.empty() && model.row(last).cells.text.empty()) {
    --last;
  }
  last = std::max(last, model.sample_fields());
  return snapshot_of(last,
                     [&model](std::size_t k) -> const SpecCells& { return model.row(k).cells; });
}

bool snapshot_from_spec_file(const std::string& spec_path, std::size_t sample_fields,
                             Snapshot& snapshot, std::string* error) {
  // The grid has n + 19 rows; the file replaces the first of them, one a line.
  std::vector<SpecCells> loaded;
  LineReader reader;
  if (!reader.open(spec_path)) {
    if (error != nullptr) *error = reader.error()->description();
    return false;
  }
  reader.set_max_line(kSpecLineLimit);  // a spec line is short: /dev/zero is no spec
  const std::size_t grid = sample_fields + kSpareRows;
  std::string_view line;
  while (loaded.size() < grid && reader.read_line(line)) loaded.push_back(spec_cells_of(line));
  const std::optional<IoError> failed = reader.error();
  reader.close();
  if (failed) {
    if (error != nullptr) *error = failed->description();
    return false;
  }
  std::size_t last = loaded.size();
  while (last > 0 && loaded[last - 1].lineup.empty() && loaded[last - 1].text.empty()) --last;
  last = std::max(last, sample_fields);
  const std::size_t from_file = std::min(last, loaded.size());
  snapshot =
      snapshot_of(from_file, [&](std::size_t k) -> const SpecCells& { return loaded[k - 1]; });
  // Rows the file did not reach keep the sample's lineup, "k  sample": counted only.
  snapshot.plain_rows += last - from_file;
  return true;
}

struct Plan::Row {
  std::size_t k = 0;
  bool skip = false;
  // Not empty: using this row stops the run with this description.
  std::string error;
  std::size_t field = 0;  // where the lineup value comes from
  bool has_text = false;
  bool merges = false;
  std::string text;
  // Merge pieces with their field numbers resolved: field 0 marks a literal.
  std::vector<std::pair<std::string, std::size_t>> pieces;
  FormatKind kind = FormatKind::None;
  std::size_t truncate = 0;
  Mask mask;
  std::optional<Pattern> pattern;
  // The value is source field `field` as it stands (no text, no format): written without
  // the general step's switches.
  bool plain = false;
  // The value found by settle() is a view into the source fields, which may be read 16
  // bytes at a time (see copy_value).
  bool in_fields = false;
};

namespace {

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

std::string range_text(std::size_t capacity) {
  return "outside 1 to " + std::to_string(capacity);
}

// Why a Destination Lineup cell cannot be used; empty when it can (with `field` set).
std::string lineup_error(std::string_view cell, std::size_t capacity, std::size_t& field) {
  const std::size_t space = cell.find(' ');
  if (space == std::string_view::npos) {
    return "the Destination Lineup entry " + quoted(cell) + " has no space after its field number";
  }
  const std::string_view number = cell.substr(0, space);
  const std::optional<double> n = reads_as_number(number) ? leading_number(number) : std::nullopt;
  if (!n) {
    return "the Destination Lineup entry " + quoted(cell) + " does not begin with a field number";
  }
  const std::optional<std::size_t> m = field_number(*n, capacity);
  if (!m) {
    return "the Destination Lineup entry " + quoted(cell) + " names field " + std::string(number) +
           ", " + range_text(capacity);
  }
  field = *m;
  return {};
}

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

// The first `c` in [p, end), or end. Reads up to 15 bytes past `end`, which a line from
// a LineReader allows (LineReader::kReadSlack).
const char* find_byte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  static_assert(LineReader::kReadSlack >= 16);
  const __m128i want = _mm_set1_epi8(c);
  for (; p < end; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, want)));
    if (hits != 0) return std::min(p + __builtin_ctz(hits), end);
  }
  return end;
#else
  const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
#endif
}

// Room kept after every value in the record buffer, so copy_value may store 16 bytes.
constexpr std::size_t kCopySlack = 16;

// Copies the n bytes at `from` to `to`, which may overlap. With `wide`, 16 bytes may be
// read at `from` and written at `to` whatever n is: one load and one store for the short
// values most fields hold, in place of a call.
[[gnu::always_inline]] inline void copy_value(char* to, const char* from, std::size_t n,
                                              bool wide) {
#if defined(__SSE2__)
  if (wide && n - 1 < 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    return;
  }
#else
  (void)wide;
#endif
  if (n != 0) std::memmove(to, from, n);
}

#if defined(__SSE2__)
// The 16 bytes at `from` written at `to` with a-z made A-Z (bytes of 128 and up are
// negative to the signed compares: never letters).
[[gnu::always_inline]] inline void upper_16(const char* from, char* to) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(c, _mm_set1_epi8('z' + 1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_xor_si128(c, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
}
#endif

// reads_as_number for a text that is not empty, a text whose first byte no number
// begins with (most text fields) told without the call.
bool number_text(std::string_view v) {
  const char c = v.front();
  const bool may =
      (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '+' || c == '-' || c == '.';
  return may && reads_as_number(v);
}

// How split_line ended.
struct Split {
  bool too_many = false;  // a field beyond `most`: not added
  // Where a quoted field still open at the end of the line begins (the line's size when
  // none is): the splitter takes the record on from there, with its line joins.
  std::size_t open = 0;
};

// The fields of `line` (a LineReader's), as FieldSplitter gives them, up to `most`, the
// texts views into the line; stops at a quoted field still open at the line's end. A
// scan of its own rather than the splitter's per field: this is the inner loop of a run.
// `fields` starts empty, with `most` slots reserved.
Split split_line(std::string_view line, std::size_t most, SourceFields& fields) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin;
  while (p < end) {
    if (fields.size() == most) return {true, line.size()};
    if (*p != '"') {
      const char* comma = find_byte(p, end, ',');
      fields.add_reserved(std::string_view(p, static_cast<std::size_t>(comma - p)), true);
      p = comma + 1;
      continue;
    }
    // A quoted field ends at the first quote followed by a comma, else at a quote that
    // ends the line.
    const char* q = p + 1;
    for (;;) {
      q = find_byte(q, end, '"');
      if (q + 1 >= end || q[1] == ',') break;
      ++q;
    }
    if (q + 1 < end) {
      fields.add_reserved(std::string_view(p + 1, static_cast<std::size_t>(q - p - 1)), false);
      p = q + 2;
    } else if (end - p >= 2 && end[-1] == '"') {
      fields.add_reserved(std::string_view(p + 1, static_cast<std::size_t>(end - p - 2)), false);
      p = end;
    } else {
      return {false, static_cast<std::size_t>(p - begin)};
    }
  }
  return {false, line.size()};
}

}  // namespace

Plan::Plan(const Snapshot& snapshot)
    : plain_rows_(snapshot.plain_rows), capacity_(snapshot.capacity()) {
  rows_.resize(snapshot.rows.size());
  for (std::size_t i = 0; i < snapshot.rows.size(); ++i) {
    const SpecCells& c = snapshot.rows[i];
    Row& r = rows_[i];
    r.k = i + 1;
    r.skip = c.empty();
    if (r.skip) continue;
    // The checks come in the order the value is made: lineup, text, format.
    r.field = r.k;
    std::string error;
    if (!c.lineup.empty()) error = lineup_error(c.lineup, capacity_, r.field);
    r.has_text = c.text.find_first_not_of(' ') != std::string::npos;
    if (r.has_text) {
      r.text = c.text;
      r.merges = c.text.find('[') != std::string::npos;
      if (r.merges) {
        for (const Merge::Piece& p : compile_merge(c.text).pieces) {
          if (!p.is_field) {
            r.pieces.emplace_back(p.literal, 0);
            continue;
          }
          const std::optional<std::size_t> n = field_number(p.field, capacity_);
          if (!n && error.empty()) {
            error = "the Text entry " + quoted(c.text) + " refers to field " +
                    general_number(p.field) + ", " + range_text(capacity_);
          }
          r.pieces.emplace_back(std::string(), n.value_or(0));
        }
      }
    }
    r.kind = format_kind(c.format);
    if (r.kind == FormatKind::Truncate) {
      const std::optional<std::size_t> n = truncate_length(c.format);
      if (!n && error.empty()) {
        error = "the Format entry " + quoted(c.format) +
                " gives no number of characters (Truncate= and a number of 0 or more)";
      }
      r.truncate = n.value_or(0);
    } else if (r.kind == FormatKind::Mask) {
      r.mask = compile_mask(c.format);
    } else if (r.kind == FormatKind::Pattern) {
      r.pattern.emplace(c.format);
    }
    if (!error.empty()) r.error = "specification row " + std::to_string(r.k) + ": " + error;
    switch (r.kind) {
      case FormatKind::None:
      case FormatKind::Numeric:
      case FormatKind::Alpha:
      case FormatKind::LeftTrim:
      case FormatKind::RightTrim:
      case FormatKind::AllTrim:
      case FormatKind::Truncate:
        r.in_fields = !r.has_text;
        break;
      default:
        break;
    }
    r.plain = error.empty() && !r.has_text && r.kind == FormatKind::None;
  }
}

Plan::~Plan() = default;
Plan::Plan(Plan&&) noexcept = default;
Plan& Plan::operator=(Plan&&) noexcept = default;

void SourceFields::keep() {
  if (owning_) return;  // copied already, each as it came
  for (std::size_t i = 0; i < count_; ++i) fields_[i].text = kept(fields_[i].text);
  owning_ = true;
}

std::string_view SourceFields::kept(std::string_view text) {
  // 16 bytes after the copy, as after a line of the reader, for the 16-byte copies.
  std::string& s = kept_.emplace_back(text);
  s.append(16, '\0');
  return std::string_view(s).substr(0, text.size());
}

inline std::string_view Plan::source(const Row& r, SourceFields::View fields) const {
  if (!r.has_text) return fields.text(r.field);
  if (!r.merges) return r.text;
  return merge(r, fields);
}

std::string_view Plan::merge(const Row& r, SourceFields::View fields) const {
  merged_.clear();
  for (const auto& [literal, field] : r.pieces) {
    if (field == 0) {
      merged_.append(literal);
    } else {
      merged_.append(fields.text(field));
    }
  }
  return merged_;
}

[[gnu::always_inline]] inline bool Plan::settle(const Row& r, std::string_view& v) const {
  switch (r.kind) {
    case FormatKind::None:
    case FormatKind::Numeric:
    case FormatKind::Alpha:
      return true;
    case FormatKind::LeftTrim:
      v = left_trim(v);
      return true;
    case FormatKind::RightTrim:
      v = right_trim(v);
      return true;
    case FormatKind::AllTrim:
      v = right_trim(left_trim(v));
      return v.find("  ") == std::string_view::npos;
    case FormatKind::Blank:
      v = {};
      return true;
    case FormatKind::Truncate:
      v = v.substr(0, r.truncate);
      return true;
    case FormatKind::Decimalize:
      value_.assign(v);
      decimalize(value_);
      v = value_;
      return true;
    case FormatKind::Pattern:
      value_.clear();
      r.pattern->format(v, value_);
      v = value_;
      return true;
    case FormatKind::UpperCase:
    case FormatKind::LowerCase:
    case FormatKind::ProperCase:
    case FormatKind::Mask:
      return false;
  }
  return true;
}

inline std::size_t Plan::room(const Row& r, std::string_view v) {
  return r.kind == FormatKind::Mask ? r.mask.width : v.size();
}

[[gnu::always_inline]] inline std::size_t Plan::write(const Row& r, std::string_view v, char* out,
                                                      ReformatHost* host) {
  switch (r.kind) {
    case FormatKind::UpperCase:
      upper_case_to(v, out);
      return v.size();
    case FormatKind::LowerCase:
      lower_case_to(v, out);
      return v.size();
    case FormatKind::ProperCase:
      proper_case_to(v, out);
      return v.size();
    case FormatKind::AllTrim:
      return squeeze_to(v, out);
    case FormatKind::Mask:
      if (r.mask.bad && host != nullptr) {
        host->message(ReformatHost::Message::MaskError, mask_error_text(v));
      }
      return apply_mask_to(r.mask, v, out);
    default:
      if (!v.empty()) std::memcpy(out, v.data(), v.size());
      return v.size();
  }
}

std::string_view Plan::value(const Row& r, const SourceFields& fields, ReformatHost* host) const {
  std::string_view v = source(r, fields.view());
  if (settle(r, v)) return v;
  // v points into the fields, the row or merged_, never into value_.
  value_.resize(room(r, v));
  value_.resize(write(r, v, value_.data(), host));
  return value_;
}

Plan::Built Plan::field_value(std::size_t k, const SourceFields& fields, std::string& value,
                              ReformatHost* host) const {
  if (k > rows_.size() && k - rows_.size() <= plain_rows_) {
    value.assign(fields.text(k));
    return {};
  }
  const Row& r = rows_.at(k - 1);
  if (!r.error.empty()) return {Status::Error, r.error};
  value.assign(this->value(r, fields, host));
  return {};
}

Plan::Built Plan::build(const SourceFields& fields, std::string& record, ReformatHost* host) const {
  std::string_view line;
  Built b = build(fields, line, host);
  record.assign(line);
  return b;
}

Plan::Built Plan::build(const SourceFields& source_fields, std::string_view& line,
                        ReformatHost* host) const {
  const SourceFields::View fields = source_fields.view();
  // Written through a pointer into room made ahead, rather than appended piece by piece:
  // the record is the inner loop of a run. A value that is made rather than found in
  // the source (a case change, a squeeze, a mask) is made in place, one byte after where
  // the field begins, and moved back over the opening quote's place when it goes bare.
  // The buffer only ever grows.
  std::string& record = record_;
  line = {};
  std::size_t used = 0;
  // Source field `field` as it stands, quoted as field k was.
  auto plain = [&](std::size_t field, std::size_t k) __attribute__((always_inline)) {
    const std::string_view v = fields.text(field);
    if (used + v.size() + 3 + kCopySlack > record.size()) {
      record.resize(std::max(used + v.size() + 3 + kCopySlack, 2 * record.size()));
    }
    char* p = record.data() + used;
    if (fields.unquoted(k) && (v.empty() || number_text(v))) {
      copy_value(p, v.data(), v.size(), fields.slack);
      p += v.size();
    } else {
      *p = '"';
      copy_value(p + 1, v.data(), v.size(), fields.slack);
      p += 1 + v.size();
      *p++ = '"';
    }
    *p++ = ',';
    used = static_cast<std::size_t>(p - record.data());
  };
  for (const Row& r : rows_) {
    if (r.plain) {
      plain(r.field, r.k);
      continue;
    }
    if (r.skip) continue;
    if (!r.error.empty()) return {Status::Error, r.error};
    std::string_view v = source(r, fields);
    const bool found = settle(r, v);
    const std::size_t most = found ? v.size() : room(r, v);
    if (used + most + 3 + kCopySlack > record.size()) {
      record.resize(std::max(used + most + 3 + kCopySlack, 2 * record.size()));
    }
    char* p = record.data() + used;
    if (!found) {
#if defined(__SSE2__)
      if (r.kind == FormatKind::UpperCase && !r.has_text && fields.slack && v.size() - 1 < 16) {
        // A short field (1 to 16 bytes) of the line upper-cased 16 bytes at once, into the
        // record's room.
        upper_16(v.data(), p + 1);
        v = std::string_view(p + 1, v.size());
      } else
#endif
        v = std::string_view(p + 1, write(r, v, p + 1, host));
    }
    // Quoting follows source field k, the field at the row's own position.
    bool bare = false;
    if (r.kind == FormatKind::Alpha) {
      bare = false;
    } else if (fields.unquoted(r.k)) {
      bare = v.empty() || number_text(v);
    } else if (r.kind == FormatKind::Numeric) {
      if (!reads_as_number(v)) return {Status::NumericStop, numeric_message(v)};
      bare = true;
    }
    // A value made in place lies in the record, with its slack after it.
    const bool wide = (r.in_fields && fields.slack) || !found;
    if (bare) {
      copy_value(p, v.data(), v.size(), wide);
      p += v.size();
    } else {
      *p = '"';
      if (found) copy_value(p + 1, v.data(), v.size(), wide);
      p += 1 + v.size();
      *p++ = '"';
    }
    *p++ = ',';
    used = static_cast<std::size_t>(p - record.data());
  }
  for (std::size_t k = rows_.size() + 1; k <= rows_.size() + plain_rows_; ++k) plain(k, k);
  if (used == 0) return {Status::Error, "no row of the specification gives a field"};
  line = std::string_view(record).substr(0, used - 1);  // without the final comma
  return {};
}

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
    return fail_with(
        result, host, ReformatEnd::ErrorStop,
        "Cannot open the source file " + job.source_path + ": " + source.error()->description());
  }
  // Reading the file the run appends to would never end: each record read adds one.
  if (same_file(job.source_path, job.output_path)) {
    source.close();
    return fail_with(result, host, ReformatEnd::ErrorStop,
                     "The source file " + job.source_path +
                         " is the output file; the run would read its own "
                         "records without end. Copy it to another name first.");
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
                "Cannot open " + output_path + ": " + out.error()->description());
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
  // The first record, read already and not blank, comes before the reader is asked again.
  auto have_first = [first] { return first != nullptr && !first->done && first->line != 0; };
  while (have_first() || !source.at_end()) {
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
    std::uint64_t line_no = 0;
    bool too_many = false;
    bool open_at_end = false;
    if (have_first()) {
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
    auto where = [line_no] { return "Error at source line " + std::to_string(line_no); };
    if (too_many) {
      error = where() + ": the record has more than " + std::to_string(plan.capacity()) +
              " fields, the most this specification takes (one more than its " +
              std::to_string(plan.capacity() - 1) + " rows).";
    }
    if (!error && open_at_end) {
      error = where() + ": a quoted field is still open at the end of the file.";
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
