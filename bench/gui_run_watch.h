#pragma once
// What the window benchmarks share: a platform that answers a run's stop question with
// Yes (and notes when it came), and one timed run clicked as a user clicks, watched by a
// 1 ms timer for the gaps between event-loop turns.

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "framework/platform.h"

namespace bench {

// Answers `stop_question` with Yes and notes when it was asked; a box whose text starts
// with `done_prefix` (when given) is answered OK; any other box is a failure of the
// benchmark. The Open dialog gives `open_answer`.
class BenchPlatform final : public textmill::Platform {
 public:
  BenchPlatform(QString stop_question, QString done_prefix = {})
      : stop_question_(std::move(stop_question)), done_prefix_(std::move(done_prefix)) {}

  QElapsedTimer clock;
  qint64 asked_at = -1;
  int unexpected = 0;
  std::optional<QString> open_answer;

  std::optional<QString> input_box(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  void yield() override { QCoreApplication::processEvents(); }
  void show_help(QWidget*) override {}

 protected:
  std::optional<QString> run_file_dialog(QWidget*,
                                         const textmill::FileDialogRequest& request) override {
    if (request.kind == textmill::DialogKind::Save) return std::nullopt;
    return open_answer;
  }
  textmill::BoxAnswer show_box(QWidget*, const QString& text, const QString&, textmill::BoxIcon,
                               textmill::BoxButtons) override {
    if (text == stop_question_) {
      asked_at = clock.nsecsElapsed();
      return textmill::BoxAnswer::Yes;
    }
    if (!done_prefix_.isEmpty() && text.startsWith(done_prefix_)) return textmill::BoxAnswer::Ok;
    std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
    ++unexpected;
    return textmill::BoxAnswer::Ok;
  }
  void set_busy(bool) override {}

 private:
  QString stop_question_;
  QString done_prefix_;
};

struct Watched {
  qint64 longest_gap_ns = 0;
  double seconds = 0;
};

// Clicks `execute` and returns when the run is over; `turn` is called at every turn of
// the event loop the run gives. With `stop_after_ms` > 0, `stop` is clicked then from
// outside the event loop, as a user's click comes (posted by another thread, handled at
// the run's next turn), and the time from the click to the stop question goes to
// `stop_latency_ms`.
inline Watched watch_run(BenchPlatform& platform, QPushButton* execute, QPushButton* stop,
                         const std::function<void()>& turn, int stop_after_ms,
                         double* stop_latency_ms) {
  Watched w;
  qint64 last_turn = -1;
  std::atomic<qint64> clicked_at{-1};
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const qint64 now = platform.clock.nsecsElapsed();
    if (last_turn >= 0) w.longest_gap_ns = std::max(w.longest_gap_ns, now - last_turn);
    last_turn = now;
    turn();
  });
  platform.asked_at = -1;
  platform.clock.start();
  watch.start();
  std::thread presser;
  if (stop_after_ms > 0) {
    presser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(stop_after_ms));
      clicked_at = platform.clock.nsecsElapsed();
      QMetaObject::invokeMethod(stop, "click", Qt::QueuedConnection);
    });
  }
  execute->click();
  if (presser.joinable()) presser.join();
  w.seconds = static_cast<double>(platform.clock.nsecsElapsed()) / 1e9;
  watch.stop();
  if (stop_latency_ms != nullptr) {
    *stop_latency_ms = clicked_at >= 0 && platform.asked_at >= 0
                           ? static_cast<double>(platform.asked_at - clicked_at) / 1e6
                           : -1;
  }
  return w;
}

}  // namespace bench
