/*
 * Builds the Combine Files window: a menu bar over a client area laid out in twips, placed once on
 * first show. Each Proceed asks for a file and guards against appending the work file to itself.
 * It asks before adding to an existing work file, then appends and reports success or the failure.
 * The File menu removes the work file.
 */
#include "utilities/Combine.h"

#include <unistd.h>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "framework/platform.h"
#include "utilities/combine_files.h"

namespace textmill {

// The directory is joined directly before WORKFILE.TXT, so it must already end with its separator,
// for example "/home/u/tm/" gives "/HOME/U/TM/WORKFILE.TXT".
QString Combine::instructions(const QString& program_directory) {
  return QStringLiteral("Press the 'Proceed' button and select the file that you ") +
         QStringLiteral("wish to append.  The file will ") + QStringLiteral("be appended to the ") +
         program_directory.toUpper() + QStringLiteral("WORKFILE.TXT file. Repeat the process ") +
         QStringLiteral("for each file that you want to append.");
}

Combine::Combine(Platform& platform, std::string program_directory, QWidget* parent)
    : QWidget(parent), platform_(platform), work_file_(work_file_path(program_directory)) {
  setObjectName(QStringLiteral("Combine"));
  set_help_topic(this, "m-combfiles");
  setWindowTitle(QStringLiteral("Combine Files"));
  auto* bar = new QMenuBar(this);
  bar->setNativeMenuBar(false);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* delete_work = file->addAction(QStringLiteral("&Delete Workfile.txt"));
  delete_work->setObjectName(QStringLiteral("mnuWorkfile"));
  connect(delete_work, &QAction::triggered, this, &Combine::mnuWorkfile_Click);
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* online_help = help->addAction(QStringLiteral("Online &Help"));
  online_help->setObjectName(QStringLiteral("mnuOnlineHelp"));
  connect(online_help, &QAction::triggered, this, [this] { platform_.show_help(this); });

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  // Converts a twip rectangle into pixels through the platform, for example width 1095 becomes
  // twips_x(1095).
  auto twips = [&platform](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(platform.twips_x(left), platform.twips_y(top), platform.twips_x(width),
                   platform.twips_y(height));
  };
  auto* label = new QLabel(client);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(instructions(QFile::decodeName(QByteArray::fromStdString(program_directory))));
  twips(label, 120, 0, 4275, 1125);
  auto* proceed = new QPushButton(QStringLiteral("&Proceed"), client);
  proceed->setObjectName(QStringLiteral("OKbutton"));
  proceed->setAutoDefault(false);
  twips(proceed, 180, 1260, 1095, 405);
  connect(proceed, &QPushButton::clicked, this, &Combine::OKbutton_Click);
  auto* close = new QPushButton(QStringLiteral("&Close"), client);
  close->setObjectName(QStringLiteral("Closebutton"));
  close->setAutoDefault(false);
  twips(close, 1440, 1260, 1035, 405);
  // Closes the sub-window frame when the window sits inside the main window, so the frame does not
  // stay behind empty.
  connect(close, &QPushButton::clicked, this, [this] { frame()->close(); });

  // The client sits just below the menu bar, and the fixed size is the bar's height plus 1860
  // twips, so the window cannot be resized.
  const int bar_height = bar->sizeHint().height();
  const int w = platform.twips_x(4560);
  const int h = platform.twips_y(1860);
  bar->setGeometry(0, 0, w, bar_height);
  client->setGeometry(0, bar_height, w, h);
  setFixedSize(w, bar_height + h);
}

QWidget* Combine::frame() {
  // Returns the enclosing sub-window when there is one, otherwise the widget itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

void Combine::place() {
  QWidget* f = frame();
  // A top-level window, or a frame with no parent area, is left where it is.
  if (f == this || f->parentWidget() == nullptr) return;
  const QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
  // Falls back to the primary screen, then to the parent's width when no screen is known.
  const int screen_width = screen ? screen->geometry().width() : f->parentWidget()->width();
  // The x is half the leftover screen width, so a 1920-pixel screen and a 400-pixel frame give
  // 760.
  move_inside_parent(f, QPoint((screen_width - f->width()) / 2, platform_.twips_y(1440)));
}

void Combine::showEvent(QShowEvent* event) {
  // The main window shows its children without placing this one: it places itself when
  // first shown.
  if (!placed_) {
    // The flag is set before place() runs, so a later hide and show keeps the position the user
    // gave it.
    placed_ = true;
    place();
  }
  QWidget::showEvent(event);
}

void Combine::OKbutton_Click() {
  const std::optional<QString> chosen =
      platform_.open_file(this, QStringLiteral("Text(*.txt)|*.txt"));
  // A cancelled dialog ends the step with nothing asked or written.
  if (!chosen) return;
  // The chosen path is turned into the file system's byte encoding so it matches work_file_ for
  // the same-target test.
  const std::string chosen_path = QFile::encodeName(*chosen).toStdString();
  const QString work = QFile::decodeName(QByteArray::fromStdString(work_file_));
  // Appending the work file to itself would copy its own growing end.
  if (is_same_target(chosen_path, work_file_)) {
    platform_.message_box(this, qtext(self_append_message(kWorkFileName)), BoxIcon::Exclamation,
                          BoxButtons::Ok);
    return;
  }
  // The question comes only when a work file exists. Any answer but OK, Cancel or closing the box,
  // stops before writing.
  if (file_exists(work_file_) &&
      platform_.message_box(this, qtext(kWorkFileName) + qtext(kNotEmptyAppendUpper),
                            BoxIcon::Question, BoxButtons::OkCancel,
                            qtext(kCombineAppendTitle)) != BoxAnswer::Ok) {
    return;
  }
  // The append returns the error that stopped it, or nothing on success, which is the only path to
  // the done message.
  if (const std::optional<IoError> failure = append_file(chosen_path, work_file_)) {
    // The file that failed, the chosen one or the work file, and why.
    platform_.message_box(this, qtext(io_failure_text(*failure)), BoxIcon::None, BoxButtons::Ok);
    return;
  }
  // Both paths appear in upper case in the done message, as the instructions show the directory.
  platform_.message_box(
      this, qtext(kAppendedDone) + chosen->toUpper() + qtext(kHasBeenAppendedTo) + work.toUpper(),
      BoxIcon::Exclamation, BoxButtons::Ok);
}

void Combine::mnuWorkfile_Click() {
  if (::unlink(work_file_.c_str()) != 0) return;  // no file, or it cannot go: nothing to say
}

}  // namespace textmill
