#pragma once
// A helper thread that never takes a signal: SIGINT, SIGTERM and the like go to the
// thread running the conversion, where they interrupt a wait on a pipe and are seen at
// the next record boundary.

#include <signal.h>

#include <thread>
#include <utility>

namespace textmill {

template <class F>
std::thread quiet_thread(F&& body) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);  // the new thread inherits the mask
  std::thread t(std::forward<F>(body));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return t;
}

}  // namespace textmill
