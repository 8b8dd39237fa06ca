/*
 * Runs Comma-Delimited to Fixed-Width from its window: it checks, reads the layout specification,
 * opens the destination and then the source, runs the conversion and reports how it ended.
 */
#include "fixedwidth/Conv2fix.h"

#include "fixedwidth/comma_to_fixed.h"
#include "framework/gui_run_host.h"
#include "framework/platform.h"

namespace textmill {

Conv2fix::Conv2fix(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Comma-Delimited to Fixed-Width"), 5235, parent) {
  setObjectName(QStringLiteral("Conv2fix"));
  set_help_topic(this, "m-comma2fixed");
}

void Conv2fix::execute() {
  clear_stop();
  if (!checks_pass()) return;
  const SpecTable<LayoutField> spec = read_layout_spec(spec_name());
  if (!spec.ok()) {
    tell(spec.error);
    return;
  }
  LineReader source;
  if (!choose_line_ends(source)) return;
  OutputFile dest;
  // The destination is opened for appending before the source, so a bad destination is told before
  // any source check.
  if (!dest.open_append(dest_name())) {
    tell(kInvalidDestBare);
    return;
  }
  if (!source.open(source_name())) {
    dest.close();  // it exists now, even if it did not before
    tell(kInvalidSourceBare);
    return;
  }
  CommaToFixedResult result;
  {
    BusyPointer busy(platform());
    GuiRunHost host(*this);
    result = run_comma_to_fixed(source, dest, spec.fields, host);
    host.finish(result.run.records);
  }
  // An abandoned run reports nothing; otherwise a field-count failure is told before the run's
  // last error, and an open quoted field after it.
  if (result.run.end == RunEnd::Abandoned) return;
  if (result.failure == LayoutEnd::TooManyFields) tell(kIncompatibleFieldCount);
  report_failure(result.run.last_error);
  if (result.failure == LayoutEnd::SourceEnded) tell(kEndsInQuotedField);
}

}  // namespace textmill
