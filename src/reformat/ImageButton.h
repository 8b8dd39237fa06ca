#pragma once
// A picture button of the reformat window's toolbar.

#include <QLabel>
#include <QPixmap>

namespace textmill {

// A toolbar picture that acts as a button: the pressed picture while the mouse
// button is down, the normal one again on release, then the click.
class ImageButton final : public QLabel {
  Q_OBJECT

 public:
  ImageButton(QPixmap normal, QPixmap pressed, QWidget* parent = nullptr);
  [[nodiscard]] bool shows_pressed() const { return pressed_shown_; }

 signals:
  void clicked();
  void pointer_moved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPixmap normal_;
  QPixmap pressed_;
  bool pressed_shown_ = false;
};

}  // namespace textmill
