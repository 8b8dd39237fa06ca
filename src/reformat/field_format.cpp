/*
 * Reads format cells and carries out each format on field values as bytes. format_kind names the
 * format a cell asks for. The case, trim and squeeze helpers change text either in place or into a
 * caller's buffer, while number reading, half-even rounding, truncate lengths and decimalize work
 * on numbers. A mask is compiled once into a shape, places and runs, then applied to each value. A
 * merge text is split into literal and field pieces, and the answer helpers turn prompt replies
 * into cell text.
 */
#include "reformat/field_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/line_reader.h"
#include "framework/number_value.h"

namespace textmill {

namespace {

// Only s is raised to capitals, so the prefix must be given in capitals.
bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Case tables: A-Z and a-z change, every other byte maps to itself. A lookup rather
// than two compares a byte: the case formats run on every record.
struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
  CaseTables() {
    for (int i = 0; i < 256; ++i) {
      upper[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
      lower[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    }
  }
};
const CaseTables kCase;

char to_upper(char c) {
  return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]);
}

char to_lower(char c) {
  return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]);
}

[[gnu::always_inline]] inline std::string_view trim_spaces(std::string_view s) {
  return right_trim(left_trim(s));
}

}  // namespace

FormatKind format_kind(std::string_view cell) {
  // Exact names are tested first. Truncate matches on its first 8 bytes, so Truncate=5 is
  // Truncate, and MASK= matches in any case. Any other non-empty cell is taken as a pattern.
  if (cell.empty()) return FormatKind::None;
  if (cell == "Upper Case") return FormatKind::UpperCase;
  if (cell == "Lower Case") return FormatKind::LowerCase;
  if (cell == "Proper Case") return FormatKind::ProperCase;
  if (cell == "Left Trim") return FormatKind::LeftTrim;
  if (cell == "Right Trim") return FormatKind::RightTrim;
  if (cell == "All Trim") return FormatKind::AllTrim;
  if (cell == "Numeric") return FormatKind::Numeric;
  if (cell == "Alpha") return FormatKind::Alpha;
  if (cell == "Blank") return FormatKind::Blank;
  if (cell.substr(0, 8) == "Truncate") return FormatKind::Truncate;
  if (cell == "Decimalize") return FormatKind::Decimalize;
  if (starts_with_ignoring_case(cell, "MASK=")) return FormatKind::Mask;
  return FormatKind::Pattern;
}

const std::vector<std::string>& builtin_formats() {
  static const std::vector<std::string> list = {"(none)",
                                                "Customize",
                                                "Upper Case",
                                                "Lower Case",
                                                "Proper Case",
                                                "Left Trim",
                                                "Right Trim",
                                                "All Trim",
                                                "Alpha",
                                                "Numeric",
                                                "Truncate",
                                                "Blank",
                                                "mm/dd/yy",
                                                "mmddyy",
                                                "yymmdd",
                                                "#0.00",
                                                "#,##0.00",
                                                "Decimalize",
                                                ""};
  return list;
}

std::vector<std::string> format_list(const std::string& program_dir) {
  std::vector<std::string> list = builtin_formats();
  LineReader reader;
  reader.set_line_ends(LineEnds::Lf);  // written by any editor: CR LF, CR or LF
  // program_dir is joined as given, so it must end with a separator. Without the file, only the
  // built-in list is returned.
  if (!reader.open(program_dir + "Formats.txt")) return list;
  // Each line of Formats.txt comes after the built-ins, in file order, duplicates included.
  std::string_view line;
  while (reader.read_line(line)) list.emplace_back(line);
  reader.close();
  return list;
}

void upper_case(std::string& value) {
  // Each byte is read and written at the same index, so the value's own buffer can serve as the
  // output.
  upper_case_to(value, value.data());
}

void lower_case(std::string& value) {
  lower_case_to(value, value.data());
}

void proper_case(std::string& value) {
  proper_case_to(value, value.data());
}

void upper_case_to(std::string_view value, char* out) {
  for (std::size_t i = 0; i < value.size(); ++i) out[i] = to_upper(value[i]);
}

void lower_case_to(std::string_view value, char* out) {
  for (std::size_t i = 0; i < value.size(); ++i) out[i] = to_lower(value[i]);
}

void proper_case_to(std::string_view value, char* out) {
  if (value.empty()) return;
  out[0] = to_upper(value[0]);
  // The test looks at the character before; case changes never touch those below 48,
  // so the character as it came tells the same as the lowered one.
  for (std::size_t i = 1; i < value.size(); ++i) {
    // For example, o'neil-smith gives O'Neil-Smith, because the apostrophe and the hyphen are
    // below 48.
    const bool capital = static_cast<unsigned char>(value[i - 1]) < 48;
    out[i] = capital ? to_upper(value[i]) : to_lower(value[i]);
  }
}

std::string squeeze(std::string_view value) {
  std::string out;
  for (const char c : trim_spaces(value)) {
    // Runs of spaces shrink to one space: "  a   b " gives "a b".
    if (c != ' ' || out.back() != ' ') out += c;  // trimmed: a space never comes first
  }
  return out;
}

