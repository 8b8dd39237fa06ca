#pragma once
// The checks of a method's Execute, made before any file opens: the windows show each
// refusal in a box, textmill-cli prints it. Each method's parameters are a plain
// options struct; check() gives the first check that fails, in the window's order and
// with its text. A question (may I append?) is a refusal the user may answer yes to:
// the yes goes into the options and the checks run again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace textmill {

// The box a refusal is about: the window puts the keyboard focus there (None: the
// focus stays where it is).
enum class Focus { None, Source, Dest, Delimiter, Records, Length, Width, From, To };

// How a window shows it: no icon, an exclamation mark or a question mark.
enum class Tone { Plain, Warning, Question };
enum class Buttons { Ok, OkCancel, YesNoCancel };

// The questions. A yes (OK or Yes) lets the checks go on.
enum class Question : unsigned {
  None = 0,
  Append = 1,           // the destination is not empty
  BlankDelimiter = 2,   // the delimiter is blanks only
  SpacedDelimiter = 4,  // the delimiter begins or ends with a blank
  BlankTo = 8,          // substitution by nothing
};

struct Refusal {
  std::string text;
  Focus focus = Focus::None;
  Tone tone = Tone::Warning;
  Buttons buttons = Buttons::Ok;
  Question question = Question::None;  // None: a refusal, ending Execute
  bool operator==(const Refusal&) const = default;
};

// Whose first checks: the standard conversion windows, the vertical listing window
// (one text for both boxes) or the file utilities (split, wrap, substitution).
enum class NameChecks { Standard, Vertical, Utility };

// Source and destination of every method.
struct FileOptions {
  std::string source;
  std::string dest;
  // textmill-cli: "-" is standard input as the source, standard output as the
  // destination. The windows have no such name.
  bool standard_streams = false;
  // textmill-cli --force: a destination that exists is replaced, not refused.
  bool replace = false;
  unsigned agreed = 0;  // the questions answered yes (textmill-cli: given as options)

  [[nodiscard]] bool agreed_to(Question q) const { return (agreed & unsigned(q)) != 0; }
  void agree(Question q) { agreed |= unsigned(q); }
};

// Tab, vertical listing to comma, HTML rows: names given, two files, the append question.
struct StandardOptions : FileOptions {};
[[nodiscard]] std::optional<Refusal> check(const StandardOptions& o);
// The same for the methods that add checks of their own after these.
[[nodiscard]] std::optional<Refusal> check_standard(const FileOptions& o);

// The steps the methods' checks are made of (each method's own check is beside its run).
// missing_name() as a refusal, about the box that is empty.
[[nodiscard]] std::optional<Refusal> check_names_given(NameChecks checks, const FileOptions& o);
// Source and destination reach one file: the names alike (blanks and letter case aside),
// one file under two names, or, with standard streams, "-" that is the other file.
[[nodiscard]] bool one_file(const FileOptions& o);
// kSameNames for one file.
[[nodiscard]] std::optional<Refusal> check_one_file(const FileOptions& o);
// The append question for a destination larger than 0 bytes, unless agreed to.
[[nodiscard]] std::optional<Refusal> check_append(const FileOptions& o);
// The utilities' last checks: a destination name other than the source's, then no file
// of that name yet (unless it is to be replaced).
[[nodiscard]] std::optional<Refusal> check_new_dest(const FileOptions& o);

// The first checks of a window's Execute: a source and a destination name given, a
// name of blanks only being no name. The message of the first that fails, source
// before destination; nothing when both names are given. textmill-cli makes them
// for every command, as a usage rule.
[[nodiscard]] std::optional<std::string_view> missing_name(NameChecks checks,
                                                           std::string_view source,
                                                           std::string_view dest);

}  // namespace textmill
