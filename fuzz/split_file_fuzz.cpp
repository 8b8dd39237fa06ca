// Split file: for any record length and read block, the destination must be the
// source cut every n bytes, CR LF after each record, the last one as it is, and the
// count one per record.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "utilities/split_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t n = 1 + data[0] % 40;
  const std::size_t block = 1 + data[1] % 16;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::string expected;
  std::uint64_t records = 0;
  for (std::size_t at = 0; at < input.size(); at += n) {
    expected += std::string(input.substr(at, n)) + "\r\n";
    ++records;
  }

  const int in = memfd_create("source", 0);
  const int out = memfd_create("dest", 0);
  if (in < 0 || out < 0) std::abort();
  if (!input.empty() && write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    std::abort();
  if (lseek(in, 0, SEEK_SET) != 0) std::abort();
  textmill::RunResult r;
  {
    textmill::ByteReader source;
    source.open_fd(in, "source");
    textmill::OutputFile dest(64);
    dest.open_fd(out, "dest");
    fuzz::QuietHost host;
    r = textmill::run_split(source, dest, n, host, block);
  }
  std::string written(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
  if (pread(out, written.data(), written.size(), 0) != static_cast<ssize_t>(written.size()))
    std::abort();
  close(in);
  close(out);
  if (written != expected || r.records != records || r.last_error) std::abort();
  return 0;
}
