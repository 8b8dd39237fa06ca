// A reformat run from the Reformat window on the offscreen platform, as a user starts
// it: the ASCII file opened, the spec file opened, Execute clicked. Prints throughput
// against the CLI's time, how often the progress bar moved, the longest gap between
// event-loop turns, and how soon a STOP was seen.
//   textmill_asciiform_bench SOURCE SPEC CLI_SECONDS

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

#include "gui_run_watch.h"
#include "reformat/Asciiform.h"

namespace {

using bench::BenchPlatform;

struct Sample {
  int bar_moves = 0;
  qint64 longest_gap_ns = 0;
  double seconds = 0;
};

// One run into `dir`TEMP.TXT, counting the progress bar's moves. With `stop_after_ms` > 0
// STOP is clicked then (see watch_run).
Sample run_once(BenchPlatform& platform, const QString& src, const std::string& dir,
                int stop_after_ms, double* stop_latency_ms) {
  std::filesystem::remove(dir + "TEMP.TXT");
  textmill::Asciiform window(platform, dir);
  window.show();
  window.load_ascii(src);
  window.findChild<QAction*>("mnuOpen")->trigger();
  auto* bar = window.findChild<QFrame*>("Shape2");

  Sample s;
  int last_width = -1;
  const bench::Watched w = bench::watch_run(
      platform, window.findChild<QPushButton*>("OKbutton_0"),
      window.findChild<QPushButton*>("Stopbutton"),
      [&] {
        if (bar->isVisible() && bar->width() != last_width) {
          last_width = bar->width();
          ++s.bar_moves;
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
    std::fprintf(stderr, "usage: textmill_asciiform_bench SOURCE SPEC CLI_SECONDS\n");
    return 2;
  }
  const QString src = QString::fromLocal8Bit(argv[1]);
  const double cli_seconds = std::atof(argv[3]);
  const double mb = static_cast<double>(std::filesystem::file_size(argv[1])) / 1048576.0;
  BenchPlatform platform(QStringLiteral("OK to abort the process?"),
                         QStringLiteral("The converted file has been saved in "));
  platform.open_answer = QString::fromLocal8Bit(argv[2]);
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
