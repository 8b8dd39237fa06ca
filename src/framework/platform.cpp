/*
 * Connects the windows to Qt: file dialogs built from a filter of alternating labels and patterns
 * that remember the last folder chosen, message and input boxes titled with the program's name,
 * help shown in a viewer made on first use, file drops on line edits, an F1 key, and twip-to-pixel
 * sizes. Platform holds the shared steps (choosing the start folder, the line-end question, twips)
 * and reaches the screen through show_box and run_file_dialog, which QtPlatform defines. Help
 * topics travel as a widget property, found by walking up the parent chain.
 */
#include "framework/platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/program_values.h"

namespace textmill {

QStringList qt_name_filters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return out;
}

// Stored as a dynamic property so help_topic can find it from any child widget.
void set_help_topic(QWidget* window, const char* anchor) {
  window->setProperty("helpTopic", QString::fromLatin1(anchor));
}

// Returns the first topic found going up through the parents; a chain with none gives "contents".
QString help_topic(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QString topic = w->property("helpTopic").toString();
    if (!topic.isEmpty()) return topic;
  }
  return QStringLiteral("contents");
}

// Appends two entries after the converted ones: a combined delimited-text entry only when some
// pattern part is exactly *.txt (blanks and case ignored, so "*.txt;*.csv" does not count), and an
// all-files entry every time.
QStringList dialog_name_filters(const QString& filter) {
  QStringList out = qt_name_filters(filter);
  const QStringList parts = filter.split(QLatin1Char('|'));
  bool text = false;
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    text = text || parts[i].trimmed().compare(QLatin1String("*.txt"), Qt::CaseInsensitive) == 0;
  }
  if (text) out << QStringLiteral("Delimited text (*.txt *.csv *.tsv *.dat *.prn)");
  out << QStringLiteral("All files (*)");
  return out;
}

std::optional<QString> Platform::open_file(QWidget* parent, const QString& filter,
                                           const QString& current, DialogKind kind) {
  return file_dialog(parent, kind, filter, current);
}

std::optional<QString> Platform::save_file(QWidget* parent, const QString& filter,
                                           const QString& current) {
  return file_dialog(parent, DialogKind::Save, filter, current);
}

// Starts in the folder last chosen unless `current` names a folder, or a file whose folder exists;
// a chosen file's folder becomes the remembered one for the next dialog of either kind.
std::optional<QString> Platform::file_dialog(QWidget* parent, DialogKind kind,
                                             const QString& filter, const QString& current) {
  FileDialogRequest request{kind, filter, dialog_name_filters(filter), last_folder_};
  if (const QString path = current.trimmed(); !path.isEmpty()) {
    const QFileInfo info(path);
    if (info.isDir()) {
      request.folder = info.absoluteFilePath();
    } else if (info.absoluteDir().exists()) {
      request.folder = info.absolutePath();
    }
  }
  std::optional<QString> chosen = run_file_dialog(parent, request);
  if (chosen) last_folder_ = QFileInfo(*chosen).absolutePath();
  return chosen;
}

// A twip is 1/1440 inch: at 96 dpi, 15 twips give 1 pixel (exactly 1.0), while 7 twips give 0,
// since 0.4667 rounds down.
int twips_to_pixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

namespace {

// Falls back to 96 dpi when there is no primary screen.
double logical_dpi_x() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInchX() : 96.0;
}

double logical_dpi_y() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInchY() : 96.0;
}

QString program_title() {
  return QString::fromLatin1(kProgramTitle.data(), qsizetype(kProgramTitle.size()));
}

}  // namespace

// A file that does not start as an LF file, or cannot be read, keeps CR endings without asking;
// otherwise Yes makes a lone LF end lines, No keeps it as data, and any other answer gives
// nothing.
std::optional<LineEnds> Platform::ask_line_ends(QWidget* parent, const std::string& path) {
  if (!is_lf_file(path)) return LineEnds::Crlf;
  switch (
      message_box(parent, qtext(kLineFeedQuestion), BoxIcon::Question, BoxButtons::YesNoCancel)) {
    case BoxAnswer::Yes:
      return LineEnds::Lf;
    case BoxAnswer::No:
      return LineEnds::Crlf;
    default:
      return std::nullopt;
  }
}

// An empty title means the program's title.
BoxAnswer Platform::message_box(QWidget* parent, const QString& text, BoxIcon icon,
                                BoxButtons buttons, const QString& title) {
  return show_box(parent, text, title.isEmpty() ? program_title() : title, icon, buttons);
}

int Platform::twips_x(int twips) const {
  return twips_to_pixels(twips, logical_dpi_x());
}

int Platform::twips_y(int twips) const {
  return twips_to_pixels(twips, logical_dpi_y());
}

QtPlatform::QtPlatform(HelpSource help) : help_(std::move(help)) {}

// Deletes the help viewer if one was made.
QtPlatform::~QtPlatform() {
  delete viewer_.data();
}

