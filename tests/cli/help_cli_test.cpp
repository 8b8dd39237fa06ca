// textmill-cli's help: every command's worked example is run as it is shown and must
// print what the help says; every option is explained; the file formats and the man
// page come from the same text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "reformat/field_format.h"
#include "test_support.h"

namespace textmill {
namespace {

using test::Outcome;
using test::run_cli;
using test::TempDir;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The commands, as the completion lists them (options left out).
std::vector<std::string> command_names() {
  TempDir dir;
  std::vector<std::string> names;
  for (const std::string& w : lines_of(run_cli({"--complete"}, dir).out)) {
    if (!w.starts_with("--")) names.push_back(w);
  }
  return names;
}

// The lines of the part of `help` headed `title` (a line of its own), indented by two
// blanks, without the indent.
std::vector<std::string> part(const std::string& help, const std::string& title) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& line : lines_of(help)) {
    if (line == title) {
      in = true;
    } else if (in && line.starts_with("  ")) {
      lines.push_back(line.substr(2));
    } else if (in) {
      break;
    }
  }
  return lines;
}

// Each command's example, run by sh in an empty folder with textmill-cli first on the
// PATH, prints exactly the lines the help shows after its commands.
TEST(CliHelp, EveryExampleIsWhatTheProgramWrites) {
  const std::vector<std::string> names = command_names();
  ASSERT_GE(names.size(), 14u);
  const std::string bin = std::filesystem::path(TEXTMILL_CLI).parent_path().string();
  const test::ScopedEnv path("PATH", bin + ":" + std::getenv("PATH"));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const Outcome help = run_cli({name, "--help"}, dir);
    ASSERT_EQ(help.status, 0);
    const std::vector<std::string> example = part(help.out, "Example:");
    std::string script = "cd '" + dir.file("") + "'\n";
    std::string shown;
    bool runs_it = false;
    for (const std::string& line : example) {
      if (line.starts_with("$ ")) {
        script += line.substr(2) + "\n";
        runs_it = runs_it || line.starts_with("$ textmill-cli " + name + " ");
      } else {
        shown += line + "\n";
      }
    }
    EXPECT_TRUE(runs_it) << help.out;
    EXPECT_NE(shown, "") << help.out;
    TempDir outputs;
    const Outcome run = run_cli({"-ec", script}, outputs, "/dev/null", "/bin/sh");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, shown);
  }
}

// Every option a command takes (as the completion knows them from its usage) is
// explained in its help, and the help names the exit statuses.
TEST(CliHelp, EveryOptionIsExplained) {
  for (const std::string& name : command_names()) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string help = run_cli({name, "--help"}, dir).out;
    const std::vector<std::string> options = part(help, "Options:");
    for (std::string o : lines_of(run_cli({"--complete", name}, dir).out)) {
      if (o.starts_with("--line-ends=")) o = "--line-ends=auto|crlf|lf";
      EXPECT_NE(std::find(options.begin(), options.end(), o), options.end()) << o << "\n" << help;
      // Each is followed by its explanation.
      const auto at = std::find(options.begin(), options.end(), o);
      if (at != options.end()) {
        ASSERT_NE(at + 1, options.end());
        EXPECT_TRUE((at + 1)->starts_with("    ")) << o;
      }
    }
    EXPECT_NE(help.find("130 stopped by Ctrl-C (SIGINT), 143 by SIGTERM"), std::string::npos);
    // "help COMMAND" is the same page.
    EXPECT_EQ(run_cli({"help", name}, dir).out, help);
  }
}

TEST(CliHelp, FormatsInFull) {
  TempDir dir;
  const Outcome formats = run_cli({"help", "formats"}, dir);
  EXPECT_EQ(formats.status, 0);
  EXPECT_EQ(run_cli({"--help-formats"}, dir).out, formats.out);
  for (const char* part :
       {"\nLines of a source\n", "\nLines and records written\n",
        "\nComma-delimited records read\n", "\nFixed-width specification files\n",
        "\nReformat spec files (.asc)\n", "\nFormats.txt\n", "start,length[,N]",
        "width,flag|start,length", "  L   ", "  R   ", "  Z   ", "LINEUP<TAB>TEXT<TAB>FORMAT",
        "Every line written ends with CR LF"}) {
    EXPECT_NE(formats.out.find(part), std::string::npos) << part;
  }
  // The format names come from the engine's own list, in its order.
  std::size_t at = 0;
  for (const std::string& f : builtin_formats()) {
    if (f.empty() || f == "(none)" || f == "Customize") continue;
    const std::size_t found = formats.out.find(f == "Truncate" ? "Truncate=N" : f, at);
    EXPECT_NE(found, std::string::npos) << f;
    if (found != std::string::npos) at = found;
  }
}

// The man page: renders without a warning, and holds every command with its example.
TEST(CliHelp, ManPageHasEveryCommandAndRendersCleanly) {
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  TempDir dir;
  const Outcome roff = run_cli({"--man"}, dir);
  ASSERT_EQ(roff.status, 0);
  test::write_file(dir.file("textmill-cli.1"), roff.out);
  const Outcome warnings = run_cli({"-c", "MANWIDTH=80 man --warnings -E UTF-8 -l '" +
                                              dir.file("textmill-cli.1") + "' >/dev/null"},
                                   dir, "/dev/null", "/bin/sh");
  EXPECT_EQ(warnings.status, 0);
  EXPECT_EQ(warnings.err, "");
  const Outcome page = run_cli(
      {"-c", "MANWIDTH=200 man -E ascii -l '" + dir.file("textmill-cli.1") + "' 2>/dev/null"}, dir,
      "/dev/null", "/bin/sh");
  ASSERT_EQ(page.status, 0);
  for (const std::string& name : command_names()) {
    SCOPED_TRACE(name);
    EXPECT_NE(page.out.find("textmill-cli " + name + " "), std::string::npos);
    for (const std::string& line : part(run_cli({name, "--help"}, dir).out, "Example:")) {
      EXPECT_NE(page.out.find(line), std::string::npos) << line;
    }
  }
  for (const char* section : {"FILE FORMATS", "EXIT STATUS", "Fixed-width specification files",
                              "130 stopped by Ctrl-C (SIGINT), 143 by SIGTERM"}) {
    EXPECT_NE(page.out.find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace textmill
