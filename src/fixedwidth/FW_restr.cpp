/*
 * Fixed-Width Restructuring window: its execution is the standard specification run, with a
 * FixedRestructure method and the restructuring specification reader.
 */
#include "fixedwidth/FW_restr.h"

#include "fixedwidth/fixed_restructure.h"
#include "framework/platform.h"

namespace textmill {

FW_restr::FW_restr(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Fixed-Width Restructuring"), 5235, parent) {
  setObjectName(QStringLiteral("FW_restr"));
  set_help_topic(this, "m-restructure");
}

void FW_restr::execute() {
  execute_standard<FixedRestructure>(read_restructure_spec);
}

}  // namespace textmill
