#include "delimited/vertical_to_comma.h"

#include <algorithm>
#include <cstring>

namespace textmill {

void VerticalToComma::flush(RecordSink& out) {
  if (used_ > 1) out.write_record(std::string_view(pending_.data() + 1, used_ - 1));
  used_ = 0;
}

void VerticalToComma::line(std::string_view text, LineReader& /*source*/, RecordSink& out) {
  if (text.empty()) {
    flush(out);
    return;
  }
  // The buffer only ever grows, so the many short lines cost one copy each.
  const std::size_t need = used_ + text.size() + 3;
  if (need > pending_.size()) pending_.resize(std::max(need, 2 * pending_.size()));
  char* p = pending_.data() + used_;
  p[0] = ',';
  p[1] = '"';
  std::memcpy(p + 2, text.data(), text.size());
  p[text.size() + 2] = '"';
  used_ = need;
}

void VerticalToComma::finish(RecordSink& out) {
  flush(out);
}

}  // namespace textmill
