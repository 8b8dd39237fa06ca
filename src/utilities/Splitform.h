#pragma once
// Split-up File: cuts the source, read as a plain stream of bytes, into records of the
// length in NrChar, one line each, written to a new destination file.

#include "utilities/UtilityWindow.h"

namespace textmill {

class Splitform final : public UtilityWindow {
  Q_OBJECT

 public:
  explicit Splitform(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
  QWidget* box_for(Focus focus) const override;

 private:
  QLineEdit* length_box_;
};

}  // namespace textmill
