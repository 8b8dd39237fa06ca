#include "framework/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/line_cursor.h"

namespace textmill {
namespace {

using scan::kReadPast;

// `text` with exactly kReadPast bytes of `junk` after it, in a heap block of that size:
// a scan that takes a result from the slack shows, and one that reads past the slack
// fails under AddressSanitizer.
std::vector<char> with_junk(std::string_view text, char junk) {
  std::vector<char> s(text.size() + kReadPast, junk);
  std::copy(text.begin(), text.end(), s.begin());
  return s;
}

// --- The fields of one record, by the plain rule and by the window finder.

struct Taken {
  std::string text;
  bool open = false;
  bool operator==(const Taken&) const = default;
};

void PrintTo(const Taken& t, std::ostream* os) {
  *os << (t.open ? "open[" : "[") << t.text.size() << ":" << t.text.substr(0, 40) << "]";
}

enum class By { Reference, Window, Short, Tiny };

// Every field of `record` with the reference rule, FieldFinder::take,
// ShortFieldFinder::take or TinyFieldFinder::take; the walk stops at an open field.
std::vector<Taken> walk(std::string_view record, By by) {
  const std::vector<char> padded = with_junk(record, ',');
  const std::string_view r(padded.data(), record.size());
  const bool reference = by == By::Reference;
  FieldFinder finder(r);
  const ShortFieldFinder short_finder(r.substr(0, ShortFieldFinder::kMost));
  const TinyFieldFinder tiny_finder(r.substr(0, TinyFieldFinder::kMost));
  std::vector<Taken> out;
  std::string room(record.size() + scan::kCopyPast, '\0');
  for (std::size_t at = 0; at < r.size();) {
    FieldTake t;
    std::string text;
    if (reference) {
      t = scan::reference::field(r.data(), r.size(), at);
      text.assign(r.data() + t.text, t.size);
    } else {
      t = by == By::Window  ? finder.take(at, room.data())
          : by == By::Short ? short_finder.take(at, room.data())
                            : tiny_finder.take(at, room.data());
      text.assign(room.data(), t.size);
      EXPECT_EQ(std::string_view(r.data() + t.text, t.size), text) << "span and copy differ";
    }
    out.push_back({text, t.open});
    if (t.open) {
      EXPECT_EQ(t.next, at);
      break;
    }
    EXPECT_GT(t.next, at);
    at = t.next;
  }
  return out;
}

struct FieldCase {
  const char* name;
  std::string record;
  std::vector<Taken> fields;
};

class FieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCases, FinderAndReferenceGiveTheFields) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(walk(c.record, By::Reference), c.fields);
  EXPECT_EQ(walk(c.record, By::Window), c.fields);
  if (c.record.size() <= ShortFieldFinder::kMost) {
    EXPECT_EQ(walk(c.record, By::Short), c.fields);
  }
  if (c.record.size() <= TinyFieldFinder::kMost) {
    EXPECT_EQ(walk(c.record, By::Tiny), c.fields);
  }
}

std::vector<Taken> empties_then(std::size_t n, const std::string& last) {
  std::vector<Taken> v(n, Taken{""});
  v.push_back({last});
  return v;
}

const std::string kLong(5000, 'a');                      // longer than the marked window
const std::string kEdge(FieldFinder::kWindow - 1, 'b');  // ends just before the window's end

