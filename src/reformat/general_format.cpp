#include "reformat/general_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "reformat/field_format.h"

namespace textmill {

// A number as decimal digits: 0.digits x 10^point, without leading zeros (no digits
// for zero).
struct Decimal {
  static constexpr int kMost = 15;
  bool negative = false;
  int size = 0;  // digits used
  char digits[kMost] = {};
  int point = 0;
  // A number written with more than kMost digits keeps them all here instead (a
  // scratch string of the thread's, valid until the next number is read).
  const char* long_digits = nullptr;
  [[nodiscard]] char digit(int j) const {
    return long_digits != nullptr ? long_digits[j] : digits[j];
  }
};

namespace {

// Adds one to the decimal digits [from, end); true when it carries out of the first.
bool add_one(char* from, char* end) {
  while (end > from) {
    --end;
    if (*end != '9') {
      ++*end;
      return false;
    }
    *end = '0';
  }
  return true;
}

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Date civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const std::int64_t kEpoch = days_from_civil(1899, 12, 30);
constexpr std::int64_t kFirstSerial = -657434;  // 1 January 100
constexpr std::int64_t kLastSerial = 2958465;   // 31 December 9999

bool leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kLength[m - 1];
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int to_int(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

std::string_view trim_blanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && blank(s[first])) ++first;
  while (last > first && blank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// A text that reads as a number, as a double; nothing when it overflows.
std::optional<double> parse_number(std::string_view text) {
  std::string_view t = trim_blanks(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

void append_two(int v, std::string& out) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// The digits of a number written with more than Decimal::kMost of them.
thread_local std::string g_long_digits;

// plain_decimal for a number of more than Decimal::kMost digits (`t` trimmed): the
// digits kept in g_long_digits. Out of line: most numbers never come here.
[[gnu::noinline]] bool long_decimal(std::string_view t, Decimal& d) {
  g_long_digits.clear();
  int point = 0;
  bool negative = false;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  bool fraction = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      if (g_long_digits.empty() && c == '0') {
        if (fraction) --point;
        continue;
      }
      g_long_digits.push_back(c);
      if (!fraction) ++point;
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      return false;
    }
  }
  d.negative = negative;
  d.size = static_cast<int>(g_long_digits.size());
  d.point = point;
  d.long_digits = g_long_digits.data();
  return true;
}

// The exact digits of a text that reads as a number without an exponent, however many
// there are; false for any other text.
bool plain_decimal(std::string_view text, Decimal& d) {
  std::string_view t = trim_blanks(text);
  // Counted in locals and stored at the end: a digit stored through `d` could alias
  // them, which would keep them in memory for every digit.
  int size = 0;
  int point = 0;
  bool negative = false;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  bool fraction = false;
  bool any = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (size == 0 && c == '0') {
        if (fraction) --point;  // a leading zero of the fraction
        continue;
      }
      if (size == Decimal::kMost) [[unlikely]]
        return long_decimal(t, d);
      d.digits[size++] = c;
      if (!fraction) ++point;
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      return false;
    }
  }
  if (!any) return false;
  d.negative = negative;
  d.long_digits = nullptr;
  d.size = size;
  d.point = size == 0 ? 0 : point;
  return true;
}

// The digits of a double, taken to 15 significant digits: how a number with an
// exponent or with more digits is shown, as it is written to 15 digits rather than as
// the binary value lies.
void double_decimal(double x, Decimal& d) {
  d.negative = x < 0;
  d.size = 0;
  d.point = 0;
  d.long_digits = nullptr;
  if (x == 0) return;
  char buf[64];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  (void)ec;
  const std::string_view s(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.' && d.size < Decimal::kMost) d.digits[d.size++] = c;
  }
  std::string_view es = s.substr(e + 1);
  const bool neg = es.front() == '-';
  es.remove_prefix(1);
  d.point = to_int(es) * (neg ? -1 : 1) + 1;
}

// Scratch for formatting, so that a run formats without allocating.
struct NumberScratch {
  std::string digits;  // the places of a number being shown
};
thread_local NumberScratch g_number;

// A number laid out for showing: its integer digits without leading zeros (none below
// 1), then exactly the fraction places asked for, rounded to them a half away from
// zero, one run in a scratch buffer.
struct Places {
  char* whole;     // the integer digits
  int digits;      // how many
  char* fraction;  // the fraction places, right after the integer digits
};

// `d` laid out with `frac` fraction places, with room before its integer digits for
// leading zeros up to `min_whole` integer places in all.
Places decimal_places(const Decimal& d, int frac, int min_whole, std::string& buf) {
  const int m = d.size;
  const int point = m > 0 ? d.point : 0;
  const int wn = point > 0 ? point : 0;
  // One place more than the integer digits, for a carry out of the rounding.
  const int room = std::max(min_whole, wn + 1);
  const std::size_t need = static_cast<std::size_t>(room) + static_cast<std::size_t>(frac);
  if (buf.size() < need) buf.resize(need);
  char* w = buf.data() + (room - wn);
  char* f = buf.data() + room;
  // Place j (0 the first digit of d) is d's digit there, or a zero beyond them.
  auto place = [&](int j) { return j >= 0 && j < m ? d.digit(j) : '0'; };
  for (int q = 0; q < wn; ++q) w[q] = place(q);
  for (int i = 0; i < frac; ++i) f[i] = place(point + i);
  int digits = wn;
  // The first place not shown decides the rounding; the integer digits and the
  // fraction lie side by side, so a carry walks straight from one into the other.
  if (place(point + frac) >= '5') {
    if (add_one(w, f + frac)) {
      *--w = '1';
      ++digits;
    }
  }
  while (digits > 0 && *w == '0') ++w, --digits;
  return {w, digits, f};
}

}  // namespace

