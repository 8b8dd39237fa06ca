/*
 * Shows a fixed-size technical support notice with a Close button, laid out in twips that the
 * Platform converts to pixels. When the widget sits inside an MDI sub-window, that sub-window is
 * the frame that Close shuts and that place() centres on the screen.
 */
#include "shell/Support.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

#include "framework/platform.h"

namespace textmill {

QString Support::notice() {
  // Paragraphs are separated by a CR LF pair twice over; the label wraps the long lines.
  const QString paragraph = QStringLiteral("\r\n\r\n");
  return QStringLiteral("For technical support.....") + paragraph +
         QStringLiteral(
             "Report problems and ask questions on the issue tracker of the Textmill "
             "project. Say what you did, what you expected and what happened, and attach a "
             "small sample of the file if you can.") +
         paragraph +
         QStringLiteral(
             "The project's README tells where the issue tracker is found and how to build, "
             "test and run the program.") +
         paragraph + QStringLiteral("Requests are normally answered within 24 hours.") + paragraph +
         QStringLiteral(
             "News and upgrade announcements are published in the project's README and in "
             "its release notes.");
}

Support::Support(Platform& platform, QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("Support"));
  set_help_topic(this, "mainwin");
  setWindowTitle(QStringLiteral("Technical Support"));
  auto twips = [&platform](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(platform.twips_x(left), platform.twips_y(top), platform.twips_x(width),
                   platform.twips_y(height));
  };
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setText(notice());
  twips(label_, 180, 150, 8235, 3645);
  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  close->setObjectName(QStringLiteral("Closebutton"));
  // The button does not become the default button when it takes focus.
  close->setAutoDefault(false);
  twips(close, 3900, 3900, 975, 405);
  connect(close, &QPushButton::clicked, this, [this] { frame()->close(); });
  setFixedSize(platform.twips_x(8580), platform.twips_y(4440));
}

QWidget* Support::frame() {
  // Inside an MDI sub-window the frame is that sub-window; otherwise the widget is its own frame.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

void Support::place() {
  QWidget* f = frame();
  const QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The point is the top-left corner, in global coordinates, that centres the frame on the whole
  // screen. For example, a 1920x1080 screen and a 600x320 frame give 660,380.
  const QPoint top_left = screen->geometry().center() - QPoint(f->width() / 2, f->height() / 2);
  if (f->parentWidget()) {
    // A frame with a parent is positioned in its parent's coordinates, so the global point is
    // mapped into them first.
    move_inside_parent(f, f->parentWidget()->mapFromGlobal(top_left));
  } else {
    f->move(top_left);
  }
}

}  // namespace textmill
