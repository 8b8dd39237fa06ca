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

void VerticalToComma::flush(RecordSink& out) {
  if (spilled_.empty()) {
    if (used_ > 1) out.write_record(std::string_view(pending_.data() + 1, used_ - 1));
    used_ = 0;
    return;
  }
  // The pieces of a huge group, without the leading comma, straight into the output.
  const std::size_t size = spilled_bytes_ + used_ - 1;
  char* p = out.record_space(size);
  std::size_t skip = 1;
  for (const std::string& piece : spilled_) {
    std::memcpy(p, piece.data() + skip, piece.size() - skip);
    p += piece.size() - skip;
    skip = 0;
  }
  if (used_ > 0) std::memcpy(p, pending_.data() + skip, used_ - skip);
  out.finish_record(size);
  spilled_.clear();
  spilled_.shrink_to_fit();
  spilled_bytes_ = 0;
  used_ = 0;
}

void VerticalToComma::spill() {
  spilled_.emplace_back(pending_.data(), used_);
  spilled_bytes_ += used_;
  used_ = 0;
}

bool VerticalToComma::make_room(std::size_t size, LineReader& source) {
  if (spilled_bytes_ + used_ + size + 3 > source.max_record()) {
    // The group would be a record past the limit: the run ends before it.
    source.fail(make_limit_error(source.name(), "The group reaching line " + std::to_string(lines_),
                                 source.max_record()));
    spilled_.clear();
    spilled_bytes_ = 0;
    used_ = 0;
    return false;
  }
  std::size_t need = used_ + size + 3;
  if (need + kShort > pending_.size()) {
    if (used_ > 0 && need > kPiece) {
      spill();
      need = size + 3;
    }
    if (need + kShort > pending_.size()) {
      pending_.resize(std::max(need + kShort, std::min(2 * pending_.size(), kPiece + kShort)));
    }
  }
  return true;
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
  // short, and a library call per line costs more than the copy. The rare cases (the
  // limit, growing, spilling) are out of line, so that this one needs no stack frame.
  if (spilled_bytes_ + used_ + text.size() + 3 > source.max_record() ||
      used_ + text.size() + 3 + kShort > pending_.size()) [[unlikely]] {
    if (!make_room(text.size(), source)) return;
  }
  char* p = pending_.data() + used_;
  p[0] = ',';
  p[1] = '"';
  if (text.size() <= kShort) {
    std::uint8_t block[kShort];
    std::memcpy(block, text.data(), kShort);
    std::memcpy(p + 2, block, kShort);
  } else {
    std::memcpy(p + 2, text.data(), text.size());
  }
  p[text.size() + 2] = '"';
  used_ += text.size() + 3;
}

void VerticalToComma::finish(RecordSink& out) {
  flush(out);
}

}  // namespace textmill
