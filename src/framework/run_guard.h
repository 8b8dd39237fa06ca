#pragma once
// A window's run as the window guards it: one run at a time, the stop flag its Stop
// button sets, a close asked for while the run is on, and the time-sliced yield that
// lets those clicks in. The run is further down the stack than any click handled in its
// yield, so a close cannot happen there: it is held, the run ends at the next record
// boundary without the stop question, and the window closes once the run has returned.

#include <QElapsedTimer>
#include <chrono>

namespace textmill {

class Platform;

class RunGuard {
 public:
  // The event loop gets a turn at the first line of a run and then whenever this much
  // time has passed since the last turn; the stop flag is still tested after every line.
  static constexpr std::chrono::milliseconds kTurnInterval{15};

  explicit RunGuard(Platform& platform) : platform_(platform) {}

  // A run starts; false when one is already on (Execute clicked again in its yield).
  [[nodiscard]] bool begin();
  // The run has returned. True when a close was held during it: the caller closes now.
  bool end();
  [[nodiscard]] bool running() const { return running_; }

  // 0 or 1: set by Stop, cleared when the next run starts.
  [[nodiscard]] int stop_flag() const { return stop_flag_; }
  void stop() { stop_flag_ = 1; }
  void clear_stop() { stop_flag_ = 0; }

  // The window is asked to close. During a run the close is held (true: ignore the
  // close event) until end(); otherwise false and the window closes as usual.
  [[nodiscard]] bool hold_close();
  // A close is held: the run ends at the next record boundary, asking nothing.
  [[nodiscard]] bool closing() const { return close_held_; }

  // The time-sliced yield, asked after every line: whether a turn is due, and the turn.
  // Reading the clock costs far less than a turn of the event loop; a turn per line
  // would make the loop, not the conversion, the cost of a run.
  [[nodiscard]] bool turn_due() const;
  void take_turn();

 private:
  Platform& platform_;
  QElapsedTimer since_turn_;
  int stop_flag_ = 0;
  bool running_ = false;
  bool close_held_ = false;
};

}  // namespace textmill
