/*
 * Swaps the label's picture on a left press and on its release, and emits clicked only for a
 * release inside the button.
 */
#include "reformat/ImageButton.h"

#include <QMouseEvent>
#include <utility>

namespace textmill {

ImageButton::ImageButton(QPixmap normal, QPixmap pressed, QWidget* parent)
    : QLabel(parent), normal_(std::move(normal)), pressed_(std::move(pressed)) {
  setPixmap(normal_);
  setMouseTracking(true);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_shown_ = true;
    setPixmap(pressed_);
  }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no left press before it is ignored.
  if (event->button() != Qt::LeftButton || !pressed_shown_) return;
  pressed_shown_ = false;
  setPixmap(normal_);
  // Dragging off before release restores the picture but gives no click.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
  // Taken here: the strip under the button hides the tooltip.
  event->accept();
  emit pointer_moved();
}

}  // namespace textmill
