// textmill-cli: the program's conversions for scripts and pipelines.

#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

void on_stop_signal(int signal) {
  textmill::cli::request_stop(signal);
}

// Only there to interrupt a wait (see request_stop).
void on_alarm(int /*signal*/) {}

void install(int signal, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read or open returns EINTR
  sigaction(signal, &sa, nullptr);
}

void print_overview(std::FILE* to) {
  std::fprintf(to,
               "Usage: textmill-cli COMMAND [OPTIONS] ARGS...\n"
               "       textmill-cli COMMAND --help\n\n"
               "Converts plain text files between record layouts, with the same bytes as\n"
               "the Textmill windows. Commands:\n");
  for (const auto& c : textmill::cli::commands()) {
    std::fprintf(to, "  %-20.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fprintf(to,
               "\nExit status: 0 done, 1 failure (message on stderr), 2 wrong usage.\n"
               "Ctrl-C, SIGTERM and SIGHUP end a run at a record boundary; what was\n"
               "written stays.\n"
               "Every command takes --max-record-size SIZE (bytes, or with K, M or G): the\n"
               "longest line, joined record, group or split record it reads; 1G unless\n"
               "given. A longer one ends the run with a message naming its line.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace textmill::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    print_overview(stderr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    print_overview(stdout);
    return kOk;
  }
  for (const auto& c : commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest) {
      if (a == "--help" || a == "-h") {
        std::printf("Usage: textmill-cli %.*s %.*s\n\n%.*s\n", static_cast<int>(c.name.size()),
                    c.name.data(), static_cast<int>(c.usage.size()), c.usage.data(),
                    static_cast<int>(c.summary.size()), c.summary.data());
        return kOk;
      }
    }
    // Ctrl-C, SIGTERM and SIGHUP end the run at a record boundary. Past a file-size
    // limit a write fails with EFBIG (reported, the file cut back to a whole record)
    // instead of the signal killing the program mid-record.
    install(SIGINT, on_stop_signal);
    install(SIGTERM, on_stop_signal);
    install(SIGHUP, on_stop_signal);
    install(SIGALRM, on_alarm);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
      take_record_limit(rest);
      return c.run(rest);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "textmill-cli %s: %s\nUsage: textmill-cli %s %.*s\n", args[0].c_str(),
                   e.message.c_str(), args[0].c_str(), static_cast<int>(c.usage.size()),
                   c.usage.data());
      return kUsage;
    } catch (const Failure& e) {
      // The whole text, a NUL in a field value included.
      std::fwrite(e.message.data(), 1, e.message.size(), stderr);
      std::fputc('\n', stderr);
      return kFailure;
    } catch (const std::bad_alloc&) {
      // The files were closed on the way here, each at a whole record.
      std::fprintf(stderr, "textmill-cli %s: not enough memory\n", args[0].c_str());
      return kFailure;
    }
  }
  std::fprintf(stderr, "textmill-cli: unknown command '%s'\n\n", args[0].c_str());
  print_overview(stderr);
  return kUsage;
}
