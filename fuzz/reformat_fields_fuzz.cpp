// Reformat field values: one specification row (lineup, text with [n] references, format
// with masks, truncation and patterns) and one record, both from the input. The
// compiled plan must give what the cells read afresh give (reformat_plain.h): the same
// field, the same mask errors, the same stop; every stop has a message.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reformat/reformat_run.h"
#include "reformat_plain.h"

namespace {

class CountingHost final : public textmill::ReformatHost {
 public:
  std::size_t mask_errors = 0;
  void progress(std::uint64_t) override {}
  bool stop_requested() override { return false; }
  bool confirm_stop() override { return false; }
  bool confirm_append(std::string_view) override { return true; }
  void show_progress(double) override {}
  void message(Message kind, std::string_view text) override {
    if (kind == Message::MaskError) {
      ++mask_errors;
      if (text.substr(0, 9) != "Error in ") std::abort();
    }
  }
  void clear_stop() override {}
};

// The next piece of `in` up to a 0x01 byte.
std::string_view take(std::string_view& in) {
  const std::size_t end = in.find('\x01');
  const std::string_view piece = in.substr(0, end);
  in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t rows = 1 + data[0] % 4;
  const unsigned quoting = data[1];
  std::string_view in(reinterpret_cast<const char*>(data) + 2, size - 2);
  textmill::Snapshot s;
  for (std::size_t k = 0; k < rows; ++k) {
    textmill::SpecCells c;
    c.lineup = take(in);
    c.text = take(in);
    c.format = take(in);
    s.rows.push_back(c);
  }
  plain::Record r;
  textmill::SourceFields fields;
  while (!in.empty() && r.text.size() < s.capacity()) {
    r.text.emplace_back(take(in));
    r.unquoted.push_back((quoting >> (r.text.size() % 8)) & 1);
  }
  for (std::size_t i = 0; i < r.text.size(); ++i) fields.add(r.text[i], r.unquoted[i]);
  const plain::Outcome want = plain::record(s, r);
  const textmill::Plan plan(s);
  CountingHost host;
  std::string got;
  const auto b = plan.build(fields, got, &host);
  using Status = textmill::Plan::Status;
  const plain::Stop stop = b.status == Status::Ok            ? plain::Stop::None
                           : b.status == Status::NumericStop ? plain::Stop::Numeric
                                                             : plain::Stop::Error;
  if (stop != want.stop || host.mask_errors != want.mask_errors) std::abort();
  if (stop == plain::Stop::None && got != want.record) std::abort();
  if (stop != plain::Stop::None && b.message.empty()) std::abort();
  return 0;
}