std::optional<Date> read_date(std::string_view text) {
  const std::string_view t = trim_blanks(text);
  const std::size_t s1 = t.find_first_of("/-");
  if (s1 == std::string_view::npos) return std::nullopt;
  const char sep = t[s1];
  const std::size_t s2 = t.find(sep, s1 + 1);
  if (s2 == std::string_view::npos || t.find(sep, s2 + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view a = t.substr(0, s1);
  const std::string_view b = t.substr(s1 + 1, s2 - s1 - 1);
  const std::string_view c = t.substr(s2 + 1);
  if (!all_digits(a) || !all_digits(b) || !all_digits(c)) return std::nullopt;
  if (b.size() > 2) return std::nullopt;
  Date d;
  if (a.size() == 4) {  // year-month-day
    if (c.size() > 2) return std::nullopt;
    d = {to_int(a), to_int(b), to_int(c)};
  } else {  // month/day/year
    if (a.size() > 2 || (c.size() > 2 && c.size() != 4)) return std::nullopt;
    int year = to_int(c);
    if (c.size() <= 2) year += year < 30 ? 2000 : 1900;
    d = {year, to_int(a), to_int(b)};
  }
  if (d.year < 100 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > days_in_month(d.year, d.month)) {
    return std::nullopt;
  }
  return d;
}

std::int64_t date_serial(const Date& date) {
  return days_from_civil(date.year, static_cast<unsigned>(date.month),
                         static_cast<unsigned>(date.day)) -
         kEpoch;
}

std::optional<Date> date_from_serial(double serial) {
  if (!std::isfinite(serial)) return std::nullopt;
  const double t = std::trunc(serial);  // the fraction is the time of day
  if (t < static_cast<double>(kFirstSerial) || t > static_cast<double>(kLastSerial)) {
    return std::nullopt;
  }
  return civil_from_days(static_cast<std::int64_t>(t) + kEpoch);
}

Pattern::Pattern(std::string_view pattern) {
  sections_.emplace_back();
  bool any_placeholder = false;
  bool any_date = false;
  auto literal = [this](std::string_view text) {
    auto& tokens = sections_.back().tokens;
    if (tokens.empty() || tokens.back().kind != Token::Literal) tokens.push_back({});
    tokens.back().text.append(text);
  };
  // Commas are decided once the section is known: the positions of the candidates.
  std::vector<std::size_t> commas;
  auto finish_section = [&] {
    Section& s = sections_.back();
    // Placeholder counts and the point.
    int seen_point = -1;
    int first_zero = -1;
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
      const Token& t = s.tokens[i];
      if (t.kind == Token::Point) {
        seen_point = static_cast<int>(i);
        s.has_point = true;
      } else if (t.kind == Token::Percent) {
        ++s.percents;
      } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
        if (seen_point < 0) {
          if (t.kind == Token::Zero && first_zero < 0) first_zero = s.integer_places;
          ++s.integer_places;
        } else {
          if (t.kind == Token::Zero) s.last_zero_fraction = s.fraction_places;
          ++s.fraction_places;
        }
      }
    }
    // Digits are shown from the leftmost 0 of the integer part on, zeros if need be.
    if (first_zero >= 0) s.min_integer = s.integer_places - first_zero;
    // A comma between digit placeholders of the integer part asks for grouping; any
    // other comma is shown as it stands.
    const std::size_t end = seen_point < 0 ? s.tokens.size() : static_cast<std::size_t>(seen_point);
    for (std::size_t c : commas) {
      bool before = false;
      bool after = false;
      for (std::size_t i = 0; i < end; ++i) {
        const bool digit = s.tokens[i].kind == Token::Zero || s.tokens[i].kind == Token::Hash;
        if (digit && i < c) before = true;
        if (digit && i > c) after = true;
      }
      if (c < end && before && after) {
        s.grouping = true;
        s.tokens[c].text.clear();
      }
    }
    commas.clear();
    // Blanked commas and empty pieces of text have nothing to show.
    std::erase_if(s.tokens,
                  [](const Token& t) { return t.kind == Token::Literal && t.text.empty(); });
    for (const Token& t : s.tokens) {
      if (t.kind != Token::Zero && t.kind != Token::Hash) s.text_bytes += t.text.size();
    }
    s.plain = (s.integer_places > 0 || s.has_point) &&
              std::all_of(s.tokens.begin(), s.tokens.end(), [](const Token& t) {
                return t.kind == Token::Zero || t.kind == Token::Hash || t.kind == Token::Point;
              });
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    auto& tokens = sections_.back().tokens;
    switch (c) {
      case ';':
        finish_section();
        sections_.emplace_back();
        break;
      case '"': {
        const std::size_t close = pattern.find('"', i + 1);
        const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
        literal(pattern.substr(i + 1, stop - i - 1));
        i = stop;
        break;
      }
      case '\\':
        if (i + 1 < pattern.size()) literal(pattern.substr(++i, 1));
        break;
      case '0':
      case '#':
        tokens.push_back({c == '0' ? Token::Zero : Token::Hash, 1, std::string(1, c)});
        any_placeholder = true;
        break;
      case '.': {
        const bool first = std::none_of(tokens.begin(), tokens.end(),
                                        [](const Token& t) { return t.kind == Token::Point; });
        if (first) {
          tokens.push_back({Token::Point, 1, "."});
        } else {
          literal(".");
        }
        break;
      }
      case ',':
        // A literal of its own, so that grouping can blank it.
        tokens.push_back({Token::Literal, 0, ","});
        commas.push_back(tokens.size() - 1);
        tokens.push_back({Token::Literal, 0, ""});  // keeps later text out of it
        break;
      case '%':
        tokens.push_back({Token::Percent, 1, "%"});
        break;
      default: {
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == 'd' || lower == 'm' || lower == 'y') {
          std::size_t j = i;
          while (j < pattern.size() && (pattern[j] | 0x20) == lower) ++j;
          const Token::Kind kind =
              lower == 'd' ? Token::Day : (lower == 'm' ? Token::Month : Token::Year);
          tokens.push_back({kind, static_cast<int>(j - i), std::string(pattern.substr(i, j - i))});
          any_date = true;
          i = j - 1;
        } else {
          literal(pattern.substr(i, 1));
        }
      }
    }
  }
  finish_section();
  // Sections after the third have no use.
  if (sections_.size() > 3) sections_.resize(3);
  is_number_ = any_placeholder;
  is_date_ = !any_placeholder && any_date;
  plain_number_ = is_number_ && sections_.size() == 1 && sections_.front().plain;
}

