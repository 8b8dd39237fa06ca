#pragma once
// General formatting of a value by a display pattern, in the language of spreadsheet
// number and date formats.
//
// Number patterns: 0 (digit, shown always), # (digit, shown only when significant),
// . (decimal point), , between digit placeholders (thousands separators), % (times
// 100), "text" and \c (literal text), up to three sections split by ; (positive;
// negative; zero). Date patterns: d dd ddd dddd, m mm mmm mmmm, yy yyyy (letters in
// either case); every other character is copied. A pattern with a 0 or # placeholder
// is a number pattern; otherwise one with d, m or y is a date pattern.
//
// Values: a number (reads as a number), or a date written month/day/year (5/10/97,
// 05-10-1997) or year-month-day (1997-05-10); two-digit years 00-29 are 2000-2029,
// 30-99 are 1930-1999. A number used as a date counts days from 30 December 1899; a
// date used as a number is that count. A value that is neither, and the empty value,
// come back unchanged. The decimal point is always ".".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textmill {

struct Decimal;  // a number as its decimal digits (general_format.cpp)

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const Date&) const = default;
};

// A date written month/day/year or year-month-day ('/' or '-', the same both times),
// with optional blanks around it; nothing for any other text or an impossible date.
[[nodiscard]] std::optional<Date> read_date(std::string_view text);
// Days from 30 December 1899 and back; dates outside the years 100-9999 have none.
[[nodiscard]] std::int64_t date_serial(const Date& date);
[[nodiscard]] std::optional<Date> date_from_serial(double serial);

// A pattern compiled once, for formatting many values.
class Pattern {
 public:
  explicit Pattern(std::string_view pattern);
  // Appends `value` formatted by the pattern to `out` (the value itself when it is
  // neither a number nor a date, or when the pattern has no placeholder for either).
  void format(std::string_view value, std::string& out) const;

  // A pattern of one section of digit places and a point ("#,##0.00") shows a value
  // written as plain digits (blanks, a sign, at most one point) straight from its text.
  [[nodiscard]] bool plain_number() const { return plain_number_; }
  // The room format_plain_to needs for a value of `size` bytes.
  [[nodiscard]] std::size_t plain_room(std::size_t size) const {
    const Section& s = sections_.front();
    // The digits (one more for a carry, or the leading zeros), a comma per three, a
    // minus, the point and the fraction places.
    const std::size_t all = size + 1 > static_cast<std::size_t>(s.min_integer)
                                ? size + 1
                                : static_cast<std::size_t>(s.min_integer);
    return 2 + all + all / 3 + static_cast<std::size_t>(s.fraction_places);
  }
  // For a plain_number() pattern: `value` shown at `out` (plain_room(value.size()) bytes),
  // its length; kNotPlain (anything written at `out` meaning nothing) when the value is
  // no plain number or too long for it, which format() then shows.
  static constexpr std::size_t kNotPlain = static_cast<std::size_t>(-1);
  std::size_t format_plain_to(std::string_view value, char* out) const {
    bool number = false;
    return format_plain_to(value, out, number);
  }
  // The same, telling whether what it wrote reads as a number (reads_as_number): the
  // writer knows it from the digits and commas it put, where a caller would read the
  // text again.
  std::size_t format_plain_to(std::string_view value, char* out, bool& number) const;

  struct Token {
    enum Kind : std::uint8_t {
      Literal,
      Zero,     // 0
      Hash,     // #
      Point,    // the first .
      Percent,  // %
      Day,      // d run (count in `run`)
      Month,    // m run
      Year      // y run
    } kind = Literal;
    int run = 0;
    std::string text;  // Literal
  };
  struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    int integer_places = 0;       // digit placeholders before the point
    int fraction_places = 0;      // digit placeholders after it
    int min_integer = 0;          // placeholders from the leftmost 0 to the point
    int last_zero_fraction = -1;  // index of the last 0 after the point
    int percents = 0;
    bool has_point = false;
    std::size_t text_bytes = 0;  // what the tokens other than digit places show
    // Digit places and a point only ("#,##0.00"): the integer digits, the point and
    // the fraction, shown without walking the tokens.
    bool plain = false;
  };

 private:
  void format_number(const Decimal& d, std::string& out) const;
  void format_date(const Date& d, std::string& out) const;

  std::vector<Section> sections_;
  bool is_date_ = false;
  bool is_number_ = false;
  // One section of digit places and a point: plain numbers go through format_plain.
  bool plain_number_ = false;
};

// One value formatted by one pattern.
[[nodiscard]] std::string general_format(std::string_view value, std::string_view pattern);

}  // namespace textmill
