// textmill-cli: the program's conversions for scripts and pipelines.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/help.h"
#include "framework/program_values.h"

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

// The usage's options, each with the word for its value when it takes one ("--spec
// FILE"), read from the usage text before its note in parentheses.
std::vector<std::string> usage_options(std::string_view usage) {
  usage = usage.substr(0, usage.find("   ("));
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < usage.size()) {
    const std::size_t end = std::min(usage.find(' ', at), usage.size());
    std::string w(usage.substr(at, end - at));
    std::erase_if(w, [](char c) { return c == '[' || c == ']'; });
    if (!w.empty()) words.push_back(w);
    at = end + 1;
  }
  std::vector<std::string> options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].rfind("--", 0) != 0) continue;
    std::string option = words[i];
    const bool value = i + 1 < words.size() && words[i + 1].rfind("--", 0) != 0 &&
                       words[i + 1] != "SOURCE" && words[i + 1] != "DEST" &&
                       words[i + 1].rfind("FILE...", 0) != 0;
    if (value) option += " " + words[i + 1];
    options.push_back(option);
  }
  return options;
}

// For the shell's completion: without a command the commands, one a line; with one, its
// options ("--spec FILE" for one that takes a value) and --help.
int complete(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    for (const auto& c : textmill::cli::commands()) {
      std::printf("%.*s\n", static_cast<int>(c.name.size()), c.name.data());
    }
    std::printf("--help\n--help-formats\n--version\n");
    return textmill::cli::kOk;
  }
  for (const auto& c : textmill::cli::commands()) {
    if (args[1] != c.name) continue;
    for (const std::string& o : usage_options(c.usage)) std::printf("%s\n", o.c_str());
    if (c.reads_lines) std::printf("--line-ends=auto\n--line-ends=crlf\n--line-ends=lf\n");
    std::printf("--help\n");
    return textmill::cli::kOk;
  }
  return textmill::cli::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace textmill::cli;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    print_overview(stderr);
    return kUsage;
  }
  if (args[0] == "--help-formats" ||
      (args[0] == "help" && args.size() == 2 && args[1] == "formats")) {
    print_formats(stdout);
    return kOk;
  }
  if (args[0] == "help" && args.size() == 2) {
    // "help COMMAND" is COMMAND --help.
    args = {args[1], "--help"};
  } else if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    print_overview(stdout);
    return kOk;
  }
  if (args[0] == "--man") {
    print_man_page(stdout);
    return kOk;
  }
  if (args[0] == "--version") {
    // The first line in the usual "program (package) version" form; then the program's
    // own title and release, as the windows show them.
    std::printf("textmill-cli (Textmill) %s\n%.*s %.*s\n", TEXTMILL_VERSION,
                static_cast<int>(textmill::kApplicationTitle.size()),
                textmill::kApplicationTitle.data(), static_cast<int>(textmill::kReleaseDate.size()),
                textmill::kReleaseDate.data());
    return kOk;
  }
  if (args[0] == "--complete") return complete(args);
  for (const auto& c : commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const auto& a : rest) {
      if (a == "--") break;
      if (a == "--help" || a == "-h") {
        print_command_help(stdout, c);
        return kOk;
      }
    }
    std::string usage_error;
    // --line-ends=MODE or --line-ends MODE, anywhere before "--", for the commands that
    // read lines.
    for (auto a = rest.begin(); a != rest.end();) {
      if (*a == "--") break;
      std::string mode;
      std::ptrdiff_t taken = 1;
      if (a->rfind("--line-ends=", 0) == 0) {
        mode = a->substr(12);
      } else if (*a == "--line-ends") {
        if (a + 1 != rest.end()) mode = *(a + 1);
        taken = a + 1 != rest.end() ? 2 : 1;
      } else {
        ++a;
        continue;
      }
      if (!c.reads_lines || (mode != "auto" && mode != "crlf" && mode != "lf")) {
        usage_error = c.reads_lines ? "--line-ends takes auto, crlf or lf (--line-ends=lf)"
                                    : "--line-ends does not apply: this command reads bytes";
        break;
      }
      set_line_ends(mode == "lf"     ? textmill::LineEnds::Lf
                    : mode == "crlf" ? textmill::LineEnds::Crlf
                                     : textmill::LineEnds::Auto);
      a = rest.erase(a, a + taken);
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
      if (!usage_error.empty()) throw UsageError{usage_error};
      take_display_options(rest);
      take_record_limit(rest);
      return c.run(rest);
    } catch (const UsageError& e) {
      std::fprintf(stderr,
                   "textmill-cli: %s: %s\nUsage: textmill-cli %s %.*s\n"
                   "For more, try 'textmill-cli %s --help'.\n",
                   args[0].c_str(), e.message.c_str(), args[0].c_str(),
                   static_cast<int>(c.usage.size()), c.usage.data(), args[0].c_str());
      return kUsage;
    } catch (const Failure& e) {
      // The whole text, a NUL in a field value included.
      std::fputs("textmill-cli: ", stderr);
      std::fwrite(e.message.data(), 1, e.message.size(), stderr);
      std::fputc('\n', stderr);
      return e.status;
    } catch (const std::bad_alloc&) {
      // The files were closed on the way here, each at a whole record.
      std::fprintf(stderr, "textmill-cli: %s: not enough memory\n", args[0].c_str());
      return kFailure;
    }
  }
  std::fprintf(stderr, "textmill-cli: unknown command '%s'\n\n", args[0].c_str());
  print_overview(stderr);
  return kUsage;
}
