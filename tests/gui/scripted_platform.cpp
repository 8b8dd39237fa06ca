/*
 * Implements the scripted test platform. answer, choose_file and enter_text queue responses in
 * FIFO deques. show_box, run_file_dialog and input_box first record each request in the public
 * vectors, then pop the next queued response, or add a test failure when nothing is queued. yield
 * and set_busy only count and track state, so tests can check progress and that the busy pointer
 * was balanced. The destructor fails the test when box answers or file choices are left unused, or
 * when the busy depth is not back to zero.
 */
#include "gui/scripted_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace textmill::test {

namespace {

// Names used in failure messages. "?" covers any value outside the listed enumerators.
const char* icon_name(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None:
      return "no icon";
    case BoxIcon::Exclamation:
      return "exclamation";
    case BoxIcon::Question:
      return "question";
    case BoxIcon::Information:
      return "information";
  }
  return "?";
}

const char* buttons_name(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return "OK";
    case BoxButtons::OkCancel:
      return "OK/Cancel";
    case BoxButtons::YesNoCancel:
      return "Yes/No/Cancel";
    case BoxButtons::YesNo:
      return "Yes/No";
  }
  return "?";
}

}  // namespace

// Lets gtest print ShownBox values, and vectors of them, when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const ShownBox& box) {
  return os << "[\"" << box.text.toStdString() << "\", title \"" << box.title.toStdString()
            << "\", " << icon_name(box.icon) << ", " << buttons_name(box.buttons) << "]";
}

ScriptedPlatform::~ScriptedPlatform() {
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted box answer(s) not used";
  EXPECT_TRUE(files_.empty()) << files_.size() << " scripted file choice(s) not used";
  EXPECT_EQ(busy_depth, 0) << "busy pointer not restored";
}

void ScriptedPlatform::answer(BoxAnswer answer, std::function<void()> when_shown) {
  answers_.push_back({answer, std::move(when_shown)});
}

void ScriptedPlatform::choose_file(std::optional<QString> path) {
  // A cancel is stored as given=false with an empty text, so take can tell it apart from choosing
  // an empty string.
  files_.push_back({path.has_value(), path.value_or(QString())});
}

void ScriptedPlatform::enter_text(std::optional<QString> text) {
  texts_.push_back({text.has_value(), text.value_or(QString())});
}

// Callers check that the deque is not empty first, since front() on an empty deque is undefined.
std::optional<QString> ScriptedPlatform::take(std::deque<Scripted>& from) {
  const Scripted next = from.front();
  from.pop_front();
  if (!next.given) return std::nullopt;
  return next.text;
}

BoxAnswer ScriptedPlatform::show_box(QWidget* /*parent*/, const QString& text, const QString& title,
                                     BoxIcon icon, BoxButtons buttons) {
  boxes.push_back({text, title, icon, buttons});
  // With nothing scripted, a failure is added and the box is answered as if dismissed: Ok for an
  // OK-only box, Cancel otherwise.
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected box " << boxes.back();
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
  }
  // The answer is popped before when_shown runs, so a box opened from inside when_shown takes the
  // following scripted answer.
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  if (a.when_shown) a.when_shown();
  return a.answer;
}

std::optional<QString> ScriptedPlatform::input_box(QWidget* /*parent*/, const QString& prompt,
                                                   const QString& title,
                                                   const QString& default_answer) {
  // The prompt is recorded before the check, so an unexpected prompt still shows up in prompts.
  prompts.push_back({prompt, title, default_answer});
  if (texts_.empty()) {
    ADD_FAILURE() << "unexpected input prompt \"" << prompt.toStdString() << "\"";
    return std::nullopt;
  }
  return take(texts_);
}

std::optional<QString> ScriptedPlatform::run_file_dialog(QWidget* /*parent*/,
                                                         const FileDialogRequest& request) {
  dialog_filters.push_back(request.filter);
  dialogs.push_back(request);
  if (files_.empty()) {
    ADD_FAILURE() << "unexpected file dialog";
    return std::nullopt;
  }
  return take(files_);
}

void ScriptedPlatform::yield() {
  ++yields;
  if (on_yield) on_yield(yields);
  QCoreApplication::processEvents();
}

void ScriptedPlatform::show_help(QWidget* parent) {
  ++help_requests;
  help_topics.push_back(help_topic(parent));
}

// busy_sets counts every turn-on. busy_depth tracks nesting, so each off must pair with an earlier
// on for the destructor's check of zero to pass.
void ScriptedPlatform::set_busy(bool on) {
  if (on) {
    ++busy_sets;
    ++busy_depth;
  } else {
    --busy_depth;
  }
}

}  // namespace textmill::test