BoxAnswer QtPlatform::show_box(QWidget* parent, const QString& text, const QString& title,
                               BoxIcon icon, BoxButtons buttons) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case BoxIcon::None:
      qicon = QMessageBox::NoIcon;
      break;
    case BoxIcon::Exclamation:
      qicon = QMessageBox::Warning;
      break;
    case BoxIcon::Question:
      qicon = QMessageBox::Question;
      break;
    case BoxIcon::Information:
      qicon = QMessageBox::Information;
      break;
  }
  QMessageBox::StandardButtons set;
  // The default button is Ok for the Ok sets and Yes for the Yes sets, so pressing Enter does not
  // pick Cancel.
  QMessageBox::StandardButton first = QMessageBox::Ok;
  switch (buttons) {
    case BoxButtons::Ok:
      set = QMessageBox::Ok;
      break;
    case BoxButtons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case BoxButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      break;
    case BoxButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      break;
  }
  QMessageBox box(qicon, title, text, set, parent);
  box.setDefaultButton(first);
  // A question asked during a run is answered with the normal pointer, not the busy one.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const int pressed = box.exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
  // Cancel, and every result not matched above, reads as Cancel.
  switch (pressed) {
    case QMessageBox::Ok:
      return BoxAnswer::Ok;
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    default:
      return BoxAnswer::Cancel;
  }
}

std::optional<QString> QtPlatform::input_box(QWidget* parent, const QString& prompt,
                                             const QString& title, const QString& default_answer) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent, title.isEmpty() ? program_title() : title, prompt,
                                         QLineEdit::Normal, default_answer, &ok);
  // A dismissed dialog gives nothing, told apart from an accepted empty answer.
  if (!ok) return std::nullopt;
  return answer;
}

std::optional<QString> QtPlatform::run_file_dialog(QWidget* parent,
                                                   const FileDialogRequest& request) {
  QFileDialog dialog(parent);
  // A destination is chosen in a save dialog, where a new name can be typed; no
  // over-write question (the windows ask their own).
  dialog.setAcceptMode(request.kind == DialogKind::Open ? QFileDialog::AcceptOpen
                                                        : QFileDialog::AcceptSave);
  // AnyFile lets a name that does not exist yet be typed, in the open dialog too.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(request.name_filters);
  if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
  // Only the first selected file is taken, as an absolute path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

// Handles the events waiting now and returns.
void QtPlatform::yield() {
  QCoreApplication::processEvents();
}

// Each call with true pushes an override cursor and each with false pops one, so calls must pair;
// show_box reads a set override as a run in progress.
void QtPlatform::set_busy(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

HelpView* QtPlatform::help_viewer() const {
  return viewer_.data();
}

// The file path is asked of the help source on every request; when no viewer can be made, or it
// fails to load the path at the topic nearest `parent`, the viewer is deleted and a message naming
// the file is shown instead.
void QtPlatform::show_help(QWidget* parent) {
  const QString path = help_.file ? help_.file() : QString();
  if (!viewer_ && help_.make_viewer) viewer_ = help_.make_viewer();
  if (!viewer_ || !viewer_->load(path, help_topic(parent))) {
    delete viewer_.data();
    message_box(parent, qtext(help_file_message(path.toLocal8Bit().toStdString())),
                BoxIcon::Exclamation, BoxButtons::Ok);
    return;
  }
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
}

// Takes the first local file among the dragged URLs, with native separators; drags with no URLs or
// only remote ones give nothing.
std::optional<QString> dropped_file(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
  }
  return std::nullopt;
}

namespace {

// Takes file drags off a box: the path replaces its text (a line edit would insert the
// URL as text at the drop point).
class FileDrop final : public QObject {
 public:
  explicit FileDrop(QLineEdit* box) : QObject(box), box_(box) {}

 protected:
  // Accepting DragEnter and DragMove only for drags carrying a local file leaves other drags to
  // the line edit; returning true keeps the line edit from handling the drop itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!dropped_file(drag->mimeData())) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = dropped_file(drop->mimeData());
        if (!path) return false;
        box_->setText(*path);
        box_->setFocus(Qt::OtherFocusReason);
        drop->acceptProposedAction();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QLineEdit* box_;
};

}  // namespace

// The filter is parented to the box, so it is deleted with it.
void accept_file_drops(QLineEdit* box) {
  box->setAcceptDrops(true);
  box->installEventFilter(new FileDrop(box));
}

// Clamps the position so the frame stays inside its parent, the top-left edge winning when the
// frame is larger: a 300-wide frame in a 200-wide parent gets min -100, raised by max to x 0.
void move_inside_parent(QWidget* frame, QPoint pos) {
  if (const QWidget* parent = frame->parentWidget()) {
    pos.setX(std::max(0, std::min(pos.x(), parent->width() - frame->width())));
    pos.setY(std::max(0, std::min(pos.y(), parent->height() - frame->height())));
  }
  frame->move(pos);
}

// F1 anywhere in the window asks for help from the focused widget, so the nearest topic applies;
// when focus lies outside this window, the active MDI subwindow's widget, or else the window
// itself, is used. `platform` is captured by reference and must outlive the action.
void install_help_key(QWidget* window, Platform& platform) {
  auto* help = new QAction(window);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(help, &QAction::triggered, window, [window, &platform] {
    QWidget* from = QApplication::focusWidget();
    if (from == nullptr || from->window() != window) {
      from = window;
      if (const auto* area = window->findChild<QMdiArea*>(); area && area->activeSubWindow()) {
        from = area->activeSubWindow()->widget();
      }
    }
    platform.show_help(from);
  });
  window->addAction(help);
}

}  // namespace textmill