// The most digits format_plain_to rounds up itself.
constexpr int kPlainMost = 62;

// The digits are taken from the text as they stand, without the Decimal; the general
// path shows such a value alike (the tests hold them to it).
std::size_t Pattern::format_plain_to(std::string_view value, char* out, bool& number) const {
  const Section& s = sections_.front();
  const char* p = value.data();
  const char* end = p + value.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* whole = p;
  while (p < end && static_cast<unsigned char>(*p - '0') <= 9) ++p;
  const char* whole_end = p;
  const char* fraction = p;
  if (p < end && *p == '.') fraction = ++p;
  while (p < end && static_cast<unsigned char>(*p - '0') <= 9) ++p;
  if (p != end || (whole_end == whole && p == fraction)) return kNotPlain;
  while (whole < whole_end && *whole == '0') ++whole;
  int digits = static_cast<int>(whole_end - whole);
  const int places = s.fraction_places;
  const int fraction_digits = static_cast<int>(end - fraction);
  // The fraction places: the text's first `known` fraction digits, zeros after them.
  const char* f = fraction;
  int known = std::min(fraction_digits, places);
  char buf[kPlainMost + 2];
  if (fraction_digits > places && fraction[places] >= '5') {
    // Rounded up, a half away from zero: the integer digits and the fraction places
    // side by side in `buf`, a place before them for a carry out of the rounding.
    if (digits + places > kPlainMost) return kNotPlain;  // a long number: the general path
    char* w = buf + 1;
    // The fraction follows the point right after the integer digits: one walk over
    // both, stepping over the point (two copies of a few bytes would be two calls).
    for (int i = 0; i < digits + places; ++i) w[i] = whole[i + (i >= digits ? 1 : 0)];
    const bool carry = add_one(w, w + digits + places);
    f = w + digits;
    known = places;
    if (carry) {
      *--w = '1';
      ++digits;
    }
    whole = w;
  }
  int last_nonzero = known - 1;
  while (last_nonzero >= 0 && f[last_nonzero] == '0') --last_nonzero;
  const int shown_fraction = std::max(last_nonzero, s.last_zero_fraction);
  const int zeros = std::max(s.min_integer - digits, 0);
  const int all = digits + zeros;
  char* o = out;
  if (negative && (digits > 0 || last_nonzero >= 0)) *o++ = '-';
  // Every integer digit, the leading zeros first, a comma before each group of three.
  if (zeros == 0 && s.grouping) {
    // The first group (1 to 3 digits), then the others three digits and a comma at a
    // time.
    int first = all % 3 == 0 ? 3 : all % 3;
    if (all == 0) first = 0;
    for (int i = 0; i < first; ++i) *o++ = whole[i];
    for (int i = first; i < all; i += 3) {
      o[0] = ',';
      o[1] = whole[i];
      o[2] = whole[i + 1];
      o[3] = whole[i + 2];
      o += 4;
    }
  } else {
    int group = s.grouping ? (all % 3 == 0 ? 3 : all % 3) : all;
    for (int i = 0; i < all; ++i) {
      *o++ = i < zeros ? '0' : whole[i - zeros];
      if (--group == 0 && i + 1 < all) {
        *o++ = ',';
        group = 3;
      }
    }
  }
  if (s.has_point) {
    *o++ = '.';
    for (int i = 0; i <= shown_fraction; ++i) *o++ = i < known ? f[i] : '0';
  }
  // A sign, digits and at most one point read as a number when a digit is among them;
  // a grouping comma never does.
  number = !(s.grouping && all > 3) && (all > 0 || (s.has_point && shown_fraction >= 0));
  return static_cast<std::size_t>(o - out);
}

