// Line reader: any bytes, any block size, line by line or in buffered blocks, with CR
// or (bit 0x40) also LF ending lines. The lines plus their terminators must give the
// input back, and no line may hold a CR (nor, with LF ends, an LF).

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/line_cursor.h"
#include "framework/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = 1 + data[0] % 17;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  int fds[2];
  if (pipe(fds) != 0) return 0;
  if (input.size() > 60000) return 0;  // stay below the pipe's capacity
  if (!input.empty() && write(fds[1], input.data(), input.size()) < 0) std::abort();
  close(fds[1]);
  const bool lf = (data[0] & 0x40) != 0;
  textmill::LineReader reader(block);
  reader.set_line_ends(lf ? textmill::LineEnds::Lf : textmill::LineEnds::Crlf);
  reader.open_fd(fds[0], "fuzz");
  std::string rebuilt;
  auto put_back = [&](std::string_view line) {
    if (line.find('\r') != std::string_view::npos) std::abort();
    if (lf && line.find('\n') != std::string_view::npos) std::abort();
    rebuilt.append(line);
    // Put back the terminator the input had here: CR LF, CR, (LF,) or none at the end.
    const std::size_t at = rebuilt.size();
    if (lf && at < input.size() && input[at] == '\n') {
      rebuilt.push_back('\n');
      return;
    }
    if (at < input.size()) {
      if (input[at] != '\r') std::abort();
      rebuilt.push_back('\r');
      if (at + 1 < input.size() && input[at + 1] == '\n') rebuilt.push_back('\n');
    }
  };
  std::string_view line;
  for (;;) {
    // With the top bit set, lines are also taken in buffered blocks, as the runs of
    // short lines do; either way the same bytes must come back.
    const std::string_view block = (data[0] & 0x80) != 0 ? reader.buffered_lines() : "";
    if (block.empty()) {
      if (!reader.read_line(line)) break;
      put_back(line);
      continue;
    }
    textmill::LineCursor cursor(block);
    while (cursor.next(line)) put_back(line);
    if (cursor.used() != block.size()) std::abort();
    reader.take(cursor.used(), cursor.lines());
  }
  close(fds[0]);
  if (rebuilt != input) std::abort();
  return 0;
}
