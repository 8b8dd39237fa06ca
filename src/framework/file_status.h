#pragma once
// Small file-system questions the Execute checks ask, and the error record that
// runs carry instead of throwing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace textmill {

// A failed file operation: which file, the errno, and the order in which it happened
// (so a run can report the most recent of several).
struct IoError {
  std::string path;
  int code = 0;
  std::uint64_t stamp = 0;
  std::string text;  // the program's own description, where no errno fits

  // The system's standard description of the error ("No space left on device"), or the
  // program's own text.
  [[nodiscard]] std::string description() const;
};

// A failure as it is told: the file's name (`name`, or the error's own path when none is
// given), a colon, and the description: "out.txt: No space left on device".
[[nodiscard]] std::string io_failure_text(const IoError& e, std::string_view name = {});

// Makes an IoError for `code`, stamped later than every earlier one.
[[nodiscard]] IoError make_io_error(std::string path, int code);

// The longest line, joined record, group or split record a run takes by default, and
// the longest line of a specification file.
inline constexpr std::uint64_t kDefaultRecordLimit = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kSpecLineLimit = std::uint64_t{1} << 20;
// The limit in force (textmill-cli --max-record-size changes it for its run).
[[nodiscard]] std::uint64_t record_limit();
void set_record_limit(std::uint64_t bytes);

// The failure of a line or record in `path` longer than `limit`: `what` names it ("Line
// 12", "The record ending at line 40").
[[nodiscard]] IoError make_limit_error(std::string path, const std::string& what,
                                       std::uint64_t limit);

// The later of two failures.
[[nodiscard]] std::optional<IoError> latest(const std::optional<IoError>& a,
                                            const std::optional<IoError>& b);

// The system's description of an errno value.
[[nodiscard]] std::string system_description(int code);

// Opens `path` for reading (a directory cannot be opened): the descriptor, or -1 with
// the failure in `error`. `size` gets a regular file's size, else 0.
[[nodiscard]] int open_for_reading(const std::string& path, std::optional<IoError>& error,
                                   std::uint64_t* size = nullptr);

// Size in bytes of the file `path`, or nothing when it does not exist or cannot be
// examined. A directory has no size here.
[[nodiscard]] std::optional<std::uint64_t> file_size(const std::string& path);

// True when `path` names an existing file system object.
[[nodiscard]] bool file_exists(const std::string& path);

// True when both names exist and reach the same file (same device and inode), also
// through a relative path, a link or a second hard link.
[[nodiscard]] bool same_file(const std::string& a, const std::string& b);

// True when the open descriptor `fd` (standard input or output given as "-") is a
// regular file that `path` reaches too. Terminals and pipes are never the same file.
[[nodiscard]] bool same_regular_file(int fd, const std::string& path);
// True when both descriptors are open on one regular file.
[[nodiscard]] bool same_regular_file(int fd_a, int fd_b);

// The name comparison of the Execute checks: leading and trailing blanks removed,
// letter case ignored (ASCII).
[[nodiscard]] bool same_name(std::string_view a, std::string_view b);

// Leading and trailing blanks removed (blanks only, as the boxes are tested).
[[nodiscard]] std::string_view trim_blanks(std::string_view s);

}  // namespace textmill
