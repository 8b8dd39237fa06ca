// The compiled plan against the cells read afresh for every record (reformat_plain.h,
// shared with the fuzz targets): the same records, the same mask errors, the same stop at
// the same row.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reformat/reformat_run.h"
#include "reformat_plain.h"

namespace textmill {
namespace {

// Host that lets every run go on: no stop is requested or confirmed, appends are allowed, and only
// MaskError messages are counted, so their number can be compared with the plain reference's
// count.
class CountingHost final : public ReformatHost {
 public:
  std::size_t mask_errors = 0;
  void progress(std::uint64_t) override {}
  bool stop_requested() override { return false; }
  bool confirm_stop() override { return false; }
  bool confirm_append(std::string_view) override { return true; }
  void show_progress(double) override {}
  void message(Message kind, std::string_view) override {
    if (kind == Message::MaskError) ++mask_errors;
  }
  void clear_stop() override {}
};

// Specs of zero to five rows drawn from these lists are run over random records; the repeated
// empty strings in the good lists make empty cells likelier than any single entry.
TEST(Plan, SameAsReadingTheCellsForEveryRecord) {
  // Entries that work, and a few that stop the run (about one cell in twenty).
  const std::vector<std::string> lineups = {"",     "",      "",      "1  a", "2  b",  "3 c",
                                            "4  d", "2.5 q", "1e0 x", "+2 g", "1.5  h"};
  const std::vector<std::string> bad_lineups = {"0  z", "x  y", "nope", " 1", "9  e", "-1  f"};
  const std::vector<std::string> texts = {
      "",   "",     "",      "",    "  ",  "[1]",    "[2] [1], Esq.",
      "[1", "a]b[", "[[1]]", "N/A", " x ", "[ 2 ]z", "[3][3][3]"};
  const std::vector<std::string> bad_texts = {"[x]", "[9]", "[0] [1"};
  const std::vector<std::string> formats = {"",
                                            "",
                                            "",
                                            "Upper Case",
                                            "Lower Case",
                                            "Proper Case",
                                            "Left Trim",
                                            "Right Trim",
                                            "All Trim",
                                            "Alpha",
                                            "Numeric",
                                            "Blank",
                                            "Truncate=2",
                                            "Decimalize",
                                            "MASK=[2][1]",
                                            "MASK=[0]",
                                            "mask=[1]-[x",
                                            "MASK=([1][2][3]) [4][5][6]-[7][8][9][10]",
                                            "MASK=[3][4]/[1][2][2][3]",
                                            "MASK=[1]-[3]",
                                            "#,##0.00",
                                            "mm/dd/yy",
                                            "0%;(0%)",
                                            "Customize",
                                            "(none)"};
  const std::vector<std::string> bad_formats = {"Truncate=abc", "Truncate", "Truncate=-2"};
  const std::vector<std::string> values = {"",
                                           "12",
                                           "abc",
                                           "[2]",
                                           " 5 ",
                                           "1,5",
                                           "5/10/97",
                                           "  a  b ",
                                           "-3.5",
                                           "o'NEIL",
                                           "[1]x",
                                           "a  b  c  d  e  f  g",
                                           "AbCdEfGhIjKlMnOp",
                                           "  9.995",
                                           "1234567.891",
                                           "-0.5",
                                           "`az{@AZ[\xe9\xff"
                                           "q"};
  std::mt19937 rng(11);
  // One time in twenty a second draw picks an entry from the bad list; otherwise it picks from the
  // good one.
  auto pick = [&](const std::vector<std::string>& good, const std::vector<std::string>& bad) {
    return rng() % 20 == 0 ? bad[rng() % bad.size()] : good[rng() % good.size()];
  };
  std::size_t compared = 0;
  std::size_t stops = 0;
  // 1000 specs, each tried on 8 records, give 8000 comparisons.
  for (int spec = 0; spec < 1000; ++spec) {
    Snapshot s;
    const std::size_t rows = rng() % 6;
    for (std::size_t k = 0; k < rows; ++k)
      s.rows.push_back(
          {pick(lineups, bad_lineups), pick(texts, bad_texts), pick(formats, bad_formats)});
    // Rows at the end that a sample record filled, only counted.
    s.plain_rows = rng() % 4 == 0 ? rng() % 4 : 0;
    // The Plan is compiled once from the snapshot and reused for each of the spec's records.
    const Plan plan(s);
    for (int rec = 0; rec < 8; ++rec) {
      plain::Record r;
      SourceFields fields;
      // A record has from zero up to s.capacity() fields, each with a random text and a random
      // unquoted flag.
      const std::size_t n = rng() % (s.capacity() + 1);
      for (std::size_t i = 0; i < n; ++i) {
        r.text.push_back(values[rng() % values.size()]);
        r.unquoted.push_back(rng() % 2 == 0);
      }
      // The first records as a reader gives them: the texts in one line, each followed by
      // at least 16 readable bytes (here bytes that must not leak into a value), so the
      // 16-byte paths run too.
      std::string line;
      // The first four records view their texts inside one shared line, each text followed by 18
      // filler bytes; the last four hold separate strings, and set_slack records which layout this
      // record uses.
      const bool slack = rec < 4;
      if (slack) {
        for (std::size_t i = 0; i < n; ++i) line += r.text[i] + "  Zz, \"  zZ  ,\"Z  ";  // 18 bytes
      }
      for (std::size_t i = 0, at = 0; i < n; ++i) {
        if (slack) {
          fields.add(std::string_view(line).substr(at, r.text[i].size()), r.unquoted[i]);
          // at steps over the text and its 18 filler bytes, so each view starts exactly where that
          // text was appended to line.
          at += r.text[i].size() + 18;
        } else {
          fields.add(r.text[i], r.unquoted[i]);
        }
      }
      fields.set_slack(slack);
      const plain::Outcome want = plain::record(s, r);
      CountingHost host;
      std::string got;
      const Plan::Built b = plan.build(fields, got, &host);
      // Both Plan stops map onto plain::Stop: NumericStop to Numeric, and any other status but Ok
      // to Error.
      const plain::Stop stop = b.status == Plan::Status::Ok            ? plain::Stop::None
                               : b.status == Plan::Status::NumericStop ? plain::Stop::Numeric
                                                                       : plain::Stop::Error;
      ASSERT_EQ(stop, want.stop) << "spec " << spec << " record " << rec;
      ASSERT_EQ(host.mask_errors, want.mask_errors) << "spec " << spec << " record " << rec;
      if (stop == plain::Stop::None) {
        ASSERT_EQ(got, want.record) << "spec " << spec << " record " << rec;
        // Each row's value alone, as the editor asks for it, is the plain one too.
        for (std::size_t k = 1; k <= s.last_row(); ++k) {
          const SpecCells c = s.cells(k);
          if (c.empty()) continue;
          std::string want_value;
          std::size_t errors = 0;
          ASSERT_TRUE(plain::field_value(c, k, r, s.capacity(), want_value, errors));
          std::string value;
          ASSERT_EQ(plan.field_value(k, fields, value, nullptr).status, Plan::Status::Ok);
          ASSERT_EQ(value, want_value) << "spec " << spec << " record " << rec << " row " << k;
        }
      } else {
        // Each stop must come with a message.
        ++stops;
        EXPECT_FALSE(b.message.empty());
      }
      ++compared;
    }
  }
  // Both kinds of outcome were met often enough to mean something.
  EXPECT_GT(stops, compared / 10);
  // Stops must be more than a tenth and less than nine tenths of the comparisons, so both outcomes
  // are exercised; changing the lists or the one-in-twenty odds can break this bound.
  EXPECT_LT(stops, compared - compared / 10);
}

}  // namespace
}  // namespace textmill
