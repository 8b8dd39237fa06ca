/*
 * Sets up the fixed-width to comma-delimited window on the shared specification row, with its help
 * topic and its run.
 */
#include "fixedwidth/Fixedwform.h"

#include "fixedwidth/fixed_to_comma.h"
#include "framework/platform.h"

namespace textmill {

Fixedwform::Fixedwform(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Fixed-Width to Comma-Delimited"), 5295, parent) {
  setObjectName(QStringLiteral("Fixedwform"));
  set_help_topic(this, "m-fixed2comma");
}

void Fixedwform::execute() {
  // Reads the extraction specification, then runs FixedToComma over the files only when the
  // specification parsed.
  execute_standard<FixedToComma>(read_extraction_spec);
}

}  // namespace textmill
