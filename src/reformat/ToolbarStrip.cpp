/*
 * Paints its lines of text starting at text_left_ and emits pointer_moved on every mouse move over
 * it. Mouse tracking makes moves count even without a button held.
 */
#include "reformat/ToolbarStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace textmill {

ToolbarStrip::ToolbarStrip(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
}

void ToolbarStrip::set_lines(QStringList lines) {
  lines_ = std::move(lines);
  update();
}

void ToolbarStrip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // The first baseline sits one ascent down, and each later line one font height below the last.
  int y = metrics.ascent();
  for (const QString& line : lines_) {
    painter.drawText(text_left_, y, line);
    y += metrics.height();
  }
}

void ToolbarStrip::mouseMoveEvent(QMouseEvent* event) {
  emit pointer_moved();
  QWidget::mouseMoveEvent(event);
}

}  // namespace textmill
