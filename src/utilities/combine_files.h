#pragma once
// Combine files: the whole content of a chosen file, followed by one line break (CR LF),
// is appended to the end of the work file WORKFILE.TXT in the program directory (or to
// another target). The content is copied unchanged, in blocks, so a file of any size
// needs little memory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/file_status.h"

namespace textmill {

inline constexpr std::string_view kWorkFileName = "WORKFILE.TXT";

// The message when the chosen file is the work file itself: appending a file to itself
// would copy its own growing end.
inline constexpr std::string_view kSelfAppendMessage =
    "WORKFILE.TXT cannot be appended to itself.  Please select another file.";

// Program directory (ending with its separator) + WORKFILE.TXT.
[[nodiscard]] std::string work_file_path(std::string_view program_directory);

// True when `chosen` reaches the target file itself, under its own name or through
// another path, a link or a second hard link.
[[nodiscard]] bool is_same_target(const std::string& chosen, const std::string& target);

// Appends `chosen` ("-": standard input) and CR LF to `target`, creating it when
// missing, copying `block` bytes at a time. The chosen file is opened first, so one
// that cannot be read leaves the target untouched. When reading or writing fails part
// way, the target is cut back to its length before the append: nothing half appended.
// Returns the failure, if any.
[[nodiscard]] std::optional<IoError> append_file(const std::string& chosen,
                                                 const std::string& target,
                                                 std::size_t block = std::size_t{1} << 20);

}  // namespace textmill
