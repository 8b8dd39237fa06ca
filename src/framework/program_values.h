#pragma once
// Program-wide values, set once at start-up.

#include <optional>
#include <string>
#include <string_view>

namespace textmill {

inline constexpr std::string_view kApplicationTitle = "Textmill 5.1";
inline constexpr std::string_view kReleaseDate = "(13-Apr-97)";
// Caption of every message box that names no title of its own.
inline constexpr std::string_view kProgramTitle = "Textmill";

struct ProgramValues {
  std::string directory;  // ends with exactly one separator
  // The executable's base name + ".hlp", beside the executable or, installed, in
  // ../share/textmill/ (the first when neither exists).
  std::string help_file;
  // Where TEMP.TXT, WORKFILE.TXT and the user's Formats.txt live; ends with one
  // separator. See work_directory_for().
  std::string work_directory;
};

// Derives the program directory, the help file and the work folder from the
// executable's full path (and the environment, for the work folder).
[[nodiscard]] ProgramValues program_values_for(std::string_view executable_path);

// The running program's executable, full path; empty, with the reason in `why`, when the
// system cannot tell.
[[nodiscard]] std::string executable_path(std::string* why = nullptr);
// The values of the running program: program_values_for(executable_path()).
[[nodiscard]] ProgramValues running_program_values();

// The help file of the executable at `executable_path`: beside it, else in
// ../share/textmill/ relative to it (the installed layout), else the first.
[[nodiscard]] std::string help_file_for(std::string_view executable_path);

// The per-user data folder: $XDG_DATA_HOME/textmill/, or ~/.local/share/textmill/ when
// XDG_DATA_HOME is unset, empty or not absolute. Null arguments mean unset.
[[nodiscard]] std::string user_data_directory(const char* xdg_data_home, const char* home);

// The folder for the work files: the program directory when this user may write there
// (a build or a copy the user owns), else the per-user data folder from the
// environment. Root counts as able to write only where the permission bits allow it,
// so an installed program never gets work files in bin/.
[[nodiscard]] std::string work_directory_for(const std::string& program_directory);

// Creates `directory` and its missing parents; the reason when it cannot be made.
[[nodiscard]] std::optional<std::string> make_directory(const std::string& directory);

// Appends a separator unless `dir` already ends with one (a root keeps its one).
[[nodiscard]] std::string with_trailing_separator(std::string dir);

// The text of the technical-information message.
[[nodiscard]] std::string techinfo_text();

}  // namespace textmill
