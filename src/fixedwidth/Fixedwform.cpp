#include "fixedwidth/Fixedwform.h"

#include "fixedwidth/fixed_to_comma.h"

namespace textmill {

Fixedwform::Fixedwform(Platform& platform, QWidget* parent)
    : SpecWindow(platform, QStringLiteral("Fixed-Width to Comma-Delimited"), 5295, parent) {
  setObjectName(QStringLiteral("Fixedwform"));
}

void Fixedwform::execute() {
  execute_standard<FixedToComma>(read_extraction_spec);
}

}  // namespace textmill
