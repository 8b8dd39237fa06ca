/*
 * Turns SIGTERM and SIGHUP into a close of the main window through a pipe: the handler writes one
 * byte, and a notifier on the read end drains the pipe and closes the frame.
 */
#include "shell/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "shell/MDIForm1.h"

namespace textmill {

namespace {

int g_pipe[2] = {-1, -1};

void on_stop_signal(int /*signal*/) {
  // write() may change errno, so it is restored for the code the signal interrupted.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);  // full pipe: already told
  errno = saved;
}

void set_handler(int signal, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(signal, &sa, nullptr);
}

}  // namespace

StopSignals::StopSignals(MDIForm1& frame) : QObject(&frame) {
  std::signal(SIGXFSZ, SIG_IGN);
  // The pipe is made once per process. If pipe2 fails, no handler is set and both signals keep
  // their default action.
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, &frame, [&frame] {
    char bytes[16];
    // The non-blocking read end ends this loop once the pipe is empty, so several signals in a row
    // give one close.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    frame.close();
  });
  set_handler(SIGTERM, on_stop_signal);
  set_handler(SIGHUP, on_stop_signal);
}

StopSignals::~StopSignals() {
  // The defaults come back, so a later signal no longer writes to a pipe whose notifier is gone.
  set_handler(SIGTERM, SIG_DFL);
  set_handler(SIGHUP, SIG_DFL);
}

}  // namespace textmill
