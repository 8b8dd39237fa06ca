#pragma once
// The reformat run: every record of a comma-delimited source rewritten by the rows of a
// specification (compiled once into a Plan) and appended to the output file (TEMP.TXT in
// the program directory for the window).
//
// Questions, progress and messages go through a ReformatHost, so the window, the CLI
// and the tests drive the same run.

#include <cstdint>
#include <string>

#include "framework/line_reader.h"
#include "framework/texts.h"
#include "reformat/plan.h"
#include "reformat/reformat_host.h"

namespace textmill {

enum class ReformatEnd {
  Completed,    // the source was exhausted; the completion message was shown
  Aborted,      // the user confirmed the abort
  Abandoned,    // the window closed during the run
  Declined,     // No or Cancel to the append question: nothing written
  NumericStop,  // a Numeric field was not a number
  ErrorStop     // any other failure
};

struct ReformatResult {
  ReformatEnd end = ReformatEnd::Completed;
  std::uint64_t records = 0;
  std::string message;  // the last message shown (failure or completion)
};

struct ReformatJob {
  Snapshot snapshot;
  std::string source_path;
  std::string output_path;  // the window's: program directory + "TEMP.TXT"
  // Read block (tests make it tiny to cross block boundaries).
  std::size_t block = LineReader::kDefaultBlock;
  // How the source's lines end (the window asks when the ASCII file is opened).
  LineEnds line_ends = LineEnds::Crlf;
};

// The whole run: opens the source, asks before appending to a non-empty output, runs
// every record, closes both files and shows the closing message.
ReformatResult run_reformat(const ReformatJob& job, ReformatHost& host);

// The first record of a source, split as the run splits it, for a run whose rows are
// made from it (the command line's): the source is read once, this record included,
// so a pipe does as well as a file.
struct FirstRecord {
  SourceFields fields;       // every field of the record
  std::uint64_t line = 0;    // the source line it begins on; 0 when the source is empty
  std::size_t bytes = 0;     // the size of its first line
  bool blank = false;        // a blank line (no field count of its own to the run)
  bool open_at_end = false;  // a quoted field was still open at the end of the source
  bool done = false;         // given to the run already
};

// Reads and splits the first record of `source` (its line joins included). False when a
// read failed: source.error() says where and why.
[[nodiscard]] bool read_first_record(LineReader& source, FirstRecord& first);

// The run on a source the caller opened, whose first record `first` has been read
// already (may be null: nothing read yet). The caller has checked that the source is
// not the output file.
ReformatResult run_reformat(const Snapshot& snapshot, LineReader& source, FirstRecord* first,
                            const std::string& output_path, ReformatHost& host);

}  // namespace textmill
