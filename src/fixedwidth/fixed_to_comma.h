#pragma once
// Fixed-width to comma-delimited: every source line becomes one record whose fields are
// cut from the line at the positions of an extraction table, stripped of leading and
// trailing spaces (tabs stay), text fields between double quotes, numeric fields bare
// and unchecked. Where a line is shorter than a field, the field gets what there is.

#include <string>
#include <string_view>
#include <vector>

#include "fixedwidth/fixed_spec.h"
#include "framework/run.h"

namespace textmill {

// The characters of `line` from the 1-based position `start` on, at most `length` of
// them, with leading and trailing spaces removed. Empty where the line ends before
// `start`.
[[nodiscard]] std::string_view cut_field(std::string_view line, std::int64_t start,
                                         std::int64_t length);

// The record of one line (without CR LF). A table without fields gives an empty record.
[[nodiscard]] std::string fixed_line_to_record(std::string_view line,
                                               const std::vector<ExtractionField>& fields);

// A field as the conversion uses it: 0-based, in bytes.
struct FieldCut {
  std::size_t begin = 0;
  std::size_t length = 0;
  std::size_t quote = 1;    // 1 for a text field, between quotes; 0 for a numeric one
  unsigned short_mask = 0;  // for a length of up to 16: its bits, (1 << length) - 1
};

class FixedToComma final : public LineMethod {
 public:
  explicit FixedToComma(const std::vector<ExtractionField>& fields);
  void line(std::string_view text, LineReader& source, RecordSink& out) override;
  [[nodiscard]] bool uses_source() const override { return false; }

 private:
  std::vector<FieldCut> cuts_;
  std::size_t total_length_ = 0;
  std::size_t short_reach_ = 0;  // see short_reach()
};

}  // namespace textmill
