#pragma once
// Fixed-Width Restructuring: every source line laid out anew, field by field, as a
// restructuring specification says.

#include "fixedwidth/SpecWindow.h"

namespace textmill {

class FW_restr final : public SpecWindow {
  Q_OBJECT

 public:
  explicit FW_restr(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
};

}  // namespace textmill
