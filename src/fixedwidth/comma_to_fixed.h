#pragma once
// Comma-delimited to fixed-width: every record is split into fields (with line joins for
// quoted fields that go on over line ends), each field cut or filled to the width of its
// layout entry and justified by its flag, and the fields written side by side. Fields
// are not trimmed. Unlike the other conversions the run ends at its first failure: a
// record with more fields than the layout, a source that ends inside a quoted field, a
// failing read or write. The record where it happens is not written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixedwidth/fixed_spec.h"
#include "framework/run.h"
#include "framework/texts.h"

namespace textmill {

enum class LayoutEnd {
  Done,           // the record is complete
  TooManyFields,  // the record has more fields than the layout has entries
  SourceEnded,    // a quoted field was still open when the source ended
};

// Lays out one record at `out` (room for the layout's total width and OutputFile::kSlack
// more), `n` the bytes written. `record` has LineReader::kReadSlack readable bytes after
// it. `joins` gives the continuation lines of quoted fields (may be null).
[[nodiscard]] LayoutEnd layout_record(std::string_view record, LineSource* joins,
                                      const std::vector<LayoutField>& layout, char* out,
                                      std::size_t& n);

// The same into a string; nothing unless Done.
[[nodiscard]] std::optional<std::string> comma_record_to_fixed(
    std::string_view record, LineSource* joins, const std::vector<LayoutField>& layout);

struct CommaToFixedResult {
  RunResult run;  // records written, lines read, how it ended, a read or write failure
  LayoutEnd failure = LayoutEnd::Done;  // TooManyFields or SourceEnded ended the run
};

// Runs the layout over every record of `source` into `dest` (both open), stopping at the
// first failure; both files are closed when it returns.
[[nodiscard]] CommaToFixedResult run_comma_to_fixed(LineReader& source, OutputFile& dest,
                                                    const std::vector<LayoutField>& layout,
                                                    RunHost& host);

}  // namespace textmill
