#pragma once
// Comma-Delimited to Fixed-Width: every record's fields cut or filled to the widths of a
// layout specification. Its own order: the destination is opened before the source, and
// the run ends at its first failure, a record with more fields than the layout ending it
// with "Incompatible field count.".

#include "fixedwidth/SpecWindow.h"

namespace textmill {

class Conv2fix final : public SpecWindow {
  Q_OBJECT

 public:
  explicit Conv2fix(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
};

}  // namespace textmill
