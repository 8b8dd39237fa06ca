/*
 * Tests SpecModel, spec-file reading and writing, save_as_name and SpecDocument. cells_of and
 * numbered give compact views and prefilled models. Building from a sample gives one row per
 * field, with lineup "n  value", plus 19 spare rows. file_text writes each row as lineup, tab,
 * text, tab, format and CR LF, and load_lines fills rows from the first onward, stopping at the
 * last row. SpecDocument tests drive the command sequence and check the after() table.
 */
#include "reformat/spec_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace textmill {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// The cells of rows 1..R as "lineup|text|format" lines, for compact expectations.
std::vector<std::string> cells_of(const SpecModel& m) {
  std::vector<std::string> out;
  // Rows are numbered from 1 through row_count inclusive.
  for (std::size_t r = 1; r <= m.row_count(); ++r) {
    const SpecCells& c = m.row(r).cells;
    out.push_back(c.lineup + "|" + c.text + "|" + c.format);
  }
  return out;
}

// A model of `rows` rows whose row i holds "Li|Ti|Fi".
SpecModel numbered(std::size_t rows) {
  SpecModel m(rows);
  for (std::size_t r = 1; r <= rows; ++r) {
    const std::string n = std::to_string(r);
    m.row(r).cells = {"L" + n, "T" + n, "F" + n};
  }
  return m;
}

TEST(SpecModel, StartsWithOneEmptyRowAndNoSampleFields) {
  SpecModel m;
  EXPECT_EQ(m.row_count(), 1u);
  EXPECT_EQ(m.sample_fields(), 0u);
  // One empty row saves as two tabs and CR LF.
  EXPECT_EQ(m.file_text(), "\t\t\r\n");
}

TEST(SpecModel, SampleRecordGivesFieldRowsThenNineteenSpareRows) {
  SpecModel m;
  const auto sample = m.build_from_sample(R"("Name","Street, No.",Zip)", nullptr);
  EXPECT_EQ(sample, (std::vector<std::string>{"Name", "Street, No.", "Zip"}));
  // 3 sample fields plus 19 spare rows make 22.
  ASSERT_EQ(m.row_count(), 22u);
  EXPECT_EQ(m.sample_fields(), 3u);
  // A field row holds its number as label, the sample value, and the lineup "n  value" with two
  // blanks.
  EXPECT_EQ(m.row(2), (SpecRow{"2", "Street, No.", {"2  Street, No.", "", ""}}));
  EXPECT_EQ(m.row(3), (SpecRow{"3", "Zip", {"3  Zip", "", ""}}));
  for (std::size_t r = 4; r <= 22; ++r) EXPECT_EQ(m.row(r), SpecRow{}) << r;
  EXPECT_EQ(source_field_list(sample),
            (std::vector<std::string>{"(none)", "1  Name", "2  Street, No.", "3  Zip"}));
}

TEST(SpecModel, EmptySampleGivesNineteenEmptyRows) {
  SpecModel m = numbered(30);
  // Rebuilding from an empty sample replaces all 30 rows with 19 empty ones and returns no fields.
  EXPECT_TRUE(m.build_from_sample("", nullptr).empty());
  EXPECT_EQ(m.row_count(), 19u);
  EXPECT_EQ(m.sample_fields(), 0u);
  for (std::size_t r = 1; r <= 19; ++r) EXPECT_EQ(m.row(r), SpecRow{});
  EXPECT_EQ(source_field_list({}), std::vector<std::string>{"(none)"});
}

TEST(SpecModel, LongSampleValueStandsWholeInTheLineupButCutInTheList) {
  SpecModel m;
  const auto sample = m.build_from_sample("abcdefghijklmnop,x", nullptr);
  EXPECT_EQ(m.row(1).cells.lineup, "1  abcdefghijklmnop");
  // The list entry keeps 12 characters of the value, "abcdefghijkl", while the lineup keeps all
  // 16.
  EXPECT_EQ(source_field_list(sample)[1], "1  abcdefghijkl");
}

