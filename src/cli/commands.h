#pragma once
// The command table of textmill-cli: one entry per method, each with its usage text.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/line_reader.h"

namespace textmill::cli {

// Exit codes, decided only in main.
inline constexpr int kOk = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;

// Raised for a wrong command line; main prints the message and the usage, exits 2.
struct UsageError {
  std::string message;
};
// Raised for a failure the user must hear about; main prints it and exits with
// `status` (1, or 128 + the signal for a run a signal stopped before it began).
struct Failure {
  std::string message;
  int status = 1;
};

struct Command {
  std::string_view name;
  std::string_view summary;
  std::string_view usage;  // options and operands, shown by --help
  // Runs with the arguments after the command name; returns an exit code.
  int (*run)(std::span<const std::string> args);
  // Reads its source line by line, so --line-ends applies.
  bool reads_lines = true;
};

[[nodiscard]] std::span<const Command> commands();

// Takes --progress and --quiet out of a command's arguments, wherever they stand before
// "--". The progress line shows on a terminal unless --quiet; --progress shows it on any
// stderr; --quiet also silences the notes and the summary.
void take_display_options(std::vector<std::string>& args);

// Takes --max-record-size SIZE out of a command's arguments, wherever it stands, and
// sets the longest line or record the run takes (SIZE in bytes, or with K, M or G).
void take_record_limit(std::vector<std::string>& args);

// Called from the handler of SIGINT, SIGTERM or SIGHUP (async-signal-safe): a run ends
// at the next record boundary. A read or an open that is waiting for a pipe is
// interrupted as well, within a tenth of a second.
void request_stop(int signal);

// How the sources of the following runs are read (--line-ends; Auto unless set).
void set_line_ends(LineEnds ends);

}  // namespace textmill::cli
