/*
 * Keeps the rows of a specification and moves them between a sample record, the grid and a spec
 * file. A row's cells are written one line per row, split by tabs and ended by CR LF, and read
 * back by spec_cells_of. SpecDocument turns the answer to the save question into a save choice and
 * a next step.
 */
#include "reformat/spec_model.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "framework/file_status.h"
#include "framework/record.h"

namespace textmill {

// Row k gets label k, the sample value and the lineup "k  value" (record "a,b" gives "1  a" and "2
// b"), then kSpareRows empty rows; `joins` lets a quoted field go on over later lines.
std::vector<std::string> SpecModel::build_from_sample(std::string_view record, LineSource* joins) {
  std::vector<std::string> sample;
  FieldSplitter splitter(record, joins);
  Field field;
  while (splitter.next(field)) sample.emplace_back(field.text);
  rows_.clear();
  rows_.reserve(sample.size() + kSpareRows);
  for (std::size_t k = 0; k < sample.size(); ++k) {
    SpecRow row;
    row.label = std::to_string(k + 1);
    row.sample = sample[k];
    row.cells.lineup = row.label + "  " + sample[k];
    rows_.push_back(std::move(row));
  }
  rows_.resize(sample.size() + kSpareRows);
  return sample;
}

void SpecModel::clear_cells() {
  for (SpecRow& r : rows_) r.cells = {};
}

void SpecModel::insert_item(std::size_t r) {
  if (r < 1 || r > rows_.size()) return;
  // Cells shift down one row from r and the last row's cells are dropped; labels and samples stay.
  // With 5 rows and r = 2, rows 2 to 4 move to 3 to 5 and row 2 is cleared.
  for (std::size_t i = rows_.size(); i > r; --i) rows_[i - 1].cells = rows_[i - 2].cells;
  rows_[r - 1].cells = {};
}

void SpecModel::remove_item(std::size_t r) {
  if (r < 1 || r > rows_.size()) return;
  // Cells shift up one row over row r, and the last row is left empty.
  for (std::size_t i = r; i < rows_.size(); ++i) rows_[i - 1].cells = rows_[i].cells;
  rows_.back().cells = {};
}

std::string SpecModel::file_text() const {
  // A spec file's LF ends a line, so an LF in a cell (a sample value with one) is written
  // as a blank: the file reads back as the same rows.
  const auto cell = [](std::string& text, const std::string& value) {
    const std::size_t at = text.size();
    text += value;
    // Only the part just appended is scanned, so earlier cells are not walked again.
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '\n', ' ');
  };
  std::string text;
  for (const SpecRow& r : rows_) {
    cell(text, r.cells.lineup);
    text += '\t';
    cell(text, r.cells.text);
    text += '\t';
    cell(text, r.cells.format);
    text += "\r\n";
  }
  return text;
}

std::size_t SpecModel::load_lines(LineSource& lines) {
  std::size_t i = 0;
  std::string_view line;
  // The row count is checked first: a file longer than the grid is not read on.
  while (i < rows_.size() && lines.read_line(line)) rows_[i++].cells = spec_cells_of(line);
  return i;
}

SpecCells spec_cells_of(std::string_view line) {
  SpecCells cells;
  std::string* part[] = {&cells.lineup, &cells.text, &cells.format};
  for (std::string* p : part) {
    // The first tab ends the lineup and the second the text; the format ends at a third tab, and
    // text after it is dropped. A line with fewer tabs leaves the later cells empty.
    const std::size_t tab = line.find('\t');
    p->assign(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return cells;
}

std::vector<std::string> source_field_list(const std::vector<std::string>& sample) {
  // "(none)" comes first, so entry k of the list is field k; each sample is cut to 12 characters.
  std::vector<std::string> list{"(none)"};
  for (std::size_t k = 0; k < sample.size(); ++k) {
    list.push_back(std::to_string(k + 1) + "  " + sample[k].substr(0, 12));
  }
  return list;
}

bool read_spec_file(const std::string& path, SpecModel& model, std::string* error) {
  LineReader reader;
  reader.set_line_ends(LineEnds::Lf);  // written by any editor: CR LF, CR or LF
  if (!reader.open(path)) {
    if (error != nullptr) *error = reader.error() ? reader.error()->description() : "";
    return false;
  }
  reader.set_max_line(kSpecLineLimit);  // a spec line is short: /dev/zero is no spec
  model.load_lines(reader);
  const bool ok = !reader.error();
  if (!ok && error != nullptr) *error = reader.error()->description();
  reader.close();
  return ok;
}

bool write_spec_file(const std::string& path, const SpecModel& model, std::string* error) {
  const std::string text = model.file_text();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    if (error != nullptr) *error = system_description(errno);
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Kept before fclose, which may change errno: a failed write reports its own cause, otherwise
  // the close's.
  const int code = errno;
  const bool closed = std::fclose(f) == 0;
  if (!(wrote && closed)) {
    if (error != nullptr) *error = system_description(wrote ? errno : code);
    return false;
  }
  return true;
}

std::string save_as_name(std::string_view chosen) {
  std::string name(chosen);
  // Any name whose fourth character from the end is a dot keeps its extension: "spec.txt" stays,
  // while "spec" and "a.b" get ".asc".
  if (name.size() < 4 || name[name.size() - 4] != '.') name += ".asc";
  return name;
}

bool SpecDocument::has_cancel(Asker asker) {
  return asker != Asker::CloseMenu && asker != Asker::WindowClosing;
}

std::string_view SpecDocument::title(Asker asker) {
  return asker == Asker::New ? "New" : "";
}

SpecDocument::Step SpecDocument::after(Asker asker, bool asked, Answer answer) const {
  // A document with no name yet is saved through Save As.
  const Save save = name_.empty() ? Save::SaveAs : Save::Save;
  switch (asker) {
    case Asker::New:
    case Asker::Open:
    case Asker::OpenAscii:
      // Not asked, or No, goes on without saving; Cancel ends the action.
      if (!asked || answer == Answer::No) return {Save::None, Then::GoOn};
      if (answer == Answer::Cancel) return {Save::None, Then::End};
      return {save, Then::GoOn};
    case Asker::CloseMenu:
      // Yes saves and stays; any other answer ends the program.
      if (asked && answer == Answer::Yes) return {save, Then::Stay};
      return {Save::None, Then::EndProgram};
    case Asker::WindowClosing:
      if (!asked) return {Save::None, Then::EndProgram};
      if (answer == Answer::Yes) return {save, Then::EndProgram};
      // No or Cancel after the question closes the window without saving.
      return {Save::None, Then::CloseWindow};
  }
  // Reached only for an asker value outside the listed ones.
  return {};
}

}  // namespace textmill
