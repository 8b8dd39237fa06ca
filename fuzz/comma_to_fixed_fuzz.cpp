// Comma-delimited to fixed-width: for any layout and any source, the run writes the
// plain definition of every record up to the first failure and nothing of the record
// that fails. The records are split here by a plain reading of the record format, line
// joins included, independent of the program's splitter.

#include <cstdlib>
#include <string>

#include "fixed_conversions_fuzz.h"
#include "fixedwidth/comma_to_fixed.h"
#include "fuzz_files.h"

namespace {

// The fields of the record at lines[i], joining further lines for an open quoted field
// (i moves past them); false when the source ends inside a quoted field.
bool plain_split(const std::vector<std::string>& lines, std::size_t& i,
                 std::vector<std::string>& fields) {
  std::string rest = lines[i++];
  while (!rest.empty()) {
    if (rest[0] != '"') {
      const std::size_t comma = rest.find(',');
      fields.push_back(rest.substr(0, comma));
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      continue;
    }
    const std::string body = rest.substr(1);
    const std::size_t close = body.find("\",");
    if (close != std::string::npos) {
      fields.push_back(body.substr(0, close));
      rest = body.substr(close + 2);
    } else if (!body.empty() && body.back() == '"') {
      fields.push_back(body.substr(0, body.size() - 1));
      rest.clear();
    } else if (i < lines.size()) {
      rest = "\"" + body + "\r\n" + lines[i++];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const fuzz::Table t(input);
  std::vector<textmill::LayoutField> layout;
  for (std::size_t i = 0; i < t.fields; ++i) {
    layout.push_back({t.raw[i].a, fuzz::Table::flag(t.raw[i].c)});
  }
  const std::vector<std::string> lines = fuzz::plain_lines(input);
  std::string expected;
  textmill::LayoutEnd end = textmill::LayoutEnd::Done;
  std::uint64_t records = 0;
  for (std::size_t i = 0; i < lines.size();) {
    std::vector<std::string> fields;
    if (!plain_split(lines, i, fields)) {
      // The fields before the open one were handed over first.
      end = fields.size() > layout.size() ? textmill::LayoutEnd::TooManyFields
                                          : textmill::LayoutEnd::SourceEnded;
      break;
    }
    if (fields.size() > layout.size()) {
      end = textmill::LayoutEnd::TooManyFields;
      break;
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
      expected += fuzz::plain_justify(fields[f], layout[f].width, layout[f].flag, true);
    }
    expected += "\r\n";
    ++records;
  }
  fuzz::QuietHost host;
  textmill::CommaToFixedResult result;
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    result = textmill::run_comma_to_fixed(source, dest, layout, host);
  });
  if (written != expected || result.failure != end || result.run.records != records) std::abort();
  return 0;
}
