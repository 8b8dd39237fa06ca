#pragma once
// Every text the program says to its user: message boxes, their titles and questions,
// the notes after a run and the runs' own messages. The windows and textmill-cli both
// take them from here. Window captions, menu items, labels and tips stay with the
// windows that lay them out; textmill-cli's usage and progress lines stay in the CLI.
//
// The spellings, capitals and spaces are the program's own ("Destionation", two blanks
// after a full stop, a trailing blank, "?.") and must stay exactly as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textmill {

// --- Checks of the file names before a run.
inline constexpr std::string_view kNoSourceName = "Please specify the source file.";
inline constexpr std::string_view kNoDestName = "Please specify the destination file.";
inline constexpr std::string_view kNoFileNames = "Please specify Source and Destination files.";
inline constexpr std::string_view kNoUtilitySource = "Please specify Source File.";
inline constexpr std::string_view kNoUtilityDest = "Please specify Destination File.";
inline constexpr std::string_view kSameNames =
    "Destination and Source files must have different names.";
inline constexpr std::string_view kUseDifferentName =
    "Please use different name for destination file.";
inline constexpr std::string_view kDestNotNew =
    "Destination File is NOT empty.  Please delete destination file first.";
inline constexpr std::string_view kAppendQuestion =
    "Destionation file is not empty.  OK to append to the file?";
// The vertical listing's question: the destination's name, then this.
inline constexpr std::string_view kNotEmptyAppend = " is not empty.  OK to append? ";

// --- Opening the files.
inline constexpr std::string_view kInvalidSource = "Invalid Source File.";
inline constexpr std::string_view kInvalidDest = "Invalid Destination File.";
// Combine records and comma-to-fixed say it without the full stop.
inline constexpr std::string_view kInvalidSourceBare = "Invalid Source File";
inline constexpr std::string_view kInvalidDestBare = "Invalid Destination File";
inline constexpr std::string_view kLineFeedQuestion =
    "The source file's lines end with a line feed only.  Read each line feed as the end of "
    "a line?";

// --- During and after a run.
inline constexpr std::string_view kStopQuestion = "Are you sure you want to abort?";
inline constexpr std::string_view kStopTitle = "Stop";
// Told after the failure of a run that went on past failed writes.
inline constexpr std::string_view kRecordsMissingNote =
    "Some records could not be written and are missing from the destination file.";
// A quoted field that the end of the source left open.
[[nodiscard]] inline std::string open_field_message(std::uint64_t line) {
  return "The quoted field opened on source line " + std::to_string(line) +
         " is still open at the end of the file: the rest of the file went into that "
         "record.";
}

// --- The methods' own parameters.
inline constexpr std::string_view kNoDelimiter = "Please specify the delimiter character(s).";
inline constexpr std::string_view kSpacedDelimiter =
    "The delimiter includes spaces.  OK to proceed.";
inline constexpr std::string_view kGroupSizeMessage =
    "Please specify the Number of Records: a whole number of 1 or more.";
inline constexpr std::string_view kNoRecordLength = "Please specify the record length.";
// A record length of 0 would never take a byte from the source.
inline constexpr std::string_view kZeroLengthMessage =
    "The record length must be at least 1 character.";
inline constexpr std::string_view kNoLineWidth = "Please specify number of characters per line.";
inline constexpr std::string_view kNoFromString = "Please specify FROM string.";
inline constexpr std::string_view kBlankToQuestion =
    "Did you intend to leave the TO string BLANK?.";
[[nodiscard]] inline std::string endless_line_message(std::uint64_t line) {
  return "The substitution does not come to an end in line " + std::to_string(line) +
         ": the replaced text keeps making new occurrences of the FROM string. The run "
         "stopped there; the lines before it have been written.";
}