TEST(SpecModel, SampleWithAnOpenQuoteJoinsTheNextLine) {
  SpecModel m;
  MemoryLines more({"b\",c"});
  // The open quote pulls in one line from more, joined by CR LF inside the value; 2 fields plus 19
  // give 21 rows.
  const auto sample = m.build_from_sample("\"a", &more);
  EXPECT_EQ(sample, (std::vector<std::string>{"a\r\nb", "c"}));
  EXPECT_EQ(m.row_count(), 21u);
}

TEST(SpecModel, SmithJohnSpecFileIsTwentyTwoLines) {
  SpecModel m;
  m.build_from_sample(R"("Smith","John",1200)", nullptr);
  m.row(1).cells = {"2  John", "", ""};
  m.row(2).cells = {"1  Smith", "", "Upper Case"};
  m.row(3).cells = {"3  1200", "", "Decimalize"};
  std::string want = "2  John\t\t\r\n1  Smith\t\tUpper Case\r\n3  1200\t\tDecimalize\r\n";
  // 3 filled rows plus 19 empty rows give 22 lines.
  for (int i = 4; i <= 22; ++i) want += "\t\t\r\n";
  EXPECT_EQ(m.file_text(), want);
}

TEST(SpecModel, FiveFieldsSaveTwentyFourLines) {
  SpecModel m;
  m.build_from_sample("a,b,c,d,e", nullptr);
  const std::string text = m.file_text();
  std::string want;
  for (char c = 'a'; c <= 'e'; ++c) want += std::to_string(c - 'a' + 1) + "  " + c + "\t\t\r\n";
  for (int i = 6; i <= 24; ++i) want += "\t\t\r\n";
  EXPECT_EQ(text, want);
}

TEST(SpecModel, LoadingStopsAtTheLastDataRow) {
  SpecModel m(12);
  std::vector<std::string> lines;
  for (int i = 1; i <= 24; ++i) lines.push_back("l" + std::to_string(i) + "\tt\tf");
  MemoryLines source(lines);
  // Loading stops after row 12, leaving 12 of the 24 lines unread.
  EXPECT_EQ(m.load_lines(source), 12u);
  EXPECT_EQ(m.row(12).cells, (SpecCells{"l12", "t", "f"}));
  EXPECT_EQ(source.left(), 12u) << "lines after the last row are not read";
}

TEST(SpecModel, ShortFileLeavesLaterRowsAsTheyWere) {
  SpecModel m = numbered(24);
  m.row(1).sample = "kept";
  // An empty line clears row 2's cells. Rows past the file's third line keep their cells, and
  // sample values are never loaded.
  MemoryLines source({"a\tb\tc", "", "x"});
  EXPECT_EQ(m.load_lines(source), 3u);
  auto got = cells_of(m);
  EXPECT_EQ(got[0], "a|b|c");
  EXPECT_EQ(got[1], "||");
  EXPECT_EQ(got[2], "x||");
  for (std::size_t r = 4; r <= 24; ++r)
    EXPECT_EQ(got[r - 1],
              "L" + std::to_string(r) + "|T" + std::to_string(r) + "|F" + std::to_string(r));
  EXPECT_EQ(m.row(1).sample, "kept");
}

TEST(SpecModel, SpecFileWithCrOnlyEndsMissingAndExtraTabs) {
  TempDir dir;
  // CR, CR LF and a lone LF (from any editor) each end a line.
  write_file(dir.file("s.asc"), "whole line\rlineup\ttext\rl\tt\tf\textra\tmore\rlf\nin\t\t\r\n");
  SpecModel m = numbered(6);
  ASSERT_TRUE(read_spec_file(dir.file("s.asc"), m));
  EXPECT_EQ(cells_of(m), (std::vector<std::string>{"whole line||", "lineup|text|", "l|t|f", "lf||",
                                                   "in||", "L6|T6|F6"}));
}

