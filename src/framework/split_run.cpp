/*
 * Runs conversion jobs on one lazily started helper thread, handing each job over under a mutex
 * and condition variable and waking the waiting run's thread when it finishes. A job's exception
 * is carried back and rethrown by wait. The constructor sizes the destination's buffer and opens
 * the memory piece before any write.
 */
#include "framework/split_run.h"

#include <cstdlib>
#include <utility>

#include "framework/byte_scan.h"
#include "framework/quiet_thread.h"

namespace textmill {

SplitRun::SplitRun(OutputFile& dest) : piece_(kBuffer) {
  dest.set_buffer_size(kBuffer);
  piece_.open_memory();
}

SplitRun::~SplitRun() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool SplitRun::wanted(const RunHost& host) {
  return host.steps_per_turn() > 1 && std::getenv("TEXTMILL_NO_SPLIT") == nullptr;
}

std::size_t SplitRun::first_half(std::string_view block) {
  // The search for CR begins at the middle: in a 100-byte block, a CR at 70 cuts at 71, or 72 when
  // LF follows.
  const std::size_t cr = scan::find_byte(block.data(), block.size() / 2, block.size(), '\r');
  if (cr == block.size()) return block.size();
  std::size_t end = cr + 1;
  if (end < block.size() && block[end] == '\n') ++end;
  return end;
}

void SplitRun::start(std::function<void()> job) {
  if (!thread_.joinable()) thread_ = quiet_thread([this] { loop(); });
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

void SplitRun::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  job_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SplitRun::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    // Reached only on quit_ with no job due; a job already handed over still runs first.
    if (!busy_) return;
    lock.unlock();
    std::exception_ptr failure;
    try {
      job_();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    // Overwritten after every job, so wait rethrows only this job's exception.
    failure_ = failure;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace textmill
