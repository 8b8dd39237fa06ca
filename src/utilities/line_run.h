#pragma once
// The run of the line-by-line utilities (text wrap, string substitution): every source
// line goes to the utility, which writes its output lines; the counter counts source
// lines; the first failing read or write ends the run, as does a line the utility
// refuses.

#include <string_view>

#include "framework/line_reader.h"
#include "framework/output_file.h"
#include "framework/run.h"

namespace textmill {

class LineUtility {
 public:
  virtual ~LineUtility() = default;
  // Writes what one source line gives. False ends the run after this line (the utility
  // keeps why); nothing of the refused line is written.
  [[nodiscard]] virtual bool line(std::string_view text, OutputFile& out, RunHost& host) = 0;
};

// Runs `utility` over every line of `source` into `dest` (both open) and closes both.
// `records` in the result counts the source lines handed over. `end` is Stopped also
// when the utility refused a line or a write failed (then `last_error` says which).
RunResult run_line_utility(LineReader& source, OutputFile& dest, LineUtility& utility,
                           RunHost& host);

}  // namespace textmill
