#pragma once
// How a tool window shows a run: the counter, the time-sliced yield, the stop flag,
// the stop question, and the end of the run when the window closes (the last three
// through the window's RunGuard).

#include <QPointer>

#include "framework/run.h"

namespace textmill {

class Platform;
class ToolWindow;

class GuiRunHost final : public RunHost {
 public:
  // `show_counter` false for windows whose run shows no counter.
  explicit GuiRunHost(ToolWindow& window, bool show_counter = true);

  // Refreshes Statusbox and yields when a turn is due. A count of 0 leaves Statusbox
  // as it was, so it shows the previous run's count until a record is written.
  void progress(std::uint64_t records) override;
  [[nodiscard]] bool stop_requested() override;
  // "Are you sure you want to abort?"; Yes ends the run.
  [[nodiscard]] bool confirm_stop() override;
  // The window is closing (or gone): end at this record boundary, asking nothing.
  [[nodiscard]] bool abandoned() override;

  // The count at the end of the run (after the last turn).
  void finish(std::uint64_t records);

 private:
  void show(std::uint64_t records);

  QPointer<ToolWindow> window_;
  Platform& platform_;
  bool show_counter_;
};

}  // namespace textmill
