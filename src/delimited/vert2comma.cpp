/*
 * Builds the Vertical to Comma-Delimited tool window, whose method is a new VerticalToComma that
 * gathers each run of non-empty lines into one record.
 */
#include "delimited/vert2comma.h"

#include "delimited/vertical_to_comma.h"
#include "framework/platform.h"

namespace textmill {

vert2comma::vert2comma(Platform& platform, QWidget* parent)
    : ToolWindow(platform, QStringLiteral("Vertical to Comma-Delimited"), 5310, 3000, parent) {
  setObjectName(QStringLiteral("vert2comma"));
  set_help_topic(this, "m-vert2comma");
}

std::unique_ptr<LineMethod> vert2comma::make_method() {
  return std::make_unique<VerticalToComma>();
}

}  // namespace textmill
