// A reformat run from the Reformat window on the offscreen platform, as a user starts
// it: the ASCII file opened, the spec file opened, Execute clicked. Prints throughput
// against the CLI's time, how often the progress bar moved, the longest gap between
// event-loop turns, and how soon a STOP was seen.
//   textmill_asciiform_bench SOURCE SPEC CLI_SECONDS

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "framework/platform.h"
#include "reformat/Asciiform.h"

namespace {

using textmill::BoxAnswer;

// Gives the spec file to the Open dialog, answers the abort question with Yes and the
// completion message with OK; any other box is a failure of the benchmark.
class BenchPlatform final : public textmill::Platform {
 public:
  QString spec;
  QElapsedTimer clock;
  qint64 asked_at = -1;
  int unexpected = 0;

  std::optional<QString> input_box(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> open_file(QWidget*, const QString&) override { return spec; }
  std::optional<QString> save_file(QWidget*, const QString&) override { return std::nullopt; }
  void yield() override { QCoreApplication::processEvents(); }
  void show_help(QWidget*) override {}

 protected:
  BoxAnswer show_box(QWidget*, const QString& text, const QString&, textmill::BoxIcon,
                     textmill::BoxButtons) override {
    if (text == "OK to abort the process?") {
      asked_at = clock.nsecsElapsed();
      return BoxAnswer::Yes;
    }
    if (text.startsWith("The converted file has been saved in ")) return BoxAnswer::Ok;
    std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
    ++unexpected;
    return BoxAnswer::Ok;
  }
  void set_busy(bool) override {}
};

struct Sample {
  int bar_moves = 0;
  qint64 longest_gap_ns = 0;
  double seconds = 0;
};

Sample run_once(BenchPlatform& platform, const QString& src, const std::string& dir,
                int stop_after_ms, double* stop_latency_ms) {
  std::filesystem::remove(dir + "TEMP.TXT");
  textmill::Asciiform window(platform, dir);
  window.show();
  window.load_ascii(src);
  window.findChild<QAction*>("mnuOpen")->trigger();
  auto* bar = window.findChild<QFrame*>("Shape2");
  auto* stop = window.findChild<QPushButton*>("Stopbutton");

  Sample s;
  int last_width = -1;
  qint64 last_turn = -1;
  std::atomic<qint64> clicked_at{-1};
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const qint64 now = platform.clock.nsecsElapsed();
    if (last_turn >= 0) s.longest_gap_ns = std::max(s.longest_gap_ns, now - last_turn);
    last_turn = now;
    if (bar->isVisible() && bar->width() != last_width) {
      last_width = bar->width();
      ++s.bar_moves;
    }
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
  window.findChild<QPushButton*>("OKbutton_0")->click();
  if (presser.joinable()) presser.join();
  s.seconds = static_cast<double>(platform.clock.nsecsElapsed()) / 1e9;
  watch.stop();
  if (stop_latency_ms != nullptr) {
    *stop_latency_ms = clicked_at >= 0 && platform.asked_at >= 0
                           ? static_cast<double>(platform.asked_at - clicked_at) / 1e6
                           : -1;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: textmill_asciiform_bench SOURCE SPEC CLI_SECONDS\n");
    return 2;
  }
  const QString src = QString::fromLocal8Bit(argv[1]);
  const double cli_seconds = std::atof(argv[3]);
  const double mb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
  BenchPlatform platform;
  platform.spec = QString::fromLocal8Bit(argv[2]);
  // TEMP.TXT goes beside the source, as the window's program directory.
  const std::string dir = std::filesystem::absolute(argv[1]).parent_path().string() + "/";

  Sample best;
  for (int i = 0; i < 3; ++i) {
    Sample s = run_once(platform, src, dir, 0, nullptr);
    if (i == 0 || s.seconds < best.seconds) best = s;
  }
  // What the last timed run wrote, for comparing with the CLI's output.
  std::error_code ec;
  const auto written = std::filesystem::file_size(dir + "TEMP.TXT", ec);
  double latency = -1;
  run_once(platform, src, dir, 50, &latency);
  std::filesystem::remove(dir + "TEMP.TXT");

  std::printf("  %-28s %8.1f MB/s  (%.2f x CLI; target >= 0.8)\n", "Asciiform run (offscreen)",
              mb / best.seconds, cli_seconds / best.seconds);
  std::printf("  %-28s %8llu bytes\n", "TEMP.TXT written",
              static_cast<unsigned long long>(ec ? 0 : written));
  std::printf("  %-28s %8.1f /s\n", "progress bar moves", best.bar_moves / best.seconds);
  std::printf("  %-28s %8.1f ms\n", "longest gap between turns",
              static_cast<double>(best.longest_gap_ns) / 1e6);
  std::printf("  %-28s %8.1f ms    (target <= 100)\n", "STOP seen after", latency);
  return platform.unexpected == 0 ? 0 : 1;
}
