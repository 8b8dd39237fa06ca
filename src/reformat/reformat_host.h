#pragma once
// What a reformat run needs from whoever shows it: the window, textmill-cli reformat
// and the tests each implement it, so all three drive the same run.

#include <string_view>

#include "framework/run.h"
#include "framework/texts.h"

namespace textmill {

// Beyond RunHost: progress() is the per-record yield; stop_requested() is tested before
// every record (for a host taking more steps a turn, before every block of lines the
// run builds on two threads); confirm_stop() asks kAbortQuestion (title kAbortTitle;
// Yes, No, Cancel).
class ReformatHost : public RunHost {
 protected:
  ReformatHost() = default;
  explicit ReformatHost(unsigned steps_per_turn) : RunHost(steps_per_turn) {}

 public:
  // The append question (exclamation icon; Yes, No, Cancel, title kAppendTitle); true
  // (Yes) appends.
  [[nodiscard]] virtual bool confirm_append(std::string_view question) = 0;
  // Every fifth record written: the share of the source read, 0 to 1. The window's
  // progress bar shows from the first call on.
  virtual void show_progress(double fraction) = 0;
  // A message box. Mask errors and failures have the exclamation icon; the completion
  // message has none. Mask errors do not end the run.
  enum class Message { MaskError, Failure, Completed };
  virtual void message(Message kind, std::string_view text) = 0;
  // The abort was confirmed: the stop flag goes back to 0. (Nothing else clears it: a
  // run does not reset it when it starts.)
  virtual void clear_stop() = 0;
};

}  // namespace textmill
