/*
 * Sets up the Tab to Comma-Delimited tool window and its help topic; make_method returns a new
 * TabToComma as the window's line method.
 */
#include "delimited/Tabform.h"

#include "delimited/tab_to_comma.h"
#include "framework/platform.h"

namespace textmill {

Tabform::Tabform(Platform& platform, QWidget* parent)
    : ToolWindow(platform, QStringLiteral("Tab to Comma-Delimited"), 5310, 3000, parent) {
  setObjectName(QStringLiteral("Tabform"));
  set_help_topic(this, "m-tab");
}

std::unique_ptr<LineMethod> Tabform::make_method() {
  return std::make_unique<TabToComma>();
}

}  // namespace textmill
