#include "fixedwidth/Fixedwform.h"

#include "fixedwidth/fixed_to_comma.h"

namespace textmill {

Fixedwform::Fixedwform(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Fixed-Width to Comma-Delimited"), 5295, parent) {
  setObjectName(QStringLiteral("Fixedwform"));
}

void Fixedwform::execute() {
  clear_stop();
  if (!names_differ() || !confirm_append()) return;
  SpecTable<ExtractionField> spec = read_extraction_spec(spec_name());
  if (!spec.ok()) {
    tell(spec.error);
    return;
  }
  FixedToComma method(std::move(spec.fields));
  LineReader source;
  OutputFile dest;
  if (!open_files(source, dest)) return;
  const RunResult result = run_standard(source, dest, method);
  report_failure(result.last_error);
}

}  // namespace textmill