TEST(SpecModel, WrittenSpecFileReadsBackToTheSameRows) {
  // A fixed seed gives the same cells on every run.
  std::mt19937 rng(7);
  // The alphabet holds LF, a quote, a NUL and a byte above 127.
  const std::string alphabet = std::string("ab [1]\n\"#,.") + '\0' + "\xe9";
  SpecModel m(40);
  for (std::size_t r = 1; r <= 40; ++r) {
    std::string* cells[] = {&m.row(r).cells.lineup, &m.row(r).cells.text, &m.row(r).cells.format};
    for (std::string* c : cells) {
      const std::size_t n = rng() % 6;
      for (std::size_t i = 0; i < n; ++i) c->push_back(alphabet[rng() % alphabet.size()]);
    }
  }
  TempDir dir;
  ASSERT_TRUE(write_spec_file(dir.file("r.asc"), m));
  SpecModel back(40);
  ASSERT_TRUE(read_spec_file(dir.file("r.asc"), back));
  // An LF in a cell comes back as a blank, every row in its place.
  std::vector<std::string> expected = cells_of(m);
  for (std::string& row : expected) std::replace(row.begin(), row.end(), '\n', ' ');
  EXPECT_EQ(cells_of(back), expected);
  // The written file's bytes equal file_text for the same model.
  EXPECT_EQ(read_file(dir.file("r.asc")), m.file_text());
}

