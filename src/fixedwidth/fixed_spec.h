#pragma once
// The three kinds of fixed-width specification file. One field per non-blank line:
//
//   extraction     start,length[...N]        where a field lies, and whether it is a number
//   layout         width,flag                width and justification of an output field
//   restructuring  width,flag|start,length   both: output width and justification, and
//                                            where the field lies in the source record
//
// A blank line (empty or only spaces) defines no field but counts in the line numbers
// of the messages. Numbers are read as every number typed into the program is (see
// number_value) and then rounded to the nearest whole number, halves away from zero.
// The first error ends the reading with its message; the caller shows it and opens
// nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/checks.h"
#include "framework/line_reader.h"
#include "framework/texts.h"

namespace textmill {

// L: the field, then blanks up to the width; R: blanks, then the field; Z: "0"
// characters, then the field.
enum class Justify : char { Left = 'L', Right = 'R', Zeros = 'Z' };

struct ExtractionField {
  std::int64_t start = 1;  // 1-based position in the source record
  std::int64_t length = 1;
  bool numeric = false;  // written bare, without quotes
  bool operator==(const ExtractionField&) const = default;
};

struct LayoutField {
  std::int64_t width = 1;
  Justify flag = Justify::Left;
  bool operator==(const LayoutField&) const = default;
};

struct RestructureField {
  std::int64_t width = 1;
  Justify flag = Justify::Left;
  std::int64_t start = 1;
  std::int64_t length = 1;
  bool operator==(const RestructureField&) const = default;
};

// The table read from a file, or the message that ended the reading.
template <class Entry>
struct SpecTable {
  std::vector<Entry> fields;
  std::string error;  // empty: the table is good
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Output widths of a layout or restructuring table may not add up to more than this: a
// record is built whole in memory, and a width typed by mistake (a few zeros too many)
// must not ask for gigabytes.
inline constexpr std::int64_t kMaxRecordWidth = std::int64_t{1} << 24;

// Read the file `path` (its lines by the program's line rule). A file that cannot be
// opened or read gives kSpecNotValid.
[[nodiscard]] SpecTable<ExtractionField> read_extraction_spec(const std::string& path);
[[nodiscard]] SpecTable<LayoutField> read_layout_spec(const std::string& path);
[[nodiscard]] SpecTable<RestructureField> read_restructure_spec(const std::string& path);

// The same from lines already in hand (tests, fuzzing).
[[nodiscard]] SpecTable<ExtractionField> parse_extraction_spec(LineSource& lines);
[[nodiscard]] SpecTable<LayoutField> parse_layout_spec(LineSource& lines);
[[nodiscard]] SpecTable<RestructureField> parse_restructure_spec(LineSource& lines);

// The lines of `text`: a line ends at CR or CR LF, a lone LF is part of the line, the
// last line needs no terminator.
[[nodiscard]] std::vector<std::string> text_lines(std::string_view text);

// The checks of the three fixed-width windows, before the specification is read: when
// both names are given, two files; then the append question. Empty names are left to
// the opens.
struct FixedOptions : FileOptions {
  std::string spec;  // read after these checks
};
[[nodiscard]] std::optional<Refusal> check(const FixedOptions& o);

}  // namespace textmill
