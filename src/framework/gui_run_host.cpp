/*
 * Connects a run's RunHost calls to a ToolWindow and its RunGuard. window_ is a QPointer, so once
 * the window is destroyed it reads null: progress and finish show nothing, stop_requested gives
 * false, and abandoned and confirm_stop give true, ending the run. Counts reach the window only at
 * due turns and at finish.
 */
#include "framework/gui_run_host.h"

#include "framework/ToolWindow.h"
#include "framework/platform.h"

namespace textmill {

GuiRunHost::GuiRunHost(ToolWindow& window, bool show_counter)
    : window_(&window), platform_(window.platform()), show_counter_(show_counter) {}

void GuiRunHost::progress(std::uint64_t records) {
  // A window gone ends the run at this record (abandoned()): no turn is owed.
  if (!window_ || !window_->run_guard().turn_due()) return;
  show(records);
  window_->run_guard().take_turn();
}

bool GuiRunHost::stop_requested() {
  return window_ && window_->run_guard().stop_flag() != 0;
}

bool GuiRunHost::confirm_stop() {
  if (!window_) return true;
  // Only Yes ends the run; No and Cancel both let it continue.
  return platform_.message_box(window_, qtext(kStopQuestion), BoxIcon::Question,
                               BoxButtons::YesNoCancel, qtext(kStopTitle)) == BoxAnswer::Yes;
}

bool GuiRunHost::abandoned() {
  return !window_ || window_->run_guard().closing();
}

void GuiRunHost::finish(std::uint64_t records) {
  show(records);
}

void GuiRunHost::show(std::uint64_t records) {
  // Windows built with show_counter false never receive a count, not even at finish.
  if (show_counter_ && records > 0 && window_) window_->show_count(records);
}

}  // namespace textmill
