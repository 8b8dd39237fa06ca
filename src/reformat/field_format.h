#pragma once
// The field format operations of a reformat specification row: the format entries and
// what each does to a value, the merge of [n] field references in a Text cell, the
// character mask, and the answer rules of the three entry prompts.
//
// Letter case is changed for A-Z and a-z only; every other byte stays as it is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/texts.h"

namespace textmill {

// What a Format cell asks for. Names are compared exactly, letter case included,
// except the "MASK=" prefix.
enum class FormatKind {
  None,  // empty cell
  UpperCase,
  LowerCase,
  ProperCase,
  LeftTrim,
  RightTrim,
  AllTrim,
  Numeric,
  Alpha,
  Blank,
  Truncate,
  Decimalize,
  Mask,
  Pattern  // any other text: general formatting
};

[[nodiscard]] FormatKind format_kind(std::string_view cell);

// The built-in entries of the format list, in list order, ending with the empty entry.
[[nodiscard]] const std::vector<std::string>& builtin_formats();
// The whole format list: the built-in entries, then every line of `Formats.txt` in
// `program_dir` (a missing or unreadable file adds nothing).
[[nodiscard]] std::vector<std::string> format_list(const std::string& program_dir);

void upper_case(std::string& value);
void lower_case(std::string& value);
// Lower case, then a capital at the start and after every character below code 48
// (control characters, space and ! " # $ % & ' ( ) * + , - . /).
void proper_case(std::string& value);
// The same, `value` written at `out` (room for value.size() bytes), for a caller that
// writes a record through a pointer.
void upper_case_to(std::string_view value, char* out);
void lower_case_to(std::string_view value, char* out);
void proper_case_to(std::string_view value, char* out);
// Only the space character counts as a blank for the trims. Inline: a run trims fields
// of every record.
[[nodiscard]] inline std::string_view left_trim(std::string_view value) {
  std::size_t first = 0;
  while (first < value.size() && value[first] == ' ') ++first;
  return first == value.size() ? std::string_view() : value.substr(first);
}
[[nodiscard]] inline std::string_view right_trim(std::string_view value) {
  std::size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  return end == 0 ? std::string_view() : value.substr(0, end);
}
// Trims both ends and reduces every inner run of spaces to one space (byte by byte, the
// plain definition).
[[nodiscard]] std::string squeeze(std::string_view value);
// The same at `out` (room for value.size() bytes, not overlapping it); returns the
// length written.
std::size_t squeeze_to(std::string_view value, char* out);

// Optional blanks, an optional sign, digits with at most one decimal point, an
// optional exponent, optional blanks. The empty text is no number.
[[nodiscard]] bool reads_as_number(std::string_view text);
// The number a text begins with, by the number value rule (blanks, tabs and line
// feeds ignored, read as far as it goes); nothing when no digit is read.
[[nodiscard]] std::optional<double> leading_number(std::string_view text);
// `x` rounded to a whole number, a half going to the even neighbour, clamped to
// [-2^53, 2^53].
[[nodiscard]] std::int64_t round_half_even(double x);

// The length of a Truncate entry (the characters from the tenth on, read as a number
// and rounded half to even); nothing when they are empty, not a number, or negative.
[[nodiscard]] std::optional<std::size_t> truncate_length(std::string_view cell);
// A positive leading number divided by 100, in the shortest form with up to 15
// significant digits; any other value is left as it was.
void decimalize(std::string& value);
// `x` in the shortest general form with up to 15 significant digits, no trailing
// zeros, an exponent for very large or very small values ("1E-05", "1E+15").
[[nodiscard]] std::string general_number(double x);

// A character mask, compiled from its Format cell.
struct Mask {
  struct Piece {
    std::string literal;        // copied text (when position == 0)
    std::int64_t position = 0;  // 1-based character of the value
  };
  std::vector<Piece> pieces;
  // A position below 1 or above 32767: every value gives the mask error.
  bool bad = false;
  // The most characters a value can give: the literals and one per place.
  std::size_t width = 0;
  // The result for a value that reaches every place: `shape` (width bytes, then 16 zero
  // bytes) with the literals where they stand, then each place's byte of the value put
  // in at its index.
  std::string shape;
  struct Place {
    std::uint32_t at;     // index in the result
    std::uint32_t value;  // index in the value, from 0
  };
  std::vector<Place> places;
  std::size_t reach = 0;  // the highest place
  // The same result in 16-byte copies left to right, for a caller that may copy so (a
  // result of up to 16 bytes, a value with 16 readable bytes after it): for each run of
  // places that take consecutive bytes of the value, the literals before it from
  // `shape`, then the run from the value; then the literals after the last run. Each
  // copy puts its bytes in place, and the copies after it overwrite what it spilled.
  struct Run {
    std::uint32_t literal_at;  // where the literals before the run begin
    std::uint32_t at;          // where the run begins in the result
    std::uint32_t from;        // where it begins in the value
  };
  std::vector<Run> runs;
  std::uint32_t tail_at = 0;  // where the literals after the last run begin
};
[[nodiscard]] Mask compile_mask(std::string_view cell);
// Appends the mask's result for `value` to `out`; false (nothing appended) for a bad
// mask, whose message is mask_error_text(value).
bool apply_mask(const Mask& mask, std::string_view value, std::string& out);
// The same at `out` (room for mask.width bytes); returns the length written, 0 for a
// bad mask.
std::size_t apply_mask_to(const Mask& mask, std::string_view value, char* out);
[[nodiscard]] std::string mask_error_text(std::string_view value);

// A Text cell split into its literal pieces and [n] references. A "[" without a "]"
// after it is a reference on its own and the text after it stays. Brackets that come
// in with an inserted value are never expanded.
struct Merge {
  struct Piece {
    std::string literal;  // when !is_field
    bool is_field = false;
    double field = 0;  // the number read after the "["
  };
  std::vector<Piece> pieces;
};
[[nodiscard]] Merge compile_merge(std::string_view text);
// A reference's field number rounded to a whole number; nothing for numbers outside
// 1..capacity.
[[nodiscard]] std::optional<std::size_t> field_number(double n, std::size_t capacity);

// What an answer to an entry prompt of the editor (texts in framework/texts.h) puts
// into the cell. `answer` is empty when the prompt was cancelled.
// Customize: a non-empty answer trimmed of spaces, else the previous content.
[[nodiscard]] std::string customize_answer(const std::optional<std::string>& answer,
                                           std::string_view previous);
// Truncate: "Truncate=" and the trimmed answer when its leading number is above 0,
// else the previous content.
[[nodiscard]] std::string truncate_answer(const std::optional<std::string>& answer,
                                          std::string_view previous);
// Text: an answer of spaces only is refused (the cell keeps `current` and the message
// kSpacesNotAllowed is shown); any other answer is the cell as typed; cancel empties.
struct TextAnswer {
  bool refused = false;
  std::string cell;
};
[[nodiscard]] TextAnswer text_answer(const std::optional<std::string>& answer,
                                     std::string_view current);

}  // namespace textmill
