#pragma once
// Every text the reformat engine shows or reports, in one block: the questions and
// titles of a run, its closing messages, and the reasons a specification or a record
// stops it. The texts in quotes are the program's own; keep them byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textmill {

// ---- Reformat texts ---------------------------------------------------------------

inline constexpr std::string_view kAbortQuestion = "OK to abort the process?";
inline constexpr std::string_view kAbortTitle = "Stop";
inline constexpr std::string_view kTempFileName = "TEMP.TXT";
inline constexpr std::string_view kAppendTitle = "TEMP.TXT";

inline constexpr std::string_view kReformatAppendQuestionTail =
    " is not empty.  OK to append?  To delete the file, choose Delete from the File menu.";
inline constexpr std::string_view kReformatCompletedHead = "The converted file has been saved in ";
inline constexpr std::string_view kReformatCompletedTail = ".  You can view it from the File menu.";
inline constexpr std::string_view kReformatNumericHead =
    "Non-numeric field in numeric designated field (";

// Why a specification row cannot be used (after "specification row K: ").
inline constexpr std::string_view kReformatRowHead = "specification row ";
inline constexpr std::string_view kReformatLineupEntry = "the Destination Lineup entry ";
inline constexpr std::string_view kReformatLineupNoSpace = " has no space after its field number";
inline constexpr std::string_view kReformatLineupNoNumber = " does not begin with a field number";
inline constexpr std::string_view kReformatNamesField = " names field ";
inline constexpr std::string_view kReformatTextEntry = "the Text entry ";
inline constexpr std::string_view kReformatRefersToField = " refers to field ";
inline constexpr std::string_view kReformatFormatEntry = "the Format entry ";
inline constexpr std::string_view kReformatTruncateNoNumber =
    " gives no number of characters (Truncate= and a number of 0 or more)";
inline constexpr std::string_view kReformatOutsideRange = "outside 1 to ";
inline constexpr std::string_view kReformatNoField = "no row of the specification gives a field";

// The run's failures.
inline constexpr std::string_view kReformatCannotOpenSource = "Cannot open the source file ";
inline constexpr std::string_view kReformatSourceIsOutputHead = "The source file ";
inline constexpr std::string_view kReformatSourceIsOutputTail =
    " is the output file; the run would read its own records without end. Copy it to another "
    "name first.";
inline constexpr std::string_view kReformatCannotOpen = "Cannot open ";
inline constexpr std::string_view kReformatErrorAtLine = "Error at source line ";
inline constexpr std::string_view kReformatTooManyHead = ": the record has more than ";
inline constexpr std::string_view kReformatTooManyMiddle =
    " fields, the most this specification takes (one more than its ";
inline constexpr std::string_view kReformatTooManyTail = " rows).";
inline constexpr std::string_view kReformatOpenAtEnd =
    ": a quoted field is still open at the end of the file.";

// The append question for a non-empty output file: its full name, then the tail.
[[nodiscard]] inline std::string append_question(std::string_view output_path) {
  return std::string(output_path).append(kReformatAppendQuestionTail);
}
// The completion message naming the output file.
[[nodiscard]] inline std::string completion_message(std::string_view output_path) {
  return std::string(kReformatCompletedHead).append(output_path).append(kReformatCompletedTail);
}
// The Numeric stop for the value v.
[[nodiscard]] inline std::string numeric_message(std::string_view value) {
  return std::string(kReformatNumericHead).append(value).append(")");
}
// A cell as the row errors show it: in double quotes.
[[nodiscard]] inline std::string reformat_quoted(std::string_view cell) {
  std::string out;
  out.reserve(cell.size() + 2);
  return out.append("\"").append(cell).append("\"");
}
// "outside 1 to N", N the number of fields the specification takes.
[[nodiscard]] inline std::string reformat_range(std::size_t capacity) {
  return std::string(kReformatOutsideRange) + std::to_string(capacity);
}
// "Error at source line N".
[[nodiscard]] inline std::string reformat_error_at(std::uint64_t line) {
  return std::string(kReformatErrorAtLine) + std::to_string(line);
}

// ---- end of the reformat texts ------------------------------------------------------

}  // namespace textmill