// --- Fixed-width specification files and runs.
inline constexpr std::string_view kSpecNotValid = "Specification File is not valid.";
// These four are followed by the line's number.
inline constexpr std::string_view kSpecNoComma = "Incorrect specifications line ";
inline constexpr std::string_view kSpecNoBar = "Incorrect specification line ";
inline constexpr std::string_view kSpecNoSourceComma = "Incorrect specifications in line ";
inline constexpr std::string_view kSpecZeroSource = "Incorrect specification in line ";
inline constexpr std::string_view kSpecNoFlag = "A specification line does not have a L/R/Z flag.";
inline constexpr std::string_view kSpecBlankValue = "A specification line has a blank value.";
// Zero is refused with the texts above; a negative number or a fraction that rounds to
// nothing cannot be a start, length or width either.
[[nodiscard]] inline std::string spec_below_one_message(std::uint64_t line) {
  return "Specification line " + std::to_string(line) +
         " has a number less than 1; start, length and width must be 1 or more.";
}
[[nodiscard]] inline std::string spec_too_wide_message(std::uint64_t line, std::uint64_t widest) {
  return "Specification line " + std::to_string(line) + " makes the record wider than " +
         std::to_string(widest) + " characters.";
}
inline constexpr std::string_view kIncompatibleFieldCount = "Incompatible field count.";
inline constexpr std::string_view kEndsInQuotedField =
    "The source file ends inside a quoted field; that record is not written.";

// --- The File Builder and the reformat window's spec files.
inline constexpr std::string_view kSaveTextQuestion =
    "The text has changed.  Do you want to save it?";
[[nodiscard]] inline std::string builder_too_large_message(std::uint64_t megabytes) {
  return "The file is too large for the File Builder (more than " + std::to_string(megabytes) +
         " MB).";
}
inline constexpr std::string_view kSaveChangesQuestion =
    "The document has changed and you have not saved it.  Do you want to save it now?";
inline constexpr std::string_view kOverwriteQuestion =
    "File already exists.  OK to over-write existing file?";
inline constexpr std::string_view kOverwriteTitle = "Please Note";

// --- Combine files.
// After the target's name.
inline constexpr std::string_view kCannotAppendToItself =
    " cannot be appended to itself.  Please select another file.";
inline constexpr std::string_view kNotEmptyAppendUpper = " is not empty.  OK to APPEND?";
inline constexpr std::string_view kCombineAppendTitle = "APPEND";
// "Done.  " + the chosen file + " has been appended  to " + the work file.
inline constexpr std::string_view kAppendedDone = "Done.  ";
inline constexpr std::string_view kHasBeenAppendedTo = " has been appended  to ";
[[nodiscard]] inline std::string self_append_message(std::string_view target) {
  return std::string(target) + std::string(kCannotAppendToItself);
}

// --- The main window.
[[nodiscard]] inline std::string help_file_message(std::string_view path) {
  return "The help file " + std::string(path) + " cannot be opened.";
}
inline constexpr std::string_view kTechInfoTitle = "TechInfo";
inline constexpr std::string_view kTechInfoLead = "Application: ";

// --- The reformat engine: its run questions and titles, closing messages, and the
// reasons a specification or a record stops it.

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

// --- The reformat window: the entry prompts of the grid editor, their titles, and the
// delete question for the work folder's TEMP.TXT (its folder in capitals, then the tail).
inline constexpr std::string_view kCustomizePrompt = "Enter the format specification";
inline constexpr std::string_view kCustomizeTitle = "Format";
inline constexpr std::string_view kTruncatePrompt =
    "Enter maximum number of character for the field";
inline constexpr std::string_view kTruncateTitle = "Truncate";
inline constexpr std::string_view kTextPrompt =
    "Enter the fixed (constant) text.  Field references for merge must be enclosed in "
    "brackets [ ]";
inline constexpr std::string_view kTextTitle = "Text";
inline constexpr std::string_view kSpacesNotAllowed =
    "Spaces are not allowed.  To create a blank field, use the 'Blank' format option.";

inline constexpr std::string_view kDeleteTempHead = "OK to delete the ";
inline constexpr std::string_view kDeleteTempTail = "TEMP.TXT file?";
inline constexpr std::string_view kDeleteTempTitle = "Delete";

}  // namespace textmill