std::size_t squeeze_to(std::string_view value, char* out) {
  value = trim_spaces(value);
  // Trimmed, the text ends with a byte other than a space, so a run of spaces always
  // ends before the end.
  const char* p = value.data();
  const char* const end = p + value.size();
  char* o = out;
  // o never passes p, so out may be the value's own buffer. out needs room for the trimmed length.
  while (p < end) {
    const char c = *p++;
    *o++ = c;
    if (c == ' ') {
      while (*p == ' ') ++p;
    }
  }
  return static_cast<std::size_t>(o - out);
}

// Accepts leading and trailing blanks, one sign, digits with at most one point, then an optional
// exponent with at least one digit. " -1.5e3 " passes; ".", "1e" and "1.2.3" do not.
bool reads_as_number(std::string_view t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  auto blank = [&](std::size_t j) { return t[j] == ' ' || t[j] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (is_digit(t[i])) {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < n && is_digit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  while (i < n && blank(i)) ++i;
  return i == n;
}

std::optional<double> leading_number(std::string_view text) {
  // The same walk as number_value, only to learn whether a digit is read.
  bool sign = false;
  bool point = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    // A point also counts as the sign, so no sign may follow it: "-.5" reaches a digit, ".-5" does
    // not.
    if ((c == '+' || c == '-') && !sign && !point) {
      sign = true;
    } else if (is_digit(c)) {
      // The whole text, not only the part after the skipped blanks, goes to number_value.
      return number_value(text);
    } else if (c == '.' && !point) {
      sign = true;
      point = true;
    } else {
      break;
    }
  }
  return std::nullopt;
}

std::int64_t round_half_even(double x) {
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  // NaN gives 0. Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
  if (std::isnan(x)) return 0;
  // From 2^53 up every double is already whole, and the clamp keeps the cast inside int64_t.
  if (x >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (x <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  // nearbyint in the default rounding mode takes a half to the even neighbour.
  return static_cast<std::int64_t>(std::nearbyint(x));
}

std::optional<std::size_t> truncate_length(std::string_view cell) {
  // The first 9 bytes, Truncate and the byte after it, are skipped. Truncate=12 gives 12 and
  // Truncate=2.5 gives 2. Truncate, Truncate=x and Truncate=-3 give none, while Truncate=0 gives
  // 0.
  const std::optional<double> n = cell.size() > 9 ? leading_number(cell.substr(9)) : std::nullopt;
  if (!n) return std::nullopt;
  const std::int64_t whole = round_half_even(*n);
  if (whole < 0) return std::nullopt;
  return static_cast<std::size_t>(whole);
}

std::string general_number(double x) {
  char buf[64];
  // Writes 15 significant digits, in fixed or exponent form as the value needs. A failed
  // conversion gives empty text.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  if (ec != std::errc()) return {};
  std::string s(buf, end);
  for (char& c : s) {
    // Exponents show with a capital: 1.5e+20 becomes 1.5E+20.
    if (c == 'e') c = 'E';
  }
  return s;
}

void decimalize(std::string& value) {
  const double x = number_value(value);
  // Only values above zero change: 1234 becomes 12.34, while zero and negatives keep their text.
  if (x > 0) value = general_number(x / 100);
}

Mask compile_mask(std::string_view cell) {
  Mask mask;
  // The first 5 bytes, MASK=, are skipped.
  std::string_view m = cell.size() > 5 ? cell.substr(5) : std::string_view();
  auto literal = [&](std::string_view text) {
    if (text.empty()) return;
    // Text next to a literal piece joins it, so each stretch of literal text between places is a
    // single piece.
    if (mask.pieces.empty() || mask.pieces.back().position != 0) mask.pieces.push_back({});
    mask.pieces.back().literal.append(text);
  };
  while (!m.empty()) {
    const std::size_t open = m.find('[');
    if (open == std::string_view::npos) {
      literal(m);
      break;
    }
    if (open > 0) {
      literal(m.substr(0, open));
      m.remove_prefix(open);
      continue;
    }
    const std::size_t close = m.find(']');
    if (close == std::string_view::npos) {
      // Nothing would ever end this place: the rest is copied as it stands.
      literal(m);
      break;
    }
    // The number inside the brackets is rounded half-even, so [2.5] is place 2. Outside 1 to
    // 32767, the whole mask is bad and has no pieces.
    const std::int64_t n = round_half_even(number_value(m.substr(1, close - 1)));
    if (n < 1 || n > 32767) {
      mask.bad = true;
      mask.pieces.clear();
      break;
    }
    // A place keeps its 1-based byte number.
    mask.pieces.push_back({{}, n});
    m.remove_prefix(close + 1);
  }
  for (const Mask::Piece& p : mask.pieces) {
    const auto at = static_cast<std::uint32_t>(mask.shape.size());
    if (p.position == 0) {
      mask.shape.append(p.literal);
    } else {
      const auto from = static_cast<std::uint32_t>(p.position - 1);
      // A place right after a place whose value byte came just before goes on its run.
      const bool goes_on = !mask.runs.empty() && mask.tail_at == at &&
                           mask.runs.back().from + (at - mask.runs.back().at) == from;
      // For example, ([1][2][3]) [4] gives the shape (, three NULs, ), a space, then a NUL. Its
      // places sit at 1, 2, 3 and 6 and take bytes 0 to 3. It has two runs: one for places 1 to 3
      // and one for place 6.
      if (!goes_on) mask.runs.push_back({mask.tail_at, at, from});
      mask.tail_at = at + 1;
      // Places store a 0-based value byte. reach is the highest 1-based number, which is the
      // shortest value that fills every place.
      mask.places.push_back({at, from});
      mask.shape.push_back('\0');
      mask.reach = std::max(mask.reach, static_cast<std::size_t>(p.position));
    }
  }
  // width counts literals and places, not the padding added next.
  mask.width = mask.shape.size();
  mask.shape.append(16, '\0');  // a short shape may be copied 16 bytes at a time
  return mask;
}

bool apply_mask(const Mask& mask, std::string_view value, std::string& out) {
  if (mask.bad) return false;
  const std::size_t start = out.size();
  // out first grows by the mask's full width, then shrinks to what was written; its earlier bytes
  // are kept.
  out.resize(start + mask.width);
  out.resize(start + apply_mask_to(mask, value, out.data() + start));
  return true;
}

std::size_t apply_mask_to(const Mask& mask, std::string_view value, char* out) {
  // out must have room for width bytes; neither path writes more than that.
  if (value.size() >= mask.reach) {
    // Every place is in the value: no piece to leave out. The literals in one copy, then
    // the value's bytes into their places.
    if (mask.width != 0) std::memcpy(out, mask.shape.data(), mask.width);
    for (const Mask::Place& place : mask.places) out[place.at] = value[place.value];
    return mask.width;
  }
  // A short value drops the places it cannot fill: [1]-[3] with ab gives a-.
  char* p = out;
  for (const Mask::Piece& piece : mask.pieces) {
    if (piece.position == 0) {
      // Mask literals are a few characters: a call to copy them would cost more.
      for (char c : piece.literal) *p++ = c;
    } else if (static_cast<std::size_t>(piece.position) <= value.size()) {
      *p++ = value[static_cast<std::size_t>(piece.position) - 1];
    }
  }
  return static_cast<std::size_t>(p - out);
}

std::string mask_error_text(std::string_view value) {
  return "Error in " + std::string(value);
}

Merge compile_merge(std::string_view text) {
  Merge merge;
  std::string literal;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find('[', pos);
    if (open == std::string_view::npos) {
      literal.append(text.substr(pos));
      break;
    }
    literal.append(text.substr(pos, open - pos));
    // Literal text between fields becomes its own piece; empty text adds no piece.
    if (!literal.empty()) merge.pieces.push_back({std::move(literal), false, 0});
    literal.clear();
    // The field number is read from the text right after the [ and is not range-checked here.
    merge.pieces.push_back({{}, true, number_value(text.substr(open + 1))});
    const std::size_t close = text.find(']', open + 1);
    // Without a "]" only the "[" is replaced; the number stays in the text.
    pos = close == std::string_view::npos ? open + 1 : close + 1;
  }
  if (!literal.empty()) merge.pieces.push_back({std::move(literal), false, 0});
  return merge;
}

std::optional<std::size_t> field_number(double n, std::size_t capacity) {
  const std::int64_t whole = round_half_even(n);
  // The number is rounded half-even, then kept only within 1 to capacity: 2.5 gives 2, 0.4 gives
  // none, and capacity + 1 gives none.
  if (whole < 1 || static_cast<std::uint64_t>(whole) > capacity) return std::nullopt;
  return static_cast<std::size_t>(whole);
}

std::string customize_answer(const std::optional<std::string>& answer, std::string_view previous) {
  if (answer) {
    const std::string_view trimmed = trim_spaces(*answer);
    // A blank, all-space or cancelled answer keeps the previous cell.
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::string(previous);
}

std::string truncate_answer(const std::optional<std::string>& answer, std::string_view previous) {
  // Only an answer reading as a number above zero is taken, trimmed: " 12 " gives Truncate=12.
  if (answer && number_value(*answer) > 0) return "Truncate=" + std::string(trim_spaces(*answer));
  return std::string(previous);
}

TextAnswer text_answer(const std::optional<std::string>& answer, std::string_view current) {
  if (!answer) return {false, {}};
  // Cancel gives false and no text. An answer of spaces only gives true with the current text.
  // Anything else, an empty answer included, gives false with the answer itself.
  if (!answer->empty() && answer->find_first_not_of(' ') == std::string::npos) {
    return {true, std::string(current)};
  }
  return {false, *answer};
}

}  // namespace textmill