INSTANTIATE_TEST_SUITE_P(
    Records, FieldCases,
    ::testing::Values(
        FieldCase{"Bare", "a,bc,,d", {{"a"}, {"bc"}, {""}, {"d"}}},
        FieldCase{"TrailingComma", "a,", {{"a"}}},
        FieldCase{"Quoted", "\"a,b\",c", {{"a,b"}, {"c"}}},
        FieldCase{"QuoteInsideQuoted", "\"a\"b\",c", {{"a\"b"}, {"c"}}},
        FieldCase{"ClosingQuoteEndsRecord", "x,\"a\"", {{"x"}, {"a"}}},
        FieldCase{"QuoteInsideBare", "a\"b,c", {{"a\"b"}, {"c"}}},
        FieldCase{"OpenQuoted", "x,\"ab", {{"x"}, {"ab", true}}},
        FieldCase{"LoneQuote", "x,\"", {{"x"}, {"", true}}},
        FieldCase{"EmptyQuoted", "\"\",\"\"", {{""}, {""}}},
        FieldCase{"LongBare", kLong + "," + kLong, {{kLong}, {kLong}}},
        FieldCase{"LongQuoted", "\"" + kLong + "\",x", {{kLong}, {"x"}}},
        FieldCase{"LongOpen", "x,\"" + kLong, {{"x"}, {kLong, true}}},
        FieldCase{"LongClosedAtEnd", "\"" + kLong + "\"", {{kLong}}},
        // A quote-comma pair split by the window's end: the quote is its last byte.
        FieldCase{"PairAcrossWindow", "\"" + kEdge + "\",x", {{kEdge}, {"x"}}},
        // A comma that is the window's last byte, then one that is the next window's first.
        FieldCase{"CommaAtWindowEnd", kEdge + "," + kLong, {{kEdge}, {kLong}}},
        FieldCase{"CommaAfterWindow", kEdge + "c," + kLong, {{kEdge + "c"}, {kLong}}},
        FieldCase{"ManyEmptyThenLong", std::string(3000, ',') + kLong, empties_then(3000, kLong)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Every vector form against its reference, at every offset around the vector sizes
// (16, 32, 64), the finder's window and its end, with the bytes looked for in the slack.

// Lengths around every boundary the vector forms have.
std::vector<std::size_t> boundary_lengths() {
  std::vector<std::size_t> v;
  for (std::size_t b :
       {std::size_t{0}, std::size_t{16}, std::size_t{32}, std::size_t{64}, std::size_t{128}}) {
    for (std::size_t d = 0; d <= 3; ++d) {
      v.push_back(b + d);
      if (b >= d) v.push_back(b - d);
    }
  }
  return v;
}

TEST(ScanDifferential, MasksMatchTheReferenceAtEveryAlignment) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>((i * 7) % 5 == 0 ? ',' : i);
  const std::vector<char> padded = with_junk(bytes, '"');
  for (std::size_t at = 0; at < 256; ++at) {
    for (char c : {',', '"', '\r', '\0', static_cast<char>(0xff)}) {
      EXPECT_EQ(scan::mask16(padded.data() + at, c), scan::reference::mask16(padded.data() + at, c))
          << at;
      const scan::Masks m = scan::masks64(padded.data() + at, c, '"');
      EXPECT_EQ(m.first, scan::reference::mask64(padded.data() + at, c)) << at;
      EXPECT_EQ(m.second, scan::reference::mask64(padded.data() + at, '"')) << at;
    }
  }
}

TEST(ScanDifferential, FindByteAndPairMatchTheReference) {
  for (std::size_t n : boundary_lengths()) {
    // One needle (or pair) at every place, every start, the rest plain bytes; the junk
    // after the range is full of needles.
    for (std::size_t hit = 0; hit <= n; ++hit) {
      std::string text(n, 'x');
      if (hit < n) text[hit] = '"';
      if (hit + 1 < n) text[hit + 1] = ',';
      const std::vector<char> s = with_junk(text, '"');
      std::vector<char> pairs = with_junk(text, ',');
      pairs[n] = '"';  // a quote in the range's last byte makes a pair only with the slack
      for (std::size_t from = 0; from <= n; ++from) {
        SCOPED_TRACE(::testing::Message() << "n " << n << " hit " << hit << " from " << from);
        EXPECT_EQ(scan::find_byte(s.data(), from, n, '"'),
                  scan::reference::find_byte(s.data(), from, n, '"'));
        for (std::size_t gap : {1, 2, 5}) {
          EXPECT_EQ(scan::find_pair(s.data(), from, n, '"', ',', gap),
                    scan::reference::find_pair(s.data(), from, n, '"', ',', gap));
          EXPECT_EQ(scan::find_pair(pairs.data(), from, n, '"', ',', gap),
                    scan::reference::find_pair(pairs.data(), from, n, '"', ',', gap));
        }
      }
    }
  }
}

TEST(ScanDifferential, CopyRunCopiesExactlyTheBytesAsked) {
  const std::vector<char> from = with_junk(std::string(200, 'q'), 'j');
  for (std::size_t n = 0; n <= 130; ++n) {
    std::string to(n + scan::kCopyPast + 8, '-');
    scan::copy_run(from.data(), n, to.data());
    EXPECT_EQ(to.substr(0, n), std::string(n, 'q')) << n;
    // Past the copied bytes and the allowed spill, nothing is touched.
    EXPECT_EQ(to.substr(n + scan::kCopyPast), std::string(8, '-')) << n;
  }
}

// Records of bare and quoted fields whose ends land at every offset around the finder's
// window and the 64-byte words: the finder, find_long_field and the reference agree.
TEST(ScanDifferential, FieldsMatchTheReferenceAcrossTheWindow) {
  const std::size_t w = FieldFinder::kWindow;
  for (std::size_t len = w - 70; len <= w + 70; ++len) {
    for (bool quoted : {false, true}) {
      // A first field of `len` bytes (quotes, commas and pairs inside when quoted), then
      // a field that runs to the end and a short one.
      std::string first(len, 'a');
      if (quoted) {
        first[0] = '"';
        first[len / 2] = ',';
        first[len / 3] = '"';
        first[len - 1] = '"';
      }
      const std::string record = first + "," + std::string(len % 67, 'b') + ",c" +
                                 (quoted ? "" : ",\"" + std::string(len % 5, 'o'));
      SCOPED_TRACE(::testing::Message() << "len " << len << " quoted " << quoted);
      EXPECT_EQ(walk(record, By::Window), walk(record, By::Reference));
      const std::vector<char> padded = with_junk(record, ',');
      for (std::size_t at : {std::size_t{0}, len + 1}) {
        const FieldTake a = find_long_field(padded.data(), record.size(), at);
        const FieldTake b = scan::reference::field(padded.data(), record.size(), at);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.next, b.next);
        EXPECT_EQ(a.open, b.open);
      }
    }
  }
}

// Short records of every length up to and past the short finder's limit (and so the
// tiny finder's), with the quotes, commas and quote-comma pairs at every place: the
// finders agree with the reference.
TEST(ScanDifferential, ShortRecordsMatchTheReferenceAtEveryLength) {
  const std::string pattern = "\"a,\"\",b\",\"\"c\"d,,\"e\"";
  for (std::size_t n = 0; n <= ShortFieldFinder::kMost + 2; ++n) {
    for (std::size_t shift = 0; shift < pattern.size(); ++shift) {
      std::string record;
      for (std::size_t i = 0; i < n; ++i) record += pattern[(i + shift) % pattern.size()];
      SCOPED_TRACE(::testing::Message() << "record " << record);
      const std::vector<Taken> want = walk(record, By::Reference);
      EXPECT_EQ(walk(record, By::Window), want);
      if (n <= ShortFieldFinder::kMost) {
        EXPECT_EQ(walk(record, By::Short), want);
      }
      if (n <= TinyFieldFinder::kMost) {
        EXPECT_EQ(walk(record, By::Tiny), want);
      }
    }
  }
}

// The CRs of a block found 64 bytes at a time: lines of every length from 0 to 140 in
// turn (many to a run of 64, and runs of 64 with no CR), with and without LF, cut where
// the reference cuts them.
TEST(ScanDifferential, LineCursorCutsAtEveryCr) {
  std::string block;
  std::vector<std::string> lines;
  for (std::size_t len = 0; len <= 140; ++len) {
    lines.push_back(std::string(len, static_cast<char>('a' + len % 26)));
    block += lines.back() + (len % 3 == 0 ? "\r" : "\r\n");
  }
  const std::vector<char> padded = with_junk(block, '\r');
  LineCursor cursor(std::string_view(padded.data(), block.size()));
  std::vector<std::string> got;
  std::string_view line;
  while (cursor.next(line)) got.emplace_back(line);
  EXPECT_EQ(got, lines);
  EXPECT_EQ(cursor.used(), block.size());
  EXPECT_EQ(cursor.lines(), lines.size());
}

}  // namespace
}  // namespace textmill
