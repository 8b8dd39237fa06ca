#pragma once
// Shared by the fuzz targets that drive a whole run: the input as a source file, the
// output read back, and the program's line rule written out plainly.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/line_reader.h"
#include "framework/output_file.h"
#include "framework/run.h"

namespace fuzz {

// A run that nobody watches and nobody stops.
class QuietHost final : public textmill::RunHost {
 public:
  void progress(std::uint64_t /*records*/) override {}
  [[nodiscard]] bool stop_requested() override { return false; }
  [[nodiscard]] bool confirm_stop() override { return false; }
};

// Runs `run(source, dest)` with `input` as the source file (read in small blocks so
// lines cross block ends) and returns what was written to the destination.
template <typename Run>
std::string run_on(std::string_view input, Run run) {
  const int in = memfd_create("source", 0);
  const int out = memfd_create("dest", 0);
  if (in < 0 || out < 0) std::abort();
  if (!input.empty() && write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    std::abort();
  if (lseek(in, 0, SEEK_SET) != 0) std::abort();
  {
    textmill::LineReader source(7);
    source.open_fd(in, "source");
    textmill::OutputFile dest(64);
    dest.open_fd(out, "dest");
    run(source, dest);
  }
  std::string written(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
  if (pread(out, written.data(), written.size(), 0) != static_cast<ssize_t>(written.size()))
    std::abort();
  close(in);
  close(out);
  return written;
}

// The lines of `input`: a line ends at CR or CR LF, the last one needs no terminator.
inline std::vector<std::string> plain_lines(std::string_view input) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] != '\r') {
      line += input[i];
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace fuzz
