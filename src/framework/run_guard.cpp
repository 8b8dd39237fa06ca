/*
 * Guards a window's run: begin refuses a second run, end returns any close held meanwhile, and
 * each turn restarts the clock.
 */
#include "framework/run_guard.h"

#include <utility>

#include "framework/platform.h"

namespace textmill {

bool RunGuard::begin() {
  if (running_) return false;
  running_ = true;
  // An invalid timer makes turn_due true, so the first line gets a turn.
  since_turn_.invalidate();
  return true;
}

bool RunGuard::end() {
  running_ = false;
  return std::exchange(close_held_, false);
}

bool RunGuard::hold_close() {
  if (!running_) return false;
  close_held_ = true;
  return true;
}

bool RunGuard::turn_due() const {
  return !since_turn_.isValid() || since_turn_.elapsed() >= kTurnInterval.count();
}

void RunGuard::take_turn() {
  platform_.yield();
  since_turn_.start();
}

}  // namespace textmill
