#include "reformat/plan.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "framework/byte_scan.h"
#include "framework/line_reader.h"
#include "framework/texts.h"
#include "reformat/field_format.h"
#include "reformat/general_format.h"

namespace textmill {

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
  // For a Pattern row: 2 * size + pattern_room is at least the room a value of `size`
  // bytes needs (plain_room), with no division by three in the record build.
  std::size_t pattern_room = 0;
  // The value is source field `field` as it stands (no text, no format): written without
  // the general step's switches.
  bool plain = false;
  // The value found by settle() is a view into the source fields, which may be read 16
  // bytes at a time (see copy_value).
  bool in_fields = false;
  // How build() makes the row's value: the common rows of a run by a step of their own
  // (a source field taken, trimmed, upper-cased, squeezed, masked or shown by a
  // digit-place pattern, quoted by its field alone), every other by the general step.
  enum class Op : std::uint8_t { Skip, Stop, Plain, Trim, Upper, Squeeze, Mask, Pattern, General };
  Op op = Op::Skip;
  // For a Plain row: how many Plain rows begin with it (it and those right after it).
  std::size_t plain_run = 0;
};

namespace {

// Why a Destination Lineup cell cannot be used; empty when it can (with `field` set).
std::string lineup_error(std::string_view cell, std::size_t capacity, std::size_t& field) {
  const std::size_t space = cell.find(' ');
  if (space == std::string_view::npos) {
    return std::string(kReformatLineupEntry) + reformat_quoted(cell) +
           std::string(kReformatLineupNoSpace);
  }
  const std::string_view number = cell.substr(0, space);
  const std::optional<double> n = reads_as_number(number) ? leading_number(number) : std::nullopt;
  if (!n) {
    return std::string(kReformatLineupEntry) + reformat_quoted(cell) +
           std::string(kReformatLineupNoNumber);
  }
  const std::optional<std::size_t> m = field_number(*n, capacity);
  if (!m) {
    return std::string(kReformatLineupEntry) + reformat_quoted(cell) +
           std::string(kReformatNamesField) + std::string(number) + ", " + reformat_range(capacity);
  }
  field = *m;
  return {};
}

// What write() gives for a value it does not make (a pattern's value that is no plain
// number): the caller shows it by the general path.
constexpr std::size_t kNotMade = Pattern::kNotPlain;

// Room kept after every value in the record buffer, so copy_value may store 16 bytes.
constexpr std::size_t kCopySlack = 16;

// Copies the n bytes at `from` to `to`, which may overlap. With `wide`, 16 bytes may be
// read at `from` and written at `to` whatever n is: one 16-byte copy for the short values
// most fields hold, in place of a call.
[[gnu::always_inline]] inline void copy_value(char* to, const char* from, std::size_t n,
                                              bool wide) {
  if (wide && n - 1 < 16) {
    scan::copy16(to, from);
    return;
  }
  if (n != 0) std::memmove(to, from, n);
}

// The 16 bytes at `from` written at `to` with a-z made A-Z: a loop of fixed length
// without the case table, which the compiler makes vector code of by itself. (A
// hand-written SSE2 form took as many instructions, within 0.1%, on a run that
// upper-cases every field: nothing to keep vector code outside the scanning kernel for.)
[[gnu::always_inline]] inline void upper_16(const char* from, char* to) {
  char bytes[16];
  for (int i = 0; i < 16; ++i) {
    bytes[i] =
        static_cast<char>(from[i] >= 'a' && from[i] <= 'z' ? from[i] - ('a' - 'A') : from[i]);
  }
  std::memcpy(to, bytes, 16);
}

// squeeze_to for a value followed by at least 16 readable bytes (a field of the line),
// written at `out`, which has 16 bytes of room after the value: the runs between the
// spaces that go are moved 16 bytes at a time.
[[gnu::always_inline]] inline std::size_t squeeze_16(std::string_view value, char* out) {
  const std::string_view t = right_trim(left_trim(value));
  const std::size_t m = t.size();
  if (m == 0) return 0;
  if (m > 16) return squeeze_to(t, out);
  const char* const from = t.data();
  // A space right after a space goes; the text is trimmed, so its last byte stays.
  const unsigned spaces = scan::mask16(from, ' ') & ((1u << m) - 1);
  unsigned drop = spaces & (spaces << 1);
  std::size_t n = 0;
  std::size_t i = 0;  // the next byte to keep
  while (drop != 0) {
    const std::size_t d = static_cast<std::size_t>(__builtin_ctz(drop));
    scan::copy16(out + n, from + i);
    n += d - i;
    i = d + static_cast<std::size_t>(__builtin_ctz(~drop >> d));
    drop &= ~0u << i;
  }
  scan::copy16(out + n, from + i);
  return n + (m - i);
}

// reads_as_number for a text that is not empty, told without the call for most texts:
// one whose first byte no number begins with, all digits (a number), or digits then a
// byte that no number has there.
[[gnu::always_inline]] inline bool number_text(std::string_view v) {
  const char* p = v.data();
  const char* const end = p + v.size();
  const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
  if (digit(*p)) {
    do ++p;
    while (p < end && digit(*p));
    if (p == end) return true;
    const char c = *p;
    if (c != '.' && c != 'e' && c != 'E' && c != ' ' && c != '\t') return false;
  } else {
    const char c = *p;
    if (c != ' ' && c != '\t' && c != '+' && c != '-' && c != '.') return false;
  }
  return reads_as_number(v);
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
            error = std::string(kReformatTextEntry) + reformat_quoted(c.text) +
                    std::string(kReformatRefersToField) + general_number(p.field) + ", " +
                    reformat_range(capacity_);
          }
          r.pieces.emplace_back(std::string(), n.value_or(0));
        }
      }
    }
    r.kind = format_kind(c.format);
    if (r.kind == FormatKind::Truncate) {
      const std::optional<std::size_t> n = truncate_length(c.format);
      if (!n && error.empty()) {
        error = std::string(kReformatFormatEntry) + reformat_quoted(c.format) +
                std::string(kReformatTruncateNoNumber);
      }
      r.truncate = n.value_or(0);
    } else if (r.kind == FormatKind::Mask) {
      r.mask = compile_mask(c.format);
    } else if (r.kind == FormatKind::Pattern) {
      r.pattern.emplace(c.format);
    }
    if (!error.empty())
      r.error = std::string(kReformatRowHead) + std::to_string(r.k) + ": " + error;
    switch (r.kind) {
      case FormatKind::None:
      case FormatKind::Numeric:
      case FormatKind::Alpha:
      case FormatKind::LeftTrim:
      case FormatKind::RightTrim:
      case FormatKind::Truncate:
        r.in_fields = !r.has_text;
        break;
      default:
        break;
    }
    r.plain = error.empty() && !r.has_text && r.kind == FormatKind::None;
    r.op = Row::Op::General;
    if (!r.error.empty()) {
      r.op = Row::Op::Stop;
    } else if (r.plain) {
      r.op = Row::Op::Plain;
    } else if (!r.has_text) {
      switch (r.kind) {
        case FormatKind::LeftTrim:
        case FormatKind::RightTrim:
          r.op = Row::Op::Trim;
          break;
        case FormatKind::UpperCase:
          r.op = Row::Op::Upper;
          break;
        case FormatKind::AllTrim:
          r.op = Row::Op::Squeeze;
          break;
        case FormatKind::Mask:
          r.op = Row::Op::Mask;
          break;
        case FormatKind::Pattern:
          if (r.pattern->plain_number()) {
            r.op = Row::Op::Pattern;
            // plain_room(n) = 2 + a + a / 3 + places, a = max(n + 1, m), and a is at most
            // n + max(1, m): no more than 2 * n + 2 * plain_room(0).
            r.pattern_room = 2 * r.pattern->plain_room(0);
          }
          break;
        default:
          break;
      }
    }
  }
  for (std::size_t i = rows_.size(); i-- > 0;) {
    if (rows_[i].op != Row::Op::Plain) continue;
    rows_[i].plain_run = 1 + (i + 1 < rows_.size() ? rows_[i + 1].plain_run : 0);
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
      return false;  // squeezed by write()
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
      if (r.pattern->plain_number()) return false;  // shown by write() where it can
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
  if (r.kind == FormatKind::Mask) return r.mask.width;
  if (r.kind == FormatKind::Pattern) return r.pattern->plain_room(v.size());
  return v.size();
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
    case FormatKind::Pattern:
      return r.pattern->format_plain_to(v, out);  // may be kNotMade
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
  const std::size_t n = write(r, v, value_.data(), host);
  if (n == kNotMade) {
    value_.clear();
    r.pattern->format(v, value_);
    return value_;
  }
  value_.resize(n);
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
  // Room for `most` bytes of value at `used`, its quotes, comma and copy slack.
  auto room_for = [&](std::size_t most) __attribute__((always_inline)) {
    if (used + most + 3 + kCopySlack > record.size()) {
      record.resize(std::max(used + most + 3 + kCopySlack, 2 * record.size()));
    }
    return record.data() + used;
  };
  // The value v found in the source, bare when field k was unquoted and v is a number or
  // empty, else quoted; then the comma.
  auto put = [&](std::string_view v, std::size_t k) __attribute__((always_inline)) {
    char* p = room_for(v.size());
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
  // The n bytes made at p + 1 (the record's slack after them), bare or quoted; then the
  // comma.
  auto placed = [&](char* p, std::size_t n, bool bare) __attribute__((always_inline)) {
    if (bare) {
      copy_value(p, p + 1, n, true);
      p += n;
    } else {
      *p = '"';
      p += 1 + n;
      *p++ = '"';
    }
    *p++ = ',';
    used = static_cast<std::size_t>(p - record.data());
  };
  // The same, bare when field k was unquoted and the value is a number or empty.
  auto made = [&](char* p, std::size_t n, std::size_t k) __attribute__((always_inline)) {
    placed(p, n, fields.unquoted(k) && (n == 0 || number_text(std::string_view(p + 1, n))));
  };
  const Row* const rows_end = rows_.data() + rows_.size();
  for (const Row* row = rows_.data(); row != rows_end; ++row) {
    const Row& r = *row;
    // The default below spares a range check before the jump; -Wswitch-enum keeps an op
    // added later from going without a case of its own (a plain switch warns only
    // without a default).
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch-enum"
    switch (r.op) {
      case Row::Op::Skip:
        continue;
      case Row::Op::Stop:
        return {Status::Error, r.error};
      case Row::Op::Plain:
        // The rows of a reordering come in runs of fields taken as they stand: a run is
        // taken in one loop here rather than a dispatch for each of its rows.
        for (const Row* last = row + r.plain_run - 1;; ++row) {
          put(fields.text(row->field), row->k);
          if (row == last) break;
        }
        continue;
      case Row::Op::Trim: {
        std::string_view v = fields.text(r.field);
        v = r.kind == FormatKind::LeftTrim ? left_trim(v) : right_trim(v);
        put(v, r.k);
        continue;
      }
      case Row::Op::Upper: {
        const std::string_view v = fields.text(r.field);
        char* p = room_for(v.size());
        if (fields.slack && v.size() - 1 < 16) {
          // A short field (1 to 16 bytes) of the line upper-cased 16 bytes at once.
          upper_16(v.data(), p + 1);
        } else {
          upper_case_to(v, p + 1);
        }
        made(p, v.size(), r.k);
        continue;
      }
      case Row::Op::Squeeze: {
        const std::string_view v = fields.text(r.field);
        char* p = room_for(v.size());
        made(p, fields.slack ? squeeze_16(v, p + 1) : squeeze_to(v, p + 1), r.k);
        continue;
      }
      case Row::Op::Mask: {
        const std::string_view v = fields.text(r.field);
        if (r.mask.bad && host != nullptr) [[unlikely]] {
          host->message(ReformatHost::Message::MaskError, mask_error_text(v));
        }
        char* p = room_for(r.mask.width);
        if (r.mask.width <= 16 && v.size() >= r.mask.reach && fields.slack) {
          // A run of places in one copy, as the literals are, not a byte at a time (a
          // phone number mask is three runs of digits between its literals).
          for (const Mask::Run& run : r.mask.runs) {
            scan::copy16(p + 1 + run.literal_at, r.mask.shape.data() + run.literal_at);
            scan::copy16(p + 1 + run.at, v.data() + run.from);
          }
          scan::copy16(p + 1 + r.mask.tail_at, r.mask.shape.data() + r.mask.tail_at);
          made(p, r.mask.width, r.k);
        } else if (r.mask.width <= 16 && v.size() >= r.mask.reach) {
          // The literals in one 16-byte copy (the shape is padded for it), then the places.
          scan::copy16(p + 1, r.mask.shape.data());
          for (const Mask::Place& place : r.mask.places) p[1 + place.at] = v[place.value];
          made(p, r.mask.width, r.k);
        } else {
          made(p, apply_mask_to(r.mask, v, p + 1), r.k);
        }
        continue;
      }
      case Row::Op::Pattern: {
        const std::string_view v = fields.text(r.field);
        char* p = room_for(2 * v.size() + r.pattern_room);
        bool number = false;
        const std::size_t n = r.pattern->format_plain_to(v, p + 1, number);
        if (n != kNotMade) [[likely]] {
          // The pattern knows whether it wrote a number: the value is not read again.
          placed(p, n, fields.unquoted(r.k) && (n == 0 || number));
          continue;
        }
        break;  // no plain number: the general step shows it
      }
      case Row::Op::General:
        break;
      default:
        __builtin_unreachable();
    }
#pragma GCC diagnostic pop
    std::string_view v = source(r, fields);
    bool found = settle(r, v);
    const std::size_t most = found ? v.size() : room(r, v);
    if (used + most + 3 + kCopySlack > record.size()) {
      record.resize(std::max(used + most + 3 + kCopySlack, 2 * record.size()));
    }
    char* p = record.data() + used;
    if (!found) {
      {
        const std::size_t n = write(r, v, p + 1, host);
        if (n != kNotMade) [[likely]] {
          v = std::string_view(p + 1, n);
        } else {
          // A value the pattern does not show in place: the general path, then room for it.
          value_.clear();
          r.pattern->format(v, value_);
          v = value_;
          found = true;
          if (used + v.size() + 3 + kCopySlack > record.size()) {
            record.resize(std::max(used + v.size() + 3 + kCopySlack, 2 * record.size()));
          }
          p = record.data() + used;
        }
      }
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
  if (plain_rows_ != 0) {
    const std::size_t last = rows_.size() + plain_rows_;
    for (std::size_t k = rows_.size() + 1; k <= last; ++k) put(fields.text(k), k);
  }
  if (used == 0) return {Status::Error, std::string(kReformatNoField)};
  line = std::string_view(record.data(), used - 1);  // without the final comma
  return {};
}

}  // namespace textmill
