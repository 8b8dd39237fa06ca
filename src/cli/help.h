#pragma once
// The help of textmill-cli: the overview, each command's page (description, options,
// a worked example), the file formats and the exit statuses. One text, printed by
// --help and "help formats" and set as the man page by the hidden --man, so the two
// never disagree.
//
// Help texts follow three layout rules, which both printers keep: an empty line starts
// a new paragraph; a line that begins with two blanks is shown as it stands (syntax,
// samples); any other line is running text, which the man page may fill again.

#include <cstdio>
#include <span>
#include <string_view>

#include "cli/commands.h"

namespace textmill::cli {

// An option and what it does, in one line.
struct OptionHelp {
  std::string_view option;
  std::string_view text;
};

struct CommandHelp {
  std::string_view name;
  // What the command does and the rules a user must know, in the layout above.
  std::string_view description;
  // Its own options, in the order of its usage; the shared ones follow them.
  std::span<const OptionHelp> options;
  // A shell session: lines beginning "$ " are commands (sh syntax, run in an empty
  // folder with textmill-cli on the PATH); every other line is what they print.
  std::string_view example;
};

// The help of the command `name`; null for a name that has none.
[[nodiscard]] const CommandHelp* command_help(std::string_view name);

// The top-level --help: usage, commands, shared options, exit statuses.
void print_overview(std::FILE* to);
// COMMAND --help.
void print_command_help(std::FILE* to, const Command& command);
// "help formats" and --help-formats: every file format in full.
void print_formats(std::FILE* to);
// The whole manual as a man page (roff), for the packaging.
void print_man_page(std::FILE* to);

}  // namespace textmill::cli
