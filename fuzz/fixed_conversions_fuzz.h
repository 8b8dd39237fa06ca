#pragma once
// Shared by the fixed-width conversion fuzz targets: a specification table made from
// the first bytes of the input, so the conversions are driven by any table, not only by
// the ones a specification parser lets through.

#include <cstdint>
#include <string_view>

#include "fixedwidth/fixed_spec.h"

namespace fuzz {

// Takes the table's bytes off the front of `input`: a count (0-7), then three bytes a
// field. Positions, lengths and widths are 1 to 40.
struct Table {
  std::size_t fields = 0;
  struct Raw {
    std::int64_t a, b;
    unsigned char c;
  } raw[8];
  explicit Table(std::string_view& input) {
    if (input.empty()) return;
    fields = static_cast<unsigned char>(input[0]) % 8;
    input.remove_prefix(1);
    for (std::size_t i = 0; i < fields; ++i) {
      if (input.size() < 3) {
        fields = i;
        break;
      }
      raw[i] = {1 + static_cast<unsigned char>(input[0]) % 40,
                1 + static_cast<unsigned char>(input[1]) % 40,
                static_cast<unsigned char>(input[2])};
      input.remove_prefix(3);
    }
  }
  static textmill::Justify flag(unsigned char c) {
    return c % 3 == 0   ? textmill::Justify::Left
           : c % 3 == 1 ? textmill::Justify::Right
                        : textmill::Justify::Zeros;
  }
};

// Plain justification: pad with blanks after (L), blanks before (R), zeros before (Z).
inline std::string plain_justify(std::string field, std::int64_t width, textmill::Justify flag,
                                 bool cut) {
  const std::size_t w = static_cast<std::size_t>(width);
  if (cut && field.size() > w) field.resize(w);
  const std::string pad(field.size() < w ? w - field.size() : 0,
                        flag == textmill::Justify::Zeros ? '0' : ' ');
  return flag == textmill::Justify::Left ? field + pad : pad + field;
}

// Mid$ then trim of spaces, written out plainly.
inline std::string plain_cut(const std::string& line, std::int64_t start, std::int64_t length) {
  std::string field;
  for (std::int64_t i = start - 1; i < start - 1 + length && i < std::int64_t(line.size()); ++i) {
    field += line[static_cast<std::size_t>(i)];
  }
  while (!field.empty() && field.front() == ' ') field.erase(0, 1);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

}  // namespace fuzz
