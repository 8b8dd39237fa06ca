#include "delimited/vertical_to_comma.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace textmill {

namespace {
constexpr std::size_t kShort = 16;
static_assert(kShort <= LineReader::kReadSlack);
// The most pending_ grows to before its bytes are spilled (a single longer line aside).
constexpr std::size_t kPiece = std::size_t{1} << 20;
}  // namespace

void VerticalToComma::set_stop() {
  // No further than the room allows (a short line is copied as a whole block), nor than
  // the record limit, which at least the spilled bytes are within.
  const std::size_t room = pending_.size() >= kShort ? pending_.size() - kShort : 0;
  stop_ = pending_.data() +
          static_cast<std::size_t>(std::min<std::uint64_t>(room, limit_ - spilled_bytes_));
}

void VerticalToComma::flush(RecordSink& out) {
  const std::size_t used = this->used();
  at_ = pending_.data();
  if (spilled_.empty()) {
    if (used == 0) return;  // no group
    // The record without its leading comma.
    char* p = out.record_space(used - 1);
    std::memcpy(p, pending_.data() + 1, used - 1);
    out.finish_record(used - 1);
    return;
  }
  // The pieces of a huge group, without the leading comma, straight into the output.
  const std::size_t size = spilled_bytes_ + used - 1;
  char* p = out.record_space(size);
  std::size_t skip = 1;
  for (const std::string& piece : spilled_) {
    std::memcpy(p, piece.data() + skip, piece.size() - skip);
    p += piece.size() - skip;
    skip = 0;
  }
  if (used > 0) std::memcpy(p, pending_.data() + skip, used - skip);
  out.finish_record(size);
  spilled_.clear();
  spilled_.shrink_to_fit();
  spilled_bytes_ = 0;
  set_stop();
}

void VerticalToComma::spill() {
  spilled_.emplace_back(pending_.data(), used());
  spilled_bytes_ += used();
  at_ = pending_.data();
}

bool VerticalToComma::make_room(std::size_t size, LineReader& source) {
  if (spilled_bytes_ + used() + size + 3 > source.max_record()) {
    // The group would be a record past the limit: the run ends before it.
    source.fail(make_limit_error(source.name(), "The group reaching line " + std::to_string(lines_),
                                 source.max_record()));
    spilled_.clear();
    spilled_bytes_ = 0;
    at_ = pending_.data();
    return false;
  }
  std::size_t need = used() + size + 3;
  if (need + kShort > pending_.size()) {
    if (used() > 0 && need > kPiece) {
      spill();
      need = size + 3;
    }
    if (need + kShort > pending_.size()) {
      const std::size_t used = this->used();
      pending_.resize(std::max(need + kShort, std::min(2 * pending_.size(), kPiece + kShort)));
      at_ = pending_.data() + used;
    }
  }
  return true;
}

void VerticalToComma::add_slowly(std::string_view text, LineReader& source) {
  limit_ = source.max_record();
  if (!make_room(text.size(), source)) return;
  at_[0] = ',';
  at_[1] = '"';
  std::memcpy(at_ + 2, text.data(), text.size());
  at_[text.size() + 2] = '"';
  at_ += text.size() + 3;
  set_stop();
}

void VerticalToComma::line(std::string_view text, LineReader& source, RecordSink& out) {
  ++lines_;
  if (text.empty()) {
    flush(out);
    return;
  }
  // The buffer only ever grows, so the many short lines cost one copy each. A short
  // line is copied as one 16-byte block: the reader's slack makes the bytes after it
  // readable, and the buffer keeps room for the block's tail. Most listing lines are
  // short, and a library call per line costs more than the copy. One test against stop_
  // covers both the room and the record limit; the rest (long lines, growing, spilling,
  // the limit) is out of line, so that this path makes no call and needs no stack frame.
  if (text.size() > kShort || text.size() + 3 > static_cast<std::size_t>(stop_ - at_))
      [[unlikely]] {
    add_slowly(text, source);
    return;
  }
  char* p = at_;
  p[0] = ',';
  p[1] = '"';
  std::uint8_t block[kShort];
  std::memcpy(block, text.data(), kShort);
  std::memcpy(p + 2, block, kShort);
  p[text.size() + 2] = '"';
  at_ = p + text.size() + 3;
}

void VerticalToComma::finish(RecordSink& out) {
  flush(out);
}

}  // namespace textmill
