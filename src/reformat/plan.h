#pragma once
// The plan of a reformat run: the rows of a specification copied once at the start (the
// snapshot) and compiled into field numbers, merge pieces, masks and patterns; it gives
// the same values and the same errors at the same record as reading the cells afresh for
// every record would. Built once, used for every record of a run.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/reformat_host.h"
#include "reformat/spec_model.h"

namespace textmill {

// Rows 1..L of the specification, copied at the start of a run. The rows at the end
// that still hold what a sample record put there (lineup "k  sample", nothing else)
// are only counted: a record of a million fields needs no million rows of cells.
struct Snapshot {
  std::vector<SpecCells> rows;  // rows[k - 1] is row k, for k up to rows.size()
  // Rows rows.size() + 1 .. L: each takes its own source field as it stands.
  std::size_t plain_rows = 0;
  [[nodiscard]] std::size_t last_row() const { return rows.size() + plain_rows; }
  // Capacity of the source field list: L + 1.
  [[nodiscard]] std::size_t capacity() const { return last_row() + 1; }
  // The cells of row k (1 <= k <= L); a counted row's as "k  ".
  [[nodiscard]] SpecCells cells(std::size_t k) const {
    return k <= rows.size() ? rows[k - 1] : SpecCells{std::to_string(k) + "  ", "", ""};
  }
};

// L is the last row with a Destination Lineup or Text entry, raised to the sample
// field count; rows after it are left out, even when they hold a Format entry.
[[nodiscard]] Snapshot take_snapshot(const SpecModel& model);

// The snapshot the window takes after building its rows from a sample record of
// `sample_fields` fields and opening the spec file `spec_path` into them, made without
// the rows themselves. False when the spec file cannot be read; `error` says why.
[[nodiscard]] bool snapshot_from_spec_file(const std::string& spec_path, std::size_t sample_fields,
                                           Snapshot& snapshot, std::string* error);

// One source record, split: up to capacity fields, each with its unquoted mark. The
// texts are views into the line they came from. A line join moves the splitter's text
// and overwrites the reader's line, so keep() copies the fields before the join reads
// on, and every field added after the first join is copied as it comes.
class SourceFields {
 public:
  void clear() {
    count_ = 0;
    if (owning_) {
      kept_.clear();
      owning_ = false;
    }
  }
  // Inlined always: it runs for every field of every record.
  [[gnu::always_inline]] void add(std::string_view text, bool unquoted) {
    if (owning_) [[unlikely]]
      text = kept(text);
    // The slots stay from record to record: a record only fills them in.
    if (count_ == fields_.size()) [[unlikely]]
      fields_.resize(2 * count_ + 16);
    fields_[count_++] = {text, unquoted};
  }
  // Slots for n fields made ahead, for free_slots().
  void reserve(std::size_t n) {
    if (fields_.size() < n) fields_.resize(n);
  }
  // Copies every field's text into storage of its own, and every later one as it comes.
  void keep();
  // Every text added is followed by at least 16 readable bytes (the fields of a
  // LineReader's line, whose copies keep() pads alike), so values may be copied 16
  // bytes at a time. Off unless set: texts from elsewhere have no such room.
  void set_slack(bool slack) { slack_ = slack; }
  struct Ref {
    std::string_view text;
    bool unquoted;
  };
  // For a record with no more fields than reserved and no line join yet (the texts views
  // into the line as it stands): its fields written straight into the slots, then
  // counted at once. The writer keeps its own count and place in registers, where
  // add()'s are stores that any text written could alias, as far as the compiler knows.
  [[nodiscard]] Ref* free_slots() { return fields_.data() + count_; }
  void filled(std::size_t n) { count_ += n; }
  // The fields as they stand. A loop that writes bytes while it reads the fields keeps
  // a view's count and place in registers, where the object's own could be changed by
  // any byte written, as far as the compiler knows, and be read again every time.
  struct View {
    const Ref* refs;
    std::size_t count;
    bool slack;  // see set_slack
    // Field n (1-based); the empty text beyond the fields of the record. (n - 1 < count
    // is 1 <= n <= count in one compare: n = 0 wraps round.)
    [[nodiscard]] std::string_view text(std::size_t n) const {
      return n - 1 < count ? refs[n - 1].text : std::string_view();
    }
    [[nodiscard]] bool unquoted(std::size_t n) const {
      return n - 1 < count && refs[n - 1].unquoted;
    }
  };
  [[nodiscard]] View view() const { return {fields_.data(), count_, slack_}; }

  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] std::string_view text(std::size_t n) const { return view().text(n); }
  [[nodiscard]] bool unquoted(std::size_t n) const { return view().unquoted(n); }

 private:
  // `text` copied into kept_; the copy.
  std::string_view kept(std::string_view text);

  std::vector<Ref> fields_;  // the first count_ are the record's
  std::size_t count_ = 0;
  std::deque<std::string> kept_;  // its strings stay where they are as it grows
  bool owning_ = false;
  bool slack_ = false;
};

// The plan of a snapshot: built once, used for every record. It keeps its scratch
// buffers, so one plan serves one run at a time.
class Plan {
 public:
  explicit Plan(const Snapshot& snapshot);
  ~Plan();
  Plan(Plan&&) noexcept;
  Plan& operator=(Plan&&) noexcept;

  [[nodiscard]] std::size_t capacity() const { return capacity_; }

  // Room for an output record of `bytes` made ahead: a huge record's buffer then grows
  // once, to its size, rather than by doubling (when old and new copies are held at
  // once). Records that need more still grow it.
  void reserve_record(std::size_t bytes) const {
    if (record_.size() < bytes) record_.resize(bytes);
  }

  enum class Status { Ok, NumericStop, Error };

  // The outcome of building one output record.
  struct Built {
    Status status = Status::Ok;
    std::string message;  // for NumericStop and Error (without the source line)
  };
  // Builds the output record of `fields` into `record` (without CR LF). Mask errors are
  // told to `host` (may be null) as they happen.
  Built build(const SourceFields& fields, std::string& record, ReformatHost* host) const;
  // The same, the record left in the plan's own buffer (valid until the next build).
  Built build(const SourceFields& fields, std::string_view& record, ReformatHost* host) const;

  // The value of row k alone (1-based), for the editor and tests: status Ok with
  // `value`, or the error that would stop the run.
  Built field_value(std::size_t k, const SourceFields& fields, std::string& value,
                    ReformatHost* host) const;

 private:
  struct Row;
  // The value of `r` (a view into the record, the row or the scratch strings); sets
  // `status` to Error when the row stops the run.
  std::string_view value(const Row& r, const SourceFields& fields, ReformatHost* host) const;
  // The text a row's format works on: its source field, its text or its merge.
  std::string_view source(const Row& r, SourceFields::View fields) const;
  std::string_view merge(const Row& r, SourceFields::View fields) const;
  // The value of `r` from its source text `v` when the format keeps or cuts the text or
  // makes it elsewhere (then `v` is set to it); false when write() makes it.
  bool settle(const Row& r, std::string_view& v) const;
  // What write() needs at most, and the value written at `out`; its length.
  static std::size_t room(const Row& r, std::string_view v);
  static std::size_t write(const Row& r, std::string_view v, char* out, ReformatHost* host);

  std::vector<Row> rows_;
  std::size_t plain_rows_ = 0;  // rows after rows_ that take their own field as it stands
  std::size_t capacity_ = 0;
  // Reused from record to record, so a run allocates only while its longest values grow.
  mutable std::string merged_;
  mutable std::string value_;
  mutable std::string record_;
};

}  // namespace textmill
