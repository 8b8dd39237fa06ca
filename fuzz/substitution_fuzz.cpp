// String substitution: the linear-time engine against the literal search-again rule
// (replace the leftmost occurrence, search again from the start of the line), on every
// line where the literal rule comes to an end within a few hundred steps; where TO
// contains FROM, against replacing each occurrence once from the left. A line the
// literal rule finishes must never be refused by the bound on work. The whole-file run
// must write the same lines.
//
// Input: a flag byte (bit 0: letters a-c only, so occurrences and cascades are common),
// the lengths of FROM (1-4) and TO (0-5), FROM, TO, then the text.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_files.h"
#include "utilities/string_substitution.h"

namespace {

std::string replace_each_once(std::string_view line, std::string_view from, std::string_view to) {
  std::string out;
  for (;;) {
    const std::size_t at = line.find(from);
    out += line.substr(0, at);
    if (at == std::string_view::npos) return out;
    out += to;
    line.remove_prefix(at + from.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool letters = (data[0] & 1) != 0;
  const std::size_t f = 1 + data[1] % 4;
  const std::size_t t = data[2] % 6;
  if (size < 3 + f + t) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  if (letters) {
    for (char& c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      c = b % 8 == 7 ? '\r' : static_cast<char>('a' + b % 3);
    }
    for (std::size_t i = 0; i < f + t; ++i) {
      if (bytes[i] == '\r') bytes[i] = 'a';
    }
  }
  const std::string from = bytes.substr(0, f);
  const std::string to = bytes.substr(f, t);
  const std::string_view input = std::string_view(bytes).substr(f + t);
  const bool once = to.find(from) != std::string::npos;

  // Small least bounds: lines without end are common here, and each costs its bound.
  textmill::Substituter sub(from, to, std::uint64_t{1} << 16);
  std::string expected;
  bool whole = true;  // every line has a known result
  std::string out;
  for (const std::string& line : fuzz::plain_lines(input)) {
    std::optional<std::string> want;
    if (once) {
      want = replace_each_once(line, from, to);
    } else {
      want = textmill::substitute_literally(line, from, to, 300);
      if (want && want->size() > 20000) want.reset();
    }
    const bool done = sub.apply(line, out);
    if (want) {
      if (!done || out != *want) std::abort();
      expected += *want + "\r\n";
    } else {
      whole = false;
    }
  }
  if (!whole) return 0;

  fuzz::QuietHost host;
  textmill::StringSubstitution method(from, to);
  const std::string written = fuzz::run_on(input, [&](auto& source, auto& dest) {
    (void)textmill::run_line_utility(source, dest, method, host);
  });
  if (written != expected || method.endless_line()) std::abort();
  return 0;
}
