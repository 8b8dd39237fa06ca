// Injected failures for the fault tests, loaded with LD_PRELOAD into textmill-cli.
// TEXTMILL_FAIL_WRITE and TEXTMILL_FAIL_READ hold "N:MODE": the N-th write (read) on a
// descriptor above 2 (not standard input, output or error) fails with EIO once
// ("once"), fails with EIO from then on ("always"), or moves only part of its bytes
// ("short", every call from the N-th on). Unset: the calls pass through.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum class Mode { Off, Once, Always, Short };

struct Plan {
  Mode mode = Mode::Off;
  long at = 0;
  std::atomic<long> calls{0};

  void load(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return;
    char* rest = nullptr;
    at = std::strtol(v, &rest, 10);
    if (rest == nullptr || *rest != ':' || at < 1) return;
    ++rest;
    if (std::strcmp(rest, "once") == 0) mode = Mode::Once;
    if (std::strcmp(rest, "always") == 0) mode = Mode::Always;
    if (std::strcmp(rest, "short") == 0) mode = Mode::Short;
  }

  // What to do with the call about to be made on `fd`: -1 fail, 0 pass, 1 shorten.
  int decide(int fd) {
    if (mode == Mode::Off || fd <= 2) return 0;
    const long n = calls.fetch_add(1) + 1;
    switch (mode) {
      case Mode::Once:
        return n == at ? -1 : 0;
      case Mode::Always:
        return n >= at ? -1 : 0;
      case Mode::Short:
        return n >= at ? 1 : 0;
      case Mode::Off:
        break;
    }
    return 0;
  }
};

Plan g_write;
Plan g_read;

template <class F>
F next(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

__attribute__((constructor)) void load_plans() {
  g_write.load("TEXTMILL_FAIL_WRITE");
  g_read.load("TEXTMILL_FAIL_READ");
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write real = next<Write>("write");
  const int what = g_write.decide(fd);
  if (what < 0) {
    errno = EIO;
    return -1;
  }
  if (what > 0 && n > 1) n /= 2;
  return real(fd, buf, n);
}

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = next<Read>("read");
  const int what = g_read.decide(fd);
  if (what < 0) {
    errno = EIO;
    return -1;
  }
  if (what > 0 && n > 1) n /= 2;
  return real(fd, buf, n);
}
