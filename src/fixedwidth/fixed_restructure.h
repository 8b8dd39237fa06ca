#pragma once
// Fixed-width restructuring: every source line becomes one line made of the fields of a
// restructuring table, each cut from its source positions, stripped of leading and
// trailing spaces, justified in its new width and written side by side. A field longer
// than its width is written whole (the rest of the line moves right), never cut.

#include <string>
#include <string_view>
#include <vector>

#include "fixedwidth/fixed_spec.h"
#include "framework/run.h"

namespace textmill {

// The output line of one source line (without CR LF).
[[nodiscard]] std::string restructure_line(std::string_view line,
                                           const std::vector<RestructureField>& fields);

class FixedRestructure final : public LineMethod {
 public:
  explicit FixedRestructure(std::vector<RestructureField> fields);
  void line(std::string_view text, LineReader& source, RecordSink& out) override;
  [[nodiscard]] bool uses_source() const override { return false; }

 private:
  std::vector<RestructureField> fields_;
  std::size_t total_width_ = 0;
  std::size_t total_length_ = 0;
};

}  // namespace textmill
