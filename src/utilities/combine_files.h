#pragma once
// Combine files: the whole content of a chosen file, followed by one line break (CR LF),
// is appended to the end of the work file WORKFILE.TXT in the program directory (or to
// another target). The content is copied unchanged, in blocks, so a file of any size
// needs little memory.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_status.h"
#include "framework/texts.h"

namespace textmill {

inline constexpr std::string_view kWorkFileName = "WORKFILE.TXT";

// Program directory (ending with its separator) + WORKFILE.TXT.
[[nodiscard]] std::string work_file_path(std::string_view program_directory);

// True when `chosen` reaches the target file itself, under its own name or through
// another path, a link or a second hard link; also when the target does not exist yet
// and `chosen` is its path (it would exist by the time it is read).
[[nodiscard]] bool is_same_target(const std::string& chosen, const std::string& target);

// Appends `chosen` ("-": standard input) and CR LF to `target`, creating it when
// missing, copying `block` bytes at a time. The chosen file is opened first, so one
// that cannot be read leaves the target untouched. When reading or writing fails part
// way, the target is cut back to its length before the append: nothing half appended.
// Returns the failure, if any.
[[nodiscard]] std::optional<IoError> append_file(const std::string& chosen,
                                                 const std::string& target,
                                                 std::size_t block = std::size_t{1} << 20);

// How append_files ended.
struct CombineResult {
  std::optional<IoError> failure;
  std::size_t appended = 0;  // files appended whole (kept when the run was stopped)
  bool stopped = false;
};

// Appends each of `files` ("-": standard input) and CR LF, in order, to `target`. Every
// file is opened before anything is appended, so one that cannot be opened leaves the
// target untouched. A read or write failure puts the target back as it was (a target
// this call created is removed). When `*stop` becomes nonzero (checked between blocks,
// and a read it interrupts ends), the target is cut back to the end of the last whole
// file appended. `progress`, when set, is told after every block and every file: the
// files appended whole so far and the bytes read from them all.
[[nodiscard]] CombineResult append_files(
    const std::vector<std::string>& files, const std::string& target,
    const volatile std::sig_atomic_t* stop, std::size_t block = std::size_t{1} << 20,
    const std::function<void(std::size_t, std::uint64_t)>& progress = {});

}  // namespace textmill
