#pragma once
// The reformat run: every record of a comma-delimited source rewritten by the rows of a
// specification and appended to the output file (TEMP.TXT in the program directory for
// the window). The specification is copied once at the start (the snapshot) and
// compiled into a plan: field numbers, merge pieces, masks and patterns; it gives the
// same values and the same errors at the same record as reading the cells afresh for
// every record would.
//
// Questions, progress and messages go through a ReformatHost, so the window, the CLI
// and the tests drive the same run.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/run.h"
#include "reformat/spec_model.h"

namespace textmill {

inline constexpr std::string_view kAbortQuestion = "OK to abort the process?";
inline constexpr std::string_view kAbortTitle = "Stop";
inline constexpr std::string_view kTempFileName = "TEMP.TXT";
inline constexpr std::string_view kAppendTitle = "TEMP.TXT";

// The append question for a non-empty output file: its full name, then " is not
// empty.  OK to append?  To delete the file, choose Delete from the File menu."
[[nodiscard]] std::string append_question(std::string_view output_path);
// The completion message naming the output file.
[[nodiscard]] std::string completion_message(std::string_view output_path);
// The Numeric stop for the value v.
[[nodiscard]] std::string numeric_message(std::string_view value);

// What a reformat run needs from whoever shows it. Beyond RunHost: progress() is the
// per-record yield; stop_requested() is tested before every record; confirm_stop()
// asks kAbortQuestion (title kAbortTitle; Yes, No, Cancel).
class ReformatHost : public RunHost {
 public:
  // The append question (exclamation icon; Yes, No, Cancel, title kAppendTitle); true
  // (Yes) appends.
  [[nodiscard]] virtual bool confirm_append(std::string_view question) = 0;
  // Every fifth record written: the share of the source read, 0 to 1. The window's
  // progress bar shows from the first call on.
  virtual void show_progress(double fraction) = 0;
  // A message box. Mask errors and failures have the exclamation icon; the completion
  // message has none. Mask errors do not end the run.
  enum class Message { MaskError, Failure, Completed };
  virtual void message(Message kind, std::string_view text) = 0;
  // The abort was confirmed: the stop flag goes back to 0. (Nothing else clears it: a
  // run does not reset it when it starts.)
  virtual void clear_stop() = 0;
};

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

class Plan;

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
  // Slots for n fields made ahead, for add_reserved().
  void reserve(std::size_t n) {
    if (fields_.size() < n) fields_.resize(n);
  }
  // add() for a record with fewer fields than reserved and no line join yet (the texts
  // views into the line as it stands): the checks add() makes are known to pass.
  [[gnu::always_inline]] void add_reserved(std::string_view text, bool unquoted) {
    fields_[count_++] = {text, unquoted};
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

enum class ReformatEnd {
  Completed,    // the source was exhausted; the completion message was shown
  Aborted,      // the user confirmed the abort
  Abandoned,    // the window closed during the run
  Declined,     // No or Cancel to the append question: nothing written
  NumericStop,  // a Numeric field was not a number
  ErrorStop     // any other failure
};

struct ReformatResult {
  ReformatEnd end = ReformatEnd::Completed;
  std::uint64_t records = 0;
  std::string message;  // the last message shown (failure or completion)
};

struct ReformatJob {
  Snapshot snapshot;
  std::string source_path;
  std::string output_path;  // the window's: program directory + "TEMP.TXT"
  // Read block (tests make it tiny to cross block boundaries).
  std::size_t block = LineReader::kDefaultBlock;
  // How the source's lines end (the window asks when the ASCII file is opened).
  LineEnds line_ends = LineEnds::Crlf;
};

// The whole run: opens the source, asks before appending to a non-empty output, runs
// every record, closes both files and shows the closing message.
ReformatResult run_reformat(const ReformatJob& job, ReformatHost& host);

// The first record of a source, split as the run splits it, for a run whose rows are
// made from it (the command line's): the source is read once, this record included,
// so a pipe does as well as a file.
struct FirstRecord {
  SourceFields fields;       // every field of the record
  std::uint64_t line = 0;    // the source line it begins on; 0 when the source is empty
  std::size_t bytes = 0;     // the size of its first line
  bool blank = false;        // a blank line (no field count of its own to the run)
  bool open_at_end = false;  // a quoted field was still open at the end of the source
  bool done = false;         // given to the run already
};

// Reads and splits the first record of `source` (its line joins included). False when a
// read failed: source.error() says where and why.
[[nodiscard]] bool read_first_record(LineReader& source, FirstRecord& first);

// The run on a source the caller opened, whose first record `first` has been read
// already (may be null: nothing read yet). The caller has checked that the source is
// not the output file.
ReformatResult run_reformat(const Snapshot& snapshot, LineReader& source, FirstRecord* first,
                            const std::string& output_path, ReformatHost& host);

}  // namespace textmill
