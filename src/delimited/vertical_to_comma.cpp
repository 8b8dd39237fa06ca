#include "delimited/vertical_to_comma.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace textmill {

namespace {
constexpr std::size_t kShort = 16;
static_assert(kShort <= LineReader::kReadSlack);
}  // namespace

void VerticalToComma::flush(RecordSink& out) {
  if (used_ > 1) out.write_record(std::string_view(pending_.data() + 1, used_ - 1));
  used_ = 0;
}

void VerticalToComma::line(std::string_view text, LineReader& source, RecordSink& out) {
  ++lines_;
  if (text.empty()) {
    flush(out);
    return;
  }
  if (used_ + text.size() + 3 > source.max_record()) {
    // The group would be a record past the limit: the run ends before it.
    source.fail(make_limit_error(source.name(), "The group reaching line " + std::to_string(lines_),
                                 source.max_record()));
    used_ = 0;
    return;
  }
  // The buffer only ever grows, so the many short lines cost one copy each. A short
  // line is copied as one 16-byte block: the reader's slack makes the bytes after it
  // readable, and the buffer keeps room for the block's tail. Most listing lines are
  // short, and a library call per line costs more than the copy.
  const std::size_t need = used_ + text.size() + 3;
  if (need + kShort > pending_.size()) {
    pending_.resize(std::max(need + kShort, 2 * pending_.size()));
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
  used_ = need;
}

void VerticalToComma::finish(RecordSink& out) {
  flush(out);
}

}  // namespace textmill
