#pragma once
// The reformat field value and record written out plainly, cell by cell, for every
// record afresh: the merge with its search position, the mask that drops what it has
// used, the lineup read each time. The compiled plan must give the same records and
// stop at the same record for the same reason. Shared by the fuzz targets and the
// engine tests.

#include <cstddef>
#include <string>
#include <vector>

#include "framework/number_value.h"
#include "reformat/field_format.h"
#include "reformat/general_format.h"
#include "reformat/reformat_run.h"

namespace plain {

struct Record {
  std::vector<std::string> text;
  std::vector<bool> unquoted;
  [[nodiscard]] std::string field(std::size_t n) const {
    return n >= 1 && n <= text.size() ? text[n - 1] : std::string();
  }
  [[nodiscard]] bool is_unquoted(std::size_t n) const {
    return n >= 1 && n <= unquoted.size() && unquoted[n - 1];
  }
};

enum class Stop { None, Numeric, Error };

struct Outcome {
  Stop stop = Stop::None;
  std::string record;
  std::size_t mask_errors = 0;
};

// Field n of a merge or lineup, or 0 when it stops the run.
inline std::size_t usable(double n, std::size_t capacity) {
  return textmill::field_number(n, capacity).value_or(0);
}

// The value of row k; false when it stops the run.
inline bool field_value(const textmill::SpecCells& c, std::size_t k, const Record& r,
                        std::size_t capacity, std::string& value, std::size_t& mask_errors) {
  using namespace textmill;
  std::size_t m = k;
  if (!c.lineup.empty()) {
    const std::size_t space = c.lineup.find(' ');
    if (space == std::string::npos) return false;
    const std::string number = c.lineup.substr(0, space);
    if (!reads_as_number(number)) return false;
    m = usable(number_value(number), capacity);
    if (m == 0) return false;
  }
  value = r.field(m);
  if (c.text.find_first_not_of(' ') != std::string::npos) {
    std::string t = c.text;
    std::size_t search = 0;  // 0-based: the next "[" is looked for from here on
    for (;;) {
      const std::size_t p = t.find('[', search);
      if (p == std::string::npos) break;
      const std::size_t n = usable(number_value(t.substr(p + 1)), capacity);
      if (n == 0) return false;
      const std::size_t close = t.find(']', p + 1);
      const std::string v = r.field(n);
      t.replace(p, close == std::string::npos ? 1 : close - p + 1, v);
      search = p + v.size();
    }
    value = t;
  }
  const std::string& f = c.format;
  switch (format_kind(f)) {
    case FormatKind::UpperCase:
      upper_case(value);
      break;
    case FormatKind::LowerCase:
      lower_case(value);
      break;
    case FormatKind::ProperCase:
      proper_case(value);
      break;
    case FormatKind::LeftTrim:
      value = std::string(left_trim(value));
      break;
    case FormatKind::RightTrim:
      value = std::string(right_trim(value));
      break;
    case FormatKind::AllTrim:
      value = squeeze(value);
      break;
    case FormatKind::Blank:
      value.clear();
      break;
    case FormatKind::Truncate: {
      const auto n = truncate_length(f);
      if (!n) return false;
      value = value.substr(0, *n);
      break;
    }
    case FormatKind::Decimalize:
      decimalize(value);
      break;
    case FormatKind::Mask: {
      std::string m = f.substr(5);
      std::string result;
      for (;;) {
        const std::size_t open = m.find('[');
        if (open == std::string::npos) {
          result += m;
          break;
        }
        if (open > 0) {
          result += m.substr(0, open);
          m.erase(0, open);
          continue;
        }
        const std::size_t close = m.find(']');
        if (close == std::string::npos) {
          result += m;
          break;
        }
        const long long n = round_half_even(number_value(m.substr(1)));
        if (n < 1 || n > 32767) {
          ++mask_errors;
          result.clear();
          break;
        }
        if (static_cast<std::size_t>(n) <= value.size()) result += value[n - 1];
        m.erase(0, close + 1);
      }
      value = result;
      break;
    }
    case FormatKind::Pattern:
      value = general_format(value, f);
      break;
    default:
      break;
  }
  return true;
}

// The output record of `r` by the snapshot's rows.
inline Outcome record(const textmill::Snapshot& s, const Record& r) {
  using namespace textmill;
  Outcome out;
  const std::size_t capacity = s.capacity();
  for (std::size_t k = 1; k <= s.last_row(); ++k) {
    const SpecCells c = s.cells(k);
    if (c.empty()) continue;
    std::string v;
    if (!field_value(c, k, r, capacity, v, out.mask_errors)) {
      out.stop = Stop::Error;
      return out;
    }
    bool bare = false;
    if (c.format == "Alpha") {
      bare = false;
    } else if (r.is_unquoted(k)) {
      bare = v.empty() || reads_as_number(v);
    } else if (c.format == "Numeric") {
      if (!reads_as_number(v)) {
        out.stop = Stop::Numeric;
        return out;
      }
      bare = true;
    }
    out.record += bare ? v : "\"" + v + "\"";
    out.record += ',';
  }
  if (out.record.empty()) {
    out.stop = Stop::Error;
    return out;
  }
  out.record.pop_back();
  return out;
}

}  // namespace plain
