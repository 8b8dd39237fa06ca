/*
 * Keeps the running program's values in one file-local copy, which the setter replaces whole and
 * the readers see by reference.
 */
#include "shell/shell_values.h"

#include <utility>

namespace textmill::shell {

namespace {
ProgramValues g_values;
}

void set_program_values(ProgramValues values) {
  g_values = std::move(values);
}

const ProgramValues& program_values() {
  return g_values;
}

std::string work_directory() {
  // An empty work directory is returned as it is, with nothing created; the result of
  // make_directory is dropped.
  if (!g_values.work_directory.empty()) (void)make_directory(g_values.work_directory);
  return g_values.work_directory;
}

}  // namespace textmill::shell