void Pattern::format(std::string_view value, std::string& out) const {
  if (value.empty()) return;
  // No digit or date placeholder (a typo such as "upper case"): nothing to put a value
  // into, so it stays as it is rather than becoming the pattern's text.
  if (!is_number_ && !is_date_) {
    out.append(value);
    return;
  }
  if (plain_number_ && value.size() < 64) {
    char buf[128];
    static_assert(sizeof buf >= 2 + 64 + 64 / 3 + 1);
    // Room for the fraction places too: plain_room says how much.
    if (plain_room(value.size()) <= sizeof buf) {
      const std::size_t n = format_plain_to(value, buf);
      if (n != kNotPlain) {
        out.append(buf, n);
        return;
      }
    }
  }
  Decimal d;
  if (!is_date_ && plain_decimal(value, d)) {
    format_number(d, out);
    return;
  }
  const std::optional<double> number = reads_as_number(value) ? parse_number(value) : std::nullopt;
  std::optional<Date> date;
  if (!number) date = read_date(value);
  if (!number && !date) {
    out.append(value);
    return;
  }
  if (is_date_) {
    if (!date) date = date_from_serial(*number);
    if (!date) {
      out.append(value);
      return;
    }
    format_date(*date, out);
    return;
  }
  double_decimal(number ? *number : static_cast<double>(date_serial(*date)), d);
  format_number(d, out);
}

