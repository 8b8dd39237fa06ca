#pragma once
// The reformat specification: the rows of the editor's grid, how they are built from a
// sample record, the row commands, the spec file (.asc) and the document state that
// decides when to ask about unsaved changes. The grid of the editor window is a view
// of a SpecModel; nothing here knows about widgets.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/line_reader.h"
#include "framework/texts.h"

namespace textmill {

// Spare rows after the sample fields: n sample fields give n + kSpareRows data rows.
inline constexpr std::size_t kSpareRows = 19;

// The three cells a spec file stores.
struct SpecCells {
  std::string lineup;  // "Destination Lineup": field number, two spaces, a label
  std::string text;    // constant text, maybe with [n] references
  std::string format;  // a format entry
  [[nodiscard]] bool empty() const { return lineup.empty() && text.empty() && format.empty(); }
  bool operator==(const SpecCells&) const = default;
};

// One data row of the grid.
struct SpecRow {
  std::string label;   // the source field number k for a row built from the sample
  std::string sample;  // the sample value of field k ("Source")
  SpecCells cells;
  bool operator==(const SpecRow&) const = default;
};

class SpecModel {
 public:
  // Before any source file: one empty data row.
  SpecModel() : rows_(1) {}
  // A grid of `data_rows` empty rows.
  explicit SpecModel(std::size_t data_rows) : rows_(data_rows) {}

  // Rebuilds every row from the sample record (the first line of the source), split
  // as a comma-delimited record; `joins` continues a quoted field (may be null). Row k
  // gets label k, sample value s and lineup "k  s"; 19 empty spare rows follow, so an
  // empty record gives 19 rows. Returns the sample fields.
  std::vector<std::string> build_from_sample(std::string_view record, LineSource* joins);

  // Data rows R (numbered 1..R).
  [[nodiscard]] std::size_t row_count() const { return rows_.size(); }
  // Row r, 1-based.
  [[nodiscard]] SpecRow& row(std::size_t r) { return rows_.at(r - 1); }
  [[nodiscard]] const SpecRow& row(std::size_t r) const { return rows_.at(r - 1); }
  // The sample field count n, as the run derives it from the rows: R - 19 (0 when the
  // grid has fewer rows, as before any source file).
  [[nodiscard]] std::size_t sample_fields() const {
    return rows_.size() > kSpareRows ? rows_.size() - kSpareRows : 0;
  }

  // New and Clear Screen: every specification cell emptied; labels and samples stay.
  void clear_cells();
  // Insert Item on row r: the cells of rows r..R-1 move down one row (the last row's
  // entries are lost) and row r is emptied.
  void insert_item(std::size_t r);
  // Remove Item on row r: the cells of rows r+1..R move up one row and the last row is
  // emptied.
  void remove_item(std::size_t r);

  // The spec file's text: one line per data row, "lineup TAB text TAB format CR LF".
  [[nodiscard]] std::string file_text() const;
  // Open: line i replaces the cells of row i (TAB-separated parts; a missing part
  // leaves its cell empty, parts after the third are ignored, nothing is validated).
  // Stops at the last data row without reading further; rows after the last line keep
  // what they held. Returns the number of rows replaced.
  std::size_t load_lines(LineSource& lines);

 private:
  std::vector<SpecRow> rows_;
};

// The cells of one spec file line: TAB-separated parts, a missing part an empty cell,
// parts after the third ignored.
[[nodiscard]] SpecCells spec_cells_of(std::string_view line);

// The entries of the source-field list for the sample fields: "(none)", then "k  " and
// the first 12 characters of each sample value.
[[nodiscard]] std::vector<std::string> source_field_list(const std::vector<std::string>& sample);

// Reads the spec file `path` into `model` as Open does. False when the file cannot be
// opened or a read fails (rows already replaced stay replaced); `error` says why.
[[nodiscard]] bool read_spec_file(const std::string& path, SpecModel& model,
                                  std::string* error = nullptr);
// Writes `model` to `path` in one piece, replacing what the file held. False on
// failure; `error` says why.
[[nodiscard]] bool write_spec_file(const std::string& path, const SpecModel& model,
                                   std::string* error = nullptr);

// Save As naming: ".asc" is appended unless the fourth character from the end is "."
// (spec -> spec.asc, my.spec -> my.spec.asc, spec.txt stays).
[[nodiscard]] std::string save_as_name(std::string_view chosen);

inline constexpr std::string_view kSpecFileFilter = "ASCII Spec Files(*.asc)|*.asc";

// Who asks the save-changes question; each has its own buttons, title and follow-up.
enum class Asker { New, Open, OpenAscii, CloseMenu, WindowClosing };
// Answers to the question.
enum class Answer { Yes, No, Cancel };

// The editor's document state: current spec file name, changed flag, Save enabled.
class SpecDocument {
 public:
  // What the asker does after the question (or when no question was needed).
  enum class Save { None, Save, SaveAs };
  enum class Then {
    GoOn,        // the asking command carries on
    End,         // the asking command ends, nothing changed
    Stay,        // Close menu after saving: the window stays open
    EndProgram,  // the whole program ends
    CloseWindow  // the window closes, the program goes on
  };
  struct Step {
    Save save = Save::None;
    Then then = Then::GoOn;
    bool operator==(const Step&) const = default;
  };

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] bool changed() const { return changed_; }
  [[nodiscard]] bool save_enabled() const { return save_enabled_; }

  // True when `asker` must ask the save-changes question first.
  [[nodiscard]] bool must_ask() const { return changed_; }
  // The question's buttons (Yes/No/Cancel, or Yes/No for closing) and title (empty:
  // the program's title).
  [[nodiscard]] static bool has_cancel(Asker asker);
  [[nodiscard]] static std::string_view title(Asker asker);
  // What follows the answer; without a question (changed flag 0) pass nullopt-like
  // `asked = false`.
  [[nodiscard]] Step after(Asker asker, bool asked, Answer answer = Answer::No) const;

  // A pick-list entry was put into a cell.
  void picked() { changed_ = true; }
  // New went ahead: no name, flag 0, Save disabled.
  void new_done() {
    name_.clear();
    changed_ = false;
    save_enabled_ = false;
  }
  // Open went past its question (the flag is 0 even when the dialog is then cancelled).
  void open_started() { changed_ = false; }
  // Open read the file `path`.
  void open_done(std::string path) {
    name_ = std::move(path);
    save_enabled_ = true;
  }
  // Open ASCII file went past its question.
  void ascii_opened() { changed_ = false; }
  // Save wrote (or tried to write) the current name.
  void saved() { changed_ = false; }
  // Save As: the name chosen (after save_as_name) becomes current.
  void save_as_named(std::string path) { name_ = std::move(path); }
  // Save As: the overwrite question was declined.
  void overwrite_declined() { name_.clear(); }
  // Save As wrote the file.
  void saved_as() {
    changed_ = false;
    save_enabled_ = true;
  }

 private:
  std::string name_;
  bool changed_ = false;
  bool save_enabled_ = false;
};

}  // namespace textmill