TEST(SpecModel, SpecFileThatCannotBeReadSaysWhy) {
  TempDir dir;
  SpecModel m = numbered(2);
  std::string why;
  // A failed read leaves the rows unchanged and puts the system's error text in why.
  EXPECT_FALSE(read_spec_file(dir.file("missing.asc"), m, &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_EQ(cells_of(m)[0], "L1|T1|F1");
  EXPECT_FALSE(write_spec_file(dir.file("no/such/dir.asc"), m, &why));
  EXPECT_FALSE(why.empty());
}

TEST(SpecModel, InsertItemDropsTheLastRowAndRemoveItemEmptiesIt) {
  SpecModel m = numbered(5);
  m.row(3).label = "3";
  // Cells from row 3 move down one and row 5's cells are dropped; the row count stays 5.
  m.insert_item(3);
  EXPECT_EQ(cells_of(m),
            (std::vector<std::string>{"L1|T1|F1", "L2|T2|F2", "||", "L3|T3|F3", "L4|T4|F4"}));
  EXPECT_EQ(m.row(3).label, "3") << "labels do not move";
  m = numbered(5);
  // Cells below row 3 move up one and the last row is left empty.
  m.remove_item(3);
  EXPECT_EQ(cells_of(m),
            (std::vector<std::string>{"L1|T1|F1", "L2|T2|F2", "L4|T4|F4", "L5|T5|F5", "||"}));
  m = numbered(3);
  m.insert_item(1);
  m.remove_item(3);
  EXPECT_EQ(cells_of(m), (std::vector<std::string>{"||", "L1|T1|F1", "||"}));
}

TEST(SpecModel, ClearCellsKeepsLabelsSamplesAndRowCount) {
  SpecModel m;
  m.build_from_sample("a,b", nullptr);
  m.row(20).cells.format = "Blank";
  // Only cells are emptied: rows 1 and 2 keep labels and samples, and all 21 rows remain.
  m.clear_cells();
  EXPECT_EQ(m.row_count(), 21u);
  EXPECT_EQ(m.row(2), (SpecRow{"2", "b", {}}));
  EXPECT_EQ(m.row(20), SpecRow{});
}

TEST(SaveAsName, AscIsAddedUnlessTheFourthCharacterFromTheEndIsAPoint) {
  // ".asc" is added unless the character 4 from the end is a point: "my.spec" has 's' there and
  // gains it, and "ab", shorter than 4, gains it too.
  const std::pair<const char*, const char*> cases[] = {
      {"report", "report.asc"},
      // Its fourth character from the end is the point, so it keeps its name.
      {"report.old", "report.old"},
      {"report.txt", "report.txt"},
      {"my.spec", "my.spec.asc"},
      {"a.asc", "a.asc"},
      {"ab", "ab.asc"},
      {".abc", ".abc"},
      {"/tmp/x.y/spec", "/tmp/x.y/spec.asc"},
  };
  for (const auto& [chosen, saved] : cases) EXPECT_EQ(save_as_name(chosen), saved) << chosen;
}

TEST(SpecDocument, StateFollowsTheCommands) {
  SpecDocument d;
  EXPECT_FALSE(d.changed());
  EXPECT_FALSE(d.save_enabled());
  d.picked();
  EXPECT_TRUE(d.must_ask());
  // open_started clears the changed flag before any dialog, so a cancel leaves it cleared.
  d.open_started();
  EXPECT_FALSE(d.changed()) << "the flag is 0 even when the dialog is then cancelled";
  d.open_done("/x/a.asc");
  EXPECT_TRUE(d.save_enabled());
  EXPECT_EQ(d.name(), "/x/a.asc");
  d.picked();
  d.saved();
  EXPECT_FALSE(d.changed());
  d.save_as_named("/x/b.asc");
  // A declined overwrite clears the name, so the next Save turns into Save As.
  d.overwrite_declined();
  EXPECT_EQ(d.name(), "") << "the next Save opens Save As";
  d.new_done();
  EXPECT_FALSE(d.save_enabled());
  d.save_as_named("/x/c.asc");
  d.picked();
  d.saved_as();
  EXPECT_FALSE(d.changed());
  EXPECT_TRUE(d.save_enabled());
}

TEST(SpecDocument, AnswersToTheSaveChangesQuestion) {
  using Save = SpecDocument::Save;
  using Then = SpecDocument::Then;
  struct Case {
    Asker asker;
    bool named;
    bool asked;
    Answer answer;
    SpecDocument::Step step;
  };
  // Yes saves under a name or asks Save As without one; Cancel ends the command. For
  // WindowClosing, No after a question closes the window, while no question at all ends the
  // program.
  const Case cases[] = {
      {Asker::New, false, false, Answer::No, {Save::None, Then::GoOn}},
      {Asker::New, true, true, Answer::Yes, {Save::Save, Then::GoOn}},
      {Asker::New, false, true, Answer::Yes, {Save::SaveAs, Then::GoOn}},
      {Asker::Open, true, true, Answer::No, {Save::None, Then::GoOn}},
      {Asker::Open, true, true, Answer::Cancel, {Save::None, Then::End}},
      {Asker::OpenAscii, false, true, Answer::Cancel, {Save::None, Then::End}},
      {Asker::OpenAscii, false, true, Answer::Yes, {Save::SaveAs, Then::GoOn}},
      {Asker::CloseMenu, true, true, Answer::Yes, {Save::Save, Then::Stay}},
      {Asker::CloseMenu, true, true, Answer::No, {Save::None, Then::EndProgram}},
      {Asker::CloseMenu, true, false, Answer::No, {Save::None, Then::EndProgram}},
      {Asker::WindowClosing, false, true, Answer::Yes, {Save::SaveAs, Then::EndProgram}},
      {Asker::WindowClosing, true, true, Answer::No, {Save::None, Then::CloseWindow}},
      {Asker::WindowClosing, true, false, Answer::No, {Save::None, Then::EndProgram}},
  };
  for (const Case& c : cases) {
    SpecDocument d;
    if (c.named) d.save_as_named("/x/a.asc");
    EXPECT_EQ(d.after(c.asker, c.asked, c.answer), c.step)
        << static_cast<int>(c.asker) << " " << c.named << c.asked << static_cast<int>(c.answer);
  }
  EXPECT_EQ(SpecDocument::title(Asker::New), "New");
  EXPECT_EQ(SpecDocument::title(Asker::Open), "");
  EXPECT_TRUE(SpecDocument::has_cancel(Asker::OpenAscii));
  // Of the askers shown, only OpenAscii offers Cancel.
  EXPECT_FALSE(SpecDocument::has_cancel(Asker::CloseMenu));
  EXPECT_FALSE(SpecDocument::has_cancel(Asker::WindowClosing));
}

}  // namespace
}  // namespace textmill
