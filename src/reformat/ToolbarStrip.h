#pragma once
// The reformat window's toolbar strip, under its picture buttons.

#include <QStringList>
#include <QWidget>

namespace textmill {

// The toolbar strip; it carries the hint text at start.
class ToolbarStrip final : public QWidget {
  Q_OBJECT

 public:
  explicit ToolbarStrip(QWidget* parent = nullptr);
  // The lines of text written on the strip (none once cleared).
  [[nodiscard]] const QStringList& lines() const { return lines_; }
  void set_lines(QStringList lines);
  void set_text_left(int left) { text_left_ = left; }

 signals:
  void pointer_moved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QStringList lines_;
  int text_left_ = 0;
};

}  // namespace textmill
