#pragma once
// String Substitution: copies the source line by line into a new destination file,
// replacing every occurrence of the FROM string (Subst element 0) by the TO string
// (Subst element 1) under the search-again rule.

#include "utilities/UtilityWindow.h"

namespace textmill {

class Substitution final : public UtilityWindow {
  Q_OBJECT

 public:
  explicit Substitution(Platform& platform, QWidget* parent = nullptr);

 protected:
  void execute() override;
  QWidget* box_for(Focus focus) const override;

 private:
  QLineEdit* from_box_;
  QLineEdit* to_box_;
};

}  // namespace textmill