void Pattern::format_number(const Decimal& d, std::string& out) const {
  const bool zero = d.size == 0;
  std::size_t pick = 0;
  bool minus = d.negative && !zero;
  if (sections_.size() >= 2 && minus && !sections_[1].tokens.empty()) {
    pick = 1;
    minus = false;
  }
  if (sections_.size() >= 3 && zero && !sections_[2].tokens.empty()) pick = 2;
  const Section& s = sections_[pick];
  Decimal scaled;
  const Decimal* e = &d;
  if (s.percents > 0 && d.size > 0) {
    scaled = d;  // times 100 for every percent sign
    scaled.point += 2 * s.percents;
    e = &scaled;
  }
  const Places parts = decimal_places(*e, s.fraction_places, s.min_integer, g_number.digits);
  const char* fraction = parts.fraction;
  int last_nonzero = s.fraction_places - 1;
  while (last_nonzero >= 0 && fraction[last_nonzero] == '0') --last_nonzero;
  minus = minus && (parts.digits > 0 || last_nonzero >= 0);
  const char* whole = parts.whole;
  int digits = parts.digits;
  if (digits < s.min_integer) {
    // Leading zeros, in the room the layout left for them before the digits.
    const int zeros = s.min_integer - digits;
    char* z = parts.whole - zeros;
    std::memset(z, '0', static_cast<std::size_t>(zeros));
    whole = z;
    digits = s.min_integer;
  }
  const int shown_fraction = std::max(last_nonzero, s.last_zero_fraction);
  // Room for everything the section can show, written through a pointer.
  const std::size_t start = out.size();
  const std::size_t whole_size = static_cast<std::size_t>(digits);
  out.resize(start + 1 + whole_size + whole_size / 3 + static_cast<std::size_t>(s.fraction_places) +
             s.text_bytes);
  char* p = out.data() + start;
  if (minus) *p++ = '-';
  auto emit_digit = [&](int index) {  // index into `whole` from the left
    *p++ = whole[index];
    const int from_right = digits - 1 - index;
    if (s.grouping && from_right > 0 && from_right % 3 == 0) *p++ = ',';
  };
  if (s.plain) {
    // What the walk below gives for such a section: every integer digit, the point,
    // then the fraction places that show.
    for (int i = 0; i < digits; ++i) emit_digit(i);
    if (s.has_point) {
      *p++ = '.';
      for (int i = 0; i <= shown_fraction; ++i) *p++ = fraction[static_cast<std::size_t>(i)];
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return;
  }
  int integer_index = 0;   // placeholders of the integer part seen
  int fraction_index = 0;  // placeholders of the fraction seen
  bool after_point = false;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Token::Zero:
      case Token::Hash:
        if (!after_point) {
          const int from_right = s.integer_places - 1 - integer_index;
          if (integer_index == 0) {
            // The leftmost placeholder takes every digit the others leave.
            for (int i = 0; i < digits - from_right; ++i) emit_digit(i);
          } else if (from_right < digits) {
            emit_digit(digits - 1 - from_right);
          }
          ++integer_index;
        } else {
          if (fraction_index <= shown_fraction) {
            *p++ = fraction[fraction_index];
          }
          ++fraction_index;
        }
        break;
      case Token::Point:
        if (s.integer_places == 0) {
          for (int i = 0; i < digits; ++i) emit_digit(i);
        }
        *p++ = '.';
        after_point = true;
        break;
      default:
        std::memcpy(p, t.text.data(), t.text.size());
        p += t.text.size();
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void Pattern::format_date(const Date& d, std::string& out) const {
  const std::int64_t serial = date_serial(d);
  const int weekday = static_cast<int>(((serial % 7) + 7 + 6) % 7);  // 30-12-1899: Saturday
  for (const Token& t : sections_.front().tokens) {
    switch (t.kind) {
      case Token::Day:
        if (t.run == 1) {
          out.append(std::to_string(d.day));
        } else if (t.run == 2) {
          append_two(d.day, out);
        } else {
          out.append(
              std::string_view(kDays[weekday]).substr(0, t.run == 3 ? 3 : std::string_view::npos));
        }
        break;
      case Token::Month:
        if (t.run == 1) {
          out.append(std::to_string(d.month));
        } else if (t.run == 2) {
          append_two(d.month, out);
        } else {
          out.append(std::string_view(kMonths[d.month - 1])
                         .substr(0, t.run == 3 ? 3 : std::string_view::npos));
        }
        break;
      case Token::Year:
        if (t.run <= 2) {
          append_two(d.year % 100, out);
        } else {
          const std::string y = std::to_string(d.year);
          out.append(y.size() < 4 ? 4 - y.size() : 0, '0');
          out.append(y);
        }
        break;
      default:
        out.append(t.text);
    }
  }
}

std::string general_format(std::string_view value, std::string_view pattern) {
  std::string out;
  Pattern(pattern).format(value, out);
  return out;
}

}  // namespace textmill
