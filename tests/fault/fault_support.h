#pragma once
// What the fault tests share: the commands they run, where those commands' records end,
// and the checks that a destination holds whole records only.

#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace textmill::test {

struct Method {
  const char* name;
  std::vector<std::string> args;  // before SOURCE DEST; "@name": the file `name` in the
                                  // test's folder
  bool stops_at_failure;          // else a failed write is skipped and the run goes on
  std::string_view record_end;    // what ends every record ...
  std::size_t record_size = 0;    // ... or its fixed size with CR LF (split)
};

// Every command that writes records, with the small specs write_spec_files() makes.
inline const Method kWriters[] = {
    {"tab-to-comma", {"tab-to-comma"}, false, "\r\n"},
    {"misc-to-comma", {"misc-to-comma", "--delimiter", ","}, false, "\r\n"},
    {"comma-to-vertical", {"comma-to-vertical"}, false, "\r\n\r\n"},
    {"vertical-to-comma", {"vertical-to-comma"}, false, "\r\n"},
    {"html-table", {"html-table"}, false, "</TR>\r\n"},
    {"combine-records", {"combine-records", "--records", "3"}, true, "\r\n"},
    {"fixed-to-comma", {"fixed-to-comma", "--spec", "@extract.txt"}, false, "\r\n"},
    {"comma-to-fixed", {"comma-to-fixed", "--spec", "@layout.txt"}, true, "\r\n"},
    {"fixed-restructure", {"fixed-restructure", "--spec", "@restr.txt"}, false, "\r\n"},
    {"reformat", {"reformat", "--spec", "@spec.asc"}, true, "\r\n"},
    {"split", {"split", "--length", "50"}, true, "", 52},
    {"wrap", {"wrap", "--width", "30"}, true, "\r\n"},
    {"substitute", {"substitute", "--from", "a", "--to", "AA"}, true, "\r\n"},
};

// The spec files the "@" arguments of kWriters name, in `dir`.
inline void write_spec_files(const TempDir& dir) {
  write_file(dir.file("extract.txt"), "1,5\r\n6,5\r\n");
  write_file(dir.file("layout.txt"), "6,L\r\n4,R\r\n");
  write_file(dir.file("restr.txt"), "4,Z|9,2\r\n10,L|1,8\r\n");
  write_file(dir.file("spec.asc"), "2  b\t\t\r\n1  a\t\t\r\n");
}

// The entries of kWriters with these names, in the order given.
inline std::vector<Method> writers(std::initializer_list<std::string_view> names) {
  std::vector<Method> chosen;
  for (const std::string_view name : names) {
    for (const Method& m : kWriters) {
      if (m.name == name) chosen.push_back(m);
    }
  }
  if (chosen.size() != names.size()) throw std::logic_error("a name kWriters does not have");
  return chosen;
}

// The command line of `m` from `source` to `dest`.
inline std::vector<std::string> command(const Method& m, const TempDir& dir,
                                        const std::string& source, const std::string& dest) {
  std::vector<std::string> args;
  for (const std::string& a : m.args)
    args.push_back(a.starts_with('@') ? dir.file(a.substr(1)) : a);
  args.push_back(source);
  args.push_back(dest);
  return args;
}

inline void PrintTo(const Method& m, std::ostream* os) {
  *os << m.name;
}

// Lines of words, tabs and commas, `bytes` long or a little more; with `blank_every`, an
// empty line after every so many lines (the groups of a vertical listing).
inline std::string source_text(std::size_t bytes, int blank_every = 0) {
  std::string s;
  s.reserve(bytes + 128);
  for (int i = 0; s.size() < bytes; ++i) {
    s += "alpha beta ";
    s += std::to_string(i);
    s += "\tgamma,delta\tepsilon zeta eta theta iota\t";
    s.append(static_cast<std::size_t>(i % 37), 'k');
    s += "\r\n";
    if (blank_every > 0 && i % blank_every == blank_every - 1) s += "\r\n";
  }
  return s;
}

inline bool at_boundary(const Method& m, std::string_view full, std::size_t cut) {
  if (cut == 0 || cut == full.size()) return true;
  if (m.record_size != 0) return cut % m.record_size == 0;
  return cut >= m.record_end.size() &&
         full.substr(cut - m.record_end.size(), m.record_end.size()) == m.record_end;
}

// `got` is the start of `full` up to a record boundary.
inline bool whole_prefix(const Method& m, std::string_view full, std::string_view got) {
  return full.starts_with(got) && at_boundary(m, full, got.size());
}

// `got` is `full` with whole records left out in one place.
inline bool whole_records_with_a_gap(const Method& m, std::string_view full, std::string_view got) {
  if (got.size() >= full.size()) return false;
  std::size_t same_start = 0;
  while (same_start < got.size() && got[same_start] == full[same_start]) ++same_start;
  std::size_t same_end = 0;
  while (same_end < got.size() &&
         got[got.size() - 1 - same_end] == full[full.size() - 1 - same_end]) {
    ++same_end;
  }
  for (std::size_t k = got.size() - same_end; k <= same_start; ++k) {
    const std::size_t resume = full.size() - (got.size() - k);
    if (at_boundary(m, full, k) && at_boundary(m, full, resume)) return true;
  }
  return false;
}

}  // namespace textmill::test
