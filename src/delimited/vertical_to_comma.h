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
  VerticalToComma() = default;
  VerticalToComma(const VerticalToComma&) = delete;  // it points into itself
  VerticalToComma& operator=(const VerticalToComma&) = delete;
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
  bool make_room(std::size_t size, LineReader& source);
  // A line the short path does not take: a long one, or one that needs room first.
  [[gnu::noinline]] void add_slowly(std::string_view text, LineReader& source);
  [[nodiscard]] std::size_t used() const { return static_cast<std::size_t>(at_ - pending_.data()); }
  // Sets stop_ after pending_ or the count of bytes gathered changed.
  void set_stop();
  // The record gathered so far, each field as ,"line" (so it begins with a comma): the
  // pieces in `spilled_`, then the bytes of `pending_` before at_. A group of more
  // than about a megabyte is kept in pieces rather than one growing buffer, whose every
  // doubling would hold the old and the new copy at once: a huge group then needs its
  // own size here and once more in the output file's buffer.
  std::string pending_;
  char* at_ = pending_.data();  // where the next field goes
  // A short line whose field ends by here takes the short path: there is room for it,
  // and the group stays within the record limit.
  const char* stop_ = at_;
  std::uint64_t limit_ = 0;  // the source's record limit, known from the first line on
  std::uint64_t lines_ = 0;  // lines seen, for naming the one where a group grows too long
  std::vector<std::string> spilled_;
  std::size_t spilled_bytes_ = 0;
};

}  // namespace textmill
