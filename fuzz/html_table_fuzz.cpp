// HTML table rows: any record with any continuation lines (separated by CR) gives one
// row of the three-line form, with one cell per field of the record. A file without
// double quotes has no line joins: every line is one row, its cells the line split at
// commas (a last empty piece is no field).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "delimited/html_table.h"
#include "framework/record.h"
#include "fuzz_files.h"

namespace {

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

std::string plain_row(std::string_view line) {
  std::string row = "<TR>\r\n\t";
  while (!line.empty()) {
    const std::size_t comma = line.find(',');
    row += "<TD>";
    row += line.substr(0, comma);
    row += "</TD>";
    line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
  }
  return row + "\r\n</TR>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // One record and its continuation lines.
  std::vector<std::string> parts = fuzz::plain_lines(input);
  if (parts.empty()) parts.emplace_back();
  const std::string record = parts.front();
  const bool markup = input.find('<') != std::string_view::npos;
  {
    textmill::MemoryLines more(std::vector<std::string>(parts.begin() + 1, parts.end()));
    std::string row;
    textmill::html_row(record, &more, row);
    textmill::MemoryLines again(std::vector<std::string>(parts.begin() + 1, parts.end()));
    textmill::FieldSplitter fields(record, &again);
    textmill::Field field;
    std::size_t n = 0;
    // The row from the plain splitter's fields: the vector scan must give the same.
    std::string expected = "<TR>\r\n\t";
    while (fields.next(field)) {
      ++n;
      expected += "<TD>";
      expected += field.text;
      expected += "</TD>";
    }
    expected += "\r\n</TR>";
    if (row != expected) std::abort();
    if (!markup && count(row, "<TD>") != n) std::abort();
  }

  // The whole file.
  fuzz::QuietHost host;
  textmill::HtmlTable method;
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_lines(source, dest, method, host);
  });
  if (input.find('"') == std::string_view::npos) {
    std::string expected;
    for (const std::string& line : fuzz::plain_lines(input)) expected += plain_row(line) + "\r\n";
    if (written != expected) std::abort();
  }
  return 0;
}
