#pragma once
// Converting on both cores. A run's thread converts the first half of a block of whole
// lines into the destination while a helper thread converts the second half into an
// output piece of its own (OutputFile::open_memory); the piece then follows the first
// half's records into the destination (OutputFile::append_lines, a swap of buffers),
// so the records keep their order.
//
// Each half is converted by the method's own code for ordinary lines, which stops before
// any line it leaves to the run's ordinary path (a line join, a failure, a message to
// tell): the run takes the lines both halves converted, and when the first half stopped
// early, the helper's piece is dropped and the run goes on from the first half's stop.
// So every line the split does not take is converted as before, on the run's thread, and
// a failure ends the output at the record before it as before.
//
// Only for hosts that take their turn every many lines (the command line): a window's
// Stop and counter belong to every line. The stop test then comes after each block.
// TEXTMILL_NO_SPLIT=1 in the environment converts on one thread, for measuring; the
// tests run both ways.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "framework/output_file.h"
#include "framework/run.h"

namespace textmill {

class SplitRun {
 public:
  // What one half converted: its first `bytes` bytes, holding `lines` whole lines.
  struct Taken {
    std::size_t bytes = 0;
    std::uint64_t lines = 0;
  };

  // Blocks shorter than this are converted on the run's thread: the hand-over to the
  // helper costs about as much as converting 32 KB.
  static constexpr std::size_t kMinBlock = std::size_t{64} << 10;

  // The destination's buffer and the piece's: three buffers are held at once (the
  // writer's, the destination's and the piece), which at the destination's usual 1 MB
  // put a run over 8 MB.
  static constexpr std::size_t kBuffer = std::size_t{3} << 18;

  // For a run into `dest`, whose buffer is made kBuffer long (nothing written yet).
  explicit SplitRun(OutputFile& dest);
  ~SplitRun();
  SplitRun(const SplitRun&) = delete;
  SplitRun& operator=(const SplitRun&) = delete;

  // True when a run with `host` converts on two threads (see above).
  [[nodiscard]] static bool wanted(const RunHost& host);

  // Where `block` (whole lines, each ending with CR or CR LF, with the reader's slack
  // after it) is cut in two: after the first line that ends at or past its middle;
  // block.size() when that line is the last.
  [[nodiscard]] static std::size_t first_half(std::string_view block);

  // Converts the lines of `block` (from LineReader::buffered_lines, which keeps it until
  // the reader is next asked): `convert(lines, sink, which)` converts ordinary lines from
  // the start of `lines` into `sink` until it stops and returns what it took; `which` is
  // 0 on the run's thread and 1 on the helper, for state of its own. Returns what the
  // run takes: both halves when the first was taken whole, else the first half's part.
  // The helper's records are counted in `sink`. The caller decides which blocks are
  // long enough to be worth the hand-over (kMinBlock).
  template <class Convert>
  Taken run(std::string_view block, RecordSink& sink, Convert&& convert) {
    const std::size_t half = first_half(block);
    if (half == block.size()) return convert(block, sink, 0);
    Taken second;
    std::uint64_t second_records = 0;
    start([&] {
      RecordSink out(piece_);
      second = convert(block.substr(half), out, 1);
      second_records = out.records();
    });
    Taken first;
    try {
      first = convert(block.substr(0, half), sink, 0);
    } catch (...) {
      wait();  // the helper reads `block` and writes `second`: it ends before they go
      piece_.clear_memory();
      throw;
    }
    wait();
    if (first.bytes < half) {
      piece_.clear_memory();
      return first;
    }
    sink.append(piece_, second_records);
    return {half + second.bytes, first.lines + second.lines};
  }

  // run() as the block step of for_each_joined_line (`block` being the reader's buffered
  // lines): what was converted is taken from `source` and its lines counted in `result`,
  // then the host has its turn. A short block is declined.
  template <class Convert>
  BlockStep step(std::string_view block, LineReader& source, RecordSink& sink, RunHost& host,
                 RunResult& result, Convert&& convert) {
    if (block.size() < kMinBlock) return BlockStep::Declined;
    const Taken taken = run(block, sink, convert);
    source.take(taken.bytes, taken.lines);
    result.lines += taken.lines;
    host.progress(sink.records());
    result.end = boundary_test(host);
    if (result.end != RunEnd::Exhausted) return BlockStep::End;
    return taken.bytes == block.size() ? BlockStep::Whole : BlockStep::Stopped;
  }

 private:
  // Hands `job` to the helper thread (started on first use); wait() returns once it
  // has run, and rethrows what it threw.
  void start(std::function<void()> job);
  void wait();
  void loop();

  OutputFile piece_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // guarded by mutex_, set while a job is due or running
  bool busy_ = false;
  bool quit_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace textmill
