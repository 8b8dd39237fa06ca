/*
 * Works out where the running program lives and where its help file and work files go, from the
 * executable's path (read through /proc/self/exe) and the environment. program_values_for() ties
 * the steps together: the program directory is the executable's parent, help_file_for() picks the
 * help file, and work_directory_for() keeps the program directory only when it is writable, else
 * falls back to user_data_directory(). Every directory it returns ends with a separator, so file
 * names can be appended directly.
 */
#include "framework/program_values.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/texts.h"

namespace textmill {

static_assert(kApplicationTitle == std::string_view("Textmill " TEXTMILL_VERSION),
              "the window title's version differs from the project's");

std::string with_trailing_separator(std::string dir) {
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  // An empty string becomes the separator alone; "/usr/bin" becomes "/usr/bin/".
  if (dir.empty() || dir.back() != sep) dir.push_back(sep);
  return dir;
}

std::string help_file_for(std::string_view executable_path) {
  const std::filesystem::path exe(executable_path);
  // stem() drops any extension: "/opt/tm/bin/textmill" gives "textmill.hlp".
  const std::string name = exe.stem().string() + ".hlp";
  const std::string beside = with_trailing_separator(exe.parent_path().string()) + name;
  std::error_code ec;
  // Errors go into `ec` and count as "does not exist", so an unreadable folder never throws.
  if (std::filesystem::exists(beside, ec)) return beside;
  const std::filesystem::path shared =
      exe.parent_path().parent_path() / "share" / "textmill" / name;
  if (std::filesystem::exists(shared, ec)) return shared.lexically_normal().string();
  return beside;
}

std::string user_data_directory(const char* xdg_data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (xdg_data_home && xdg_data_home[0] == '/') {
    return with_trailing_separator(std::string(xdg_data_home)) + "textmill/";
  }
  std::string h = home ? home : "";
  if (h.empty()) {
    // With HOME unset or empty, the password database entry of the effective user supplies the
    // home folder.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  return with_trailing_separator(h) + ".local/share/textmill/";
}

namespace {

// access() says yes to root everywhere but on a read-only file system, so for root a
// directory that nobody may write (a read-only bin/) counts as read-only too.
bool user_may_write(const std::string& directory) {
  // Creating files in a folder needs both write and search permission.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
  if (::geteuid() != 0) return true;
  struct stat st {};
  return ::stat(directory.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

std::string work_directory_for(const std::string& program_directory) {
  if (!program_directory.empty() && user_may_write(program_directory)) return program_directory;
  return user_data_directory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<std::string> make_directory(const std::string& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  // An existing directory is not an error; only a failed creation sets `ec`.
  if (ec) return ec.message();
  return std::nullopt;
}

ProgramValues program_values_for(std::string_view executable_path) {
  std::filesystem::path exe(executable_path);
  ProgramValues v;
  v.directory = with_trailing_separator(exe.parent_path().string());
  v.help_file = help_file_for(executable_path);
  v.work_directory = work_directory_for(v.directory);
  return v;
}

std::string executable_path(std::string* why) {
  std::error_code ec;
  // On Linux this link names the running binary by its absolute path.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    if (why != nullptr) *why = ec.message();
    return {};
  }
  return exe.string();
}

ProgramValues running_program_values() {
  return program_values_for(executable_path());
}

std::string techinfo_text() {
  return std::string(kTechInfoLead) + std::string(kApplicationTitle) + " " +
         std::string(kReleaseDate);
}

}  // namespace textmill
