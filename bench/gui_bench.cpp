// A Tabform run on the offscreen platform, as a user starts it: boxes filled, Execute
// clicked. Prints throughput against the CLI's time, how often the counter refreshed,
// the longest gap between event-loop turns, and how soon a Stop was seen.
//   textmill_gui_bench SOURCE DEST CLI_SECONDS

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>

#include "delimited/Tabform.h"
#include "gui_run_watch.h"

namespace {

using bench::BenchPlatform;

struct Sample {
  int refreshes = 0;
  qint64 longest_gap_ns = 0;
  double seconds = 0;
};

// Runs Tabform once, counting the counter's refreshes. With `stop_after_ms` > 0 the Stop
// button is clicked then (see watch_run).
Sample run_once(BenchPlatform& platform, const QString& src, const QString& dst, int stop_after_ms,
                double* stop_latency_ms) {
  std::filesystem::remove(dst.toStdString());
  textmill::Tabform window(platform);
  window.show();
  window.findChild<QLineEdit*>("Sourcebox")->setText(src);
  window.findChild<QLineEdit*>("Destbox")->setText(dst);
  auto* counter = window.findChild<QLabel*>("Statusbox");

  Sample s;
  QString last_text = counter->text();
  const bench::Watched w = bench::watch_run(
      platform, window.findChild<QPushButton*>("OKButton_0"),
      window.findChild<QPushButton*>("Stopbutton"),
      [&] {
        if (counter->text() != last_text) {
          last_text = counter->text();
          ++s.refreshes;
        }
      },
      stop_after_ms, stop_latency_ms);
  s.longest_gap_ns = w.longest_gap_ns;
  s.seconds = w.seconds;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: textmill_gui_bench SOURCE DEST CLI_SECONDS\n");
    return 2;
  }
  const QString src = QString::fromLocal8Bit(argv[1]);
  const QString dst = QString::fromLocal8Bit(argv[2]);
  const double cli_seconds = std::atof(argv[3]);
  const double mb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
  BenchPlatform platform(QStringLiteral("Are you sure you want to abort?"));

  Sample best;
  for (int i = 0; i < 3; ++i) {
    Sample s = run_once(platform, src, dst, 0, nullptr);
    if (i == 0 || s.seconds < best.seconds) best = s;
  }
  double latency = -1;
  run_once(platform, src, dst, 50, &latency);
  std::filesystem::remove(dst.toStdString());

  std::printf("  %-28s %8.1f MB/s  (%.2f x CLI; target >= 0.8)\n", "Tabform run (offscreen)",
              mb / best.seconds, cli_seconds / best.seconds);
  std::printf("  %-28s %8.1f /s    (target >= 10)\n", "counter refreshes",
              best.refreshes / best.seconds);
  std::printf("  %-28s %8.1f ms\n", "longest gap between turns",
              static_cast<double>(best.longest_gap_ns) / 1e6);
  std::printf("  %-28s %8.1f ms    (target <= 100)\n", "Stop seen after", latency);
  return platform.unexpected == 0 ? 0 : 1;
}
