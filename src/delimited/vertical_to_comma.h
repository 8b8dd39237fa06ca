#pragma once
// Vertical listing to comma-delimited: every run of non-empty lines becomes one record
// of quoted fields, one field per line, written when the empty line after it comes (or
// the source ends). Empty lines only separate; they never make an empty record. A line
// of blanks is a field.

#include <string>
#include <string_view>
#include <vector>

#include "framework/run.h"

namespace textmill {

class VerticalToComma final : public LineMethod {
 public:
  void line(std::string_view text, LineReader& source, RecordSink& out) override;
  [[nodiscard]] bool uses_source() const override { return false; }
  // The last group, when the listing does not end with an empty line.
  void finish(RecordSink& out) override;

 private:
  void flush(RecordSink& out);
  // Moves the bytes gathered in pending_ to spilled_.
  void spill();
  // Room in pending_ for a line of `size` bytes; false when the group would pass the
  // source's record limit (the source then fails).
  [[gnu::noinline]] bool make_room(std::size_t size, LineReader& source);
  // The record gathered so far, each field as ,"line" (so it begins with a comma): the
  // pieces in `spilled_`, then the first `used_` bytes of `pending_`. A group of more
  // than about a megabyte is kept in pieces rather than one growing buffer, whose every
  // doubling would hold the old and the new copy at once: a huge group then needs its
  // own size here and once more in the output file's buffer.
  std::string pending_;
  std::size_t used_ = 0;
  std::uint64_t lines_ = 0;  // lines seen, for naming the one where a group grows too long
  std::vector<std::string> spilled_;
  std::size_t spilled_bytes_ = 0;
};

}  // namespace textmill
