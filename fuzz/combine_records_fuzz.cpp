// Combine Records: any file, any group size from 1 to 5 (from the first input byte),
// also a size that changes at every group. The output must be the plain definition:
// every n lines joined by commas as one line, the lines left at the end (none at all
// included) as one more line; only complete groups counted.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "delimited/combine_records.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t first = 1 + data[0] % 5;
  const bool changing = data[0] >= 128;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::uint64_t next = first;
  auto group_size = [&] {
    const std::uint64_t n = next;
    if (changing) next = 1 + next % 5;
    return n;
  };

  // The plain definition.
  std::string expected;
  std::uint64_t groups = 0;
  std::uint64_t n = group_size();
  std::uint64_t in_group = 0;
  std::string line_out;
  for (const std::string& line : fuzz::plain_lines(input)) {
    if (in_group > 0) line_out += ',';
    line_out += line;
    if (++in_group == n) {
      expected += line_out + "\r\n";
      line_out.clear();
      in_group = 0;
      ++groups;
      n = group_size();
    }
  }
  expected += line_out + "\r\n";

  next = first;
  fuzz::QuietHost host;
  textmill::RunResult result;
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    result = textmill::run_combine_records(source, dest, group_size, host);
  });
  if (written != expected || result.records != groups) std::abort();
  return 0;
}
