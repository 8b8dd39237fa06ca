#include "fixedwidth/FW_restr.h"

#include "fixedwidth/fixed_restructure.h"

namespace textmill {

FW_restr::FW_restr(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Fixed-Width Restructuring"), 5235, parent) {
  setObjectName(QStringLiteral("FW_restr"));
}

void FW_restr::execute() {
  clear_stop();
  if (!names_differ() || !confirm_append()) return;
  SpecTable<RestructureField> spec = read_restructure_spec(spec_name());
  if (!spec.ok()) {
    tell(spec.error);
    return;
  }
  FixedRestructure method(std::move(spec.fields));
  LineReader source;
  OutputFile dest;
  if (!open_files(source, dest)) return;
  const RunResult result = run_standard(source, dest, method);
  report_failure(result.last_error);
}

}  // namespace textmill
