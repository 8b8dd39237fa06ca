#pragma once
// Text Wrapping: rewrites the source so that no line is longer than the number in
// MaxChar, breaking only after blanks, into a new destination file. The counter counts
// source lines.

#include "utilities/UtilityWindow.h"

namespace textmill {

class Wrapform final : public UtilityWindow {
  Q_OBJECT

 public:
  explicit Wrapform(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
  QWidget* box_for(Focus focus) const override;

 private:
  QLineEdit* width_box_;
};

}  // namespace textmill
