/*
 * Connects a reformat run to the Asciiform window: progress reports show the STOP button and yield
 * through the window's guard, and the stop and closing queries read that same guard. Questions and
 * closing messages go out as platform message boxes on the window.
 */
#include "reformat/AsciiformHost.h"

#include <QPushButton>

#include "framework/platform.h"
#include "reformat/Asciiform.h"

namespace textmill {

namespace {

QString qstring(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace

void AsciiformHost::progress(std::uint64_t /*records*/) {
  // STOP appears with the first progress report of a run, but not while the window is closing.
  if (!w_.stop_->isVisible() && !w_.guard_.closing()) w_.stop_->show();
  // Yields only when the guard says a turn is due, so frequent reports stay cheap.
  if (w_.guard_.turn_due()) w_.guard_.take_turn();
}

bool AsciiformHost::stop_requested() {
  return w_.guard_.stop_flag() != 0;
}

bool AsciiformHost::confirm_stop() {
  // No and Cancel both count as refusal: only Yes stops the run.
  return w_.platform_.message_box(&w_, qstring(kAbortQuestion), BoxIcon::Question,
                                  BoxButtons::YesNoCancel, qstring(kAbortTitle)) == BoxAnswer::Yes;
}

bool AsciiformHost::abandoned() {
  return w_.guard_.closing();
}

bool AsciiformHost::confirm_append(std::string_view question) {
  return w_.platform_.message_box(&w_, qstring(question), BoxIcon::Exclamation,
                                  BoxButtons::YesNoCancel, qstring(kAppendTitle)) == BoxAnswer::Yes;
}

void AsciiformHost::show_progress(double fraction) {
  w_.show_progress(fraction);
}

void AsciiformHost::message(Message kind, std::string_view text) {
  if (kind != Message::MaskError) w_.run_ended();  // pointer, STOP and bar go first
  // A NUL in a field value shows as a visible stand-in rather than ending the text.
  QString shown = qstring(text);
  shown.replace(QChar(u'\0'), QChar(0x2400));
  w_.platform_.message_box(&w_, shown,
                           kind == Message::Completed ? BoxIcon::None : BoxIcon::Exclamation,
                           BoxButtons::Ok);
}

void AsciiformHost::clear_stop() {
  w_.guard_.clear_stop();
}

}  // namespace textmill
