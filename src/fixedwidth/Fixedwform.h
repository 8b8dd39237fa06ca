#pragma once
// Fixed-Width to Comma-Delimited: the fields of every source line, where an extraction
// specification puts them, written as one comma-delimited record. The reformat window
// opens this same window (one instance, through the main window's menu entry).

#include "fixedwidth/SpecWindow.h"

namespace textmill {

class Fixedwform final : public SpecWindow {
  Q_OBJECT

 public:
  explicit Fixedwform(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
};

}  // namespace textmill
