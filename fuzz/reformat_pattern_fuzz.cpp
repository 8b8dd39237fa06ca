// General formatting and date reading: any pattern on any value. A value that is
// neither a number nor a date comes back unchanged; a date read from a text turns into
// a serial and back into the same date; a pattern compiled once formats like one
// compiled for every value.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reformat/field_format.h"
#include "reformat/general_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = in.find('\0');
  const std::string_view pattern = in.substr(0, cut);
  const std::string_view value =
      cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);

  const std::optional<textmill::Date> date = textmill::read_date(value);
  if (date) {
    const auto back = textmill::date_from_serial(static_cast<double>(textmill::date_serial(*date)));
    if (!back || !(*back == *date)) std::abort();
  }
  const std::string once = textmill::general_format(value, pattern);
  if (!date && !textmill::reads_as_number(value) && once != value) std::abort();
  const textmill::Pattern compiled(pattern);
  std::string again = "x";
  compiled.format(value, again);
  if (again != "x" + once) std::abort();
  return 0;
}
