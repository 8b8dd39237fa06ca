#pragma once
// The program-wide values of the running program: set once by the main window's
// start-up, read by the help action and by the windows that use the program directory.

#include <string>

#include "framework/program_values.h"

namespace textmill::shell {

void set_program_values(ProgramValues values);

// Empty strings until set_program_values() has run.
[[nodiscard]] const ProgramValues& program_values();

// The work folder, created when it does not exist yet (a failure shows later, when a
// work file there cannot be opened).
[[nodiscard]] std::string work_directory();

}  // namespace textmill::shell
