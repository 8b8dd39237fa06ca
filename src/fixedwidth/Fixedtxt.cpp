#include "fixedwidth/Fixedtxt.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>

#include "fixedwidth/builder_document.h"
#include "framework/file_status.h"
#include "framework/line_reader.h"
#include "framework/platform.h"

namespace textmill {

namespace {

const QString kFilter = QStringLiteral("Text Files(*.txt)|*.txt");

QAction* add_item(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

Fixedtxt::Fixedtxt(Platform& platform, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      menu_bar_(new QMenuBar(this)),
      position_box_(nullptr),
      text_(nullptr) {
  setObjectName(QStringLiteral("Fixedtxt"));
  set_help_topic(this, "m-builder");
  setWindowTitle(QStringLiteral("Fixed-Width File Builder"));

  menu_bar_->setNativeMenuBar(false);
  QMenu* file = menu_bar_->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnufile"));
  connect(add_item(file, "mnuNew", "&New"), &QAction::triggered, this, &Fixedtxt::mnuNew_Click);
  connect(add_item(file, "mnuOpen", "&Open File "), &QAction::triggered, this,
          &Fixedtxt::mnuOpen_Click);
  connect(add_item(file, "mnuSaveAs", "Save &As"), &QAction::triggered, this,
          [this] { (void)mnuSaveAs_Click(); });
  connect(add_item(file, "mnuSave", "&Save"), &QAction::triggered, this,
          [this] { (void)mnuSave_Click(); });
  file->addSeparator();
  connect(add_item(file, "mnuClose", "&Close"), &QAction::triggered, this,
          [this] { frame()->close(); });
  QMenu* help = menu_bar_->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(add_item(help, "mnuOnlineHelp", "Online &Help"), &QAction::triggered, this,
          [this] { platform_.show_help(this); });

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  const auto place = [this](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(platform_.twips_x(left), platform_.twips_y(top), platform_.twips_x(width),
                   platform_.twips_y(height));
  };
  auto* caption =
      new QLabel(QStringLiteral("Position of Character (right of insertion point)"), client);
  caption->setObjectName(QStringLiteral("Label1"));
  place(caption, 180, 120, 4095, 255);
  position_box_ = new QLabel(client);
  position_box_->setObjectName(QStringLiteral("Positionbox"));
  position_box_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(position_box_, 240, 420, 3075, 585);
  // Where the insertion point is, as an editor shows it; kept up to date at every move.
  line_box_ = new QLabel(QStringLiteral("Line 1, Column 1"), client);
  line_box_->setObjectName(QStringLiteral("Linebox"));
  line_box_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(line_box_, 3420, 420, 2820, 285);
  auto* close = new QPushButton(QStringLiteral("&Close"), client);
  close->setObjectName(QStringLiteral("closebutton"));
  close->setAutoDefault(false);
  place(close, 6360, 630, 855, 405);
  close_button_ = close;
  connect(close, &QPushButton::clicked, this, [this] { frame()->close(); });

  text_ = new QPlainTextEdit(client);
  text_->setObjectName(QStringLiteral("Text1"));
  // Columns line up in a fixed-pitch font, which is what a fixed-width file is about.
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAnywhere);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->installEventFilter(this);
  text_->viewport()->installEventFilter(this);
  place(text_, 240, 1140, 6975, 3105);
  connect(text_, &QPlainTextEdit::cursorPositionChanged, this, &Fixedtxt::show_line_column);

  // The window's first size; it can grow (and be maximised), the text with it.
  client_ = client;
  const int bar = menu_bar_->sizeHint().height();
  const int w = platform_.twips_x(7365);
  const int h = platform_.twips_y(4380);
  menu_bar_->setGeometry(0, 0, w, bar);
  client->setGeometry(0, bar, w, h);
  setMinimumSize(w, bar + h);
  resize(w, bar + h);
  text_->setFocus();
}

void Fixedtxt::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int bar = menu_bar_->sizeHint().height();
  menu_bar_->setGeometry(0, 0, width(), bar);
  client_->setGeometry(0, bar, width(), height() - bar);
  // The text keeps its margins to the right and bottom edges; Close stays at the right.
  const int right = platform_.twips_x(7365 - 6360);
  close_button_->move(width() - right, close_button_->y());
  text_->resize(width() - text_->x() - platform_.twips_x(7365 - 240 - 6975),
                client_->height() - text_->y() - platform_.twips_y(4380 - 1140 - 3105));
}

void Fixedtxt::show_line_column() {
  const QTextCursor cursor = text_->textCursor();
  line_box_->setText(QStringLiteral("Line %1, Column %2")
                         .arg(cursor.blockNumber() + 1)
                         .arg(cursor.positionInBlock() + 1));
}

QWidget* Fixedtxt::frame() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

std::string Fixedtxt::document() const {
  const QString raw = text_->document()->toRawText();
  return document_bytes(
      std::u16string_view(reinterpret_cast<const char16_t*>(raw.utf16()), std::size_t(raw.size())),
      lf_breaks_);
}

bool Fixedtxt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    // Shift+Enter would make a line break inside a paragraph, which is no CR LF of the
    // file: every Enter starts a new line the same way.
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ShiftModifier)) {
      text_->textCursor().insertBlock();
      text_->ensureCursorVisible();
      return true;
    }
  }
  if (watched == text_ && event->type() == QEvent::KeyRelease) show_position(false);
  if (watched == text_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    show_position(true);
  }
  return QWidget::eventFilter(watched, event);
}

int Fixedtxt::offset_of(int position) const {
  // A CR LF break is two bytes, an LF break one.
  if (lf_breaks_) return position;
  return position + text_->document()->findBlock(position).blockNumber();
}

void Fixedtxt::show_position(bool mouse) {
  const QTextCursor cursor = text_->textCursor();
  const int first = offset_of(cursor.selectionStart());
  if (!mouse || !cursor.hasSelection()) {
    position_box_->setText(QString::number(first + 1));
    return;
  }
  const int length = offset_of(cursor.selectionEnd()) - first;
  position_box_->setText(
      QStringLiteral("%1 - %2 (%3)").arg(first + 1).arg(first + length).arg(length));
}

bool Fixedtxt::text_changed() const {
  return text_->document()->isModified();
}

void Fixedtxt::mark_unchanged() {
  text_->document()->setModified(false);
}

bool Fixedtxt::may_discard_text() {
  if (!text_changed()) return true;
  switch (platform_.message_box(this, qtext(kSaveTextQuestion), BoxIcon::Question,
                                BoxButtons::YesNoCancel)) {
    case BoxAnswer::Yes:
      // A save that did not happen (dialog or over-write cancelled, a failed write)
      // keeps the text: the command ends.
      return mnuSave_Click();
    case BoxAnswer::No:
      return true;
    default:
      return false;
  }
}

void Fixedtxt::end_with_program() {
  ending_ = true;
}

void Fixedtxt::closeEvent(QCloseEvent* event) {
  // The end of the program asks nothing; Close, the title bar and Ctrl+F4 ask first.
  if (!ending_ && !may_discard_text()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void Fixedtxt::mnuNew_Click() {
  if (!may_discard_text()) return;
  text_->clear();
  // A new text has no file yet: the next Save asks for a name.
  file_name_.clear();
  mark_unchanged();
}

void Fixedtxt::mnuOpen_Click() {
  if (!may_discard_text()) return;
  const std::optional<QString> chosen = platform_.open_file(this, kFilter, file_name_);
  if (!chosen) return;
  load_file(*chosen);
}

void Fixedtxt::load_file(const QString& path) {
  const QString previous = file_name_;
  file_name_ = path;
  const LoadedDocument doc = load_document(QFile::encodeName(path).toStdString());
  if (doc.end == LoadEnd::TooLarge) {
    // Not kept as the file name: a Save must not replace a file the user never saw.
    file_name_ = previous;
    platform_.message_box(this, qtext(builder_too_large_message(kBuilderMaxBytes >> 20)),
                          BoxIcon::Exclamation, BoxButtons::Ok);
    return;
  }
  // A file that cannot be read changes nothing and says nothing.
  if (doc.end != LoadEnd::Loaded) return;
  lf_breaks_ =
      lf_only(std::string_view(doc.bytes).substr(0, std::size_t{LineReader::kLineEndProbe}));
  const std::u16string text = document_text(doc.bytes, lf_breaks_);
  text_->setPlainText(QString::fromUtf16(text.data(), qsizetype(text.size())));
  mark_unchanged();
}

bool Fixedtxt::mnuSave_Click() {
  if (file_name_.isEmpty()) return mnuSaveAs_Click();
  return write_file();
}

bool Fixedtxt::mnuSaveAs_Click() {
  const std::optional<QString> chosen = platform_.save_file(this, kFilter, file_name_);
  if (!chosen) return false;
  if (file_exists(QFile::encodeName(*chosen).toStdString()) &&
      platform_.message_box(this, qtext(kOverwriteQuestion), BoxIcon::Exclamation,
                            BoxButtons::OkCancel, qtext(kOverwriteTitle)) != BoxAnswer::Ok) {
    file_name_.clear();  // the next Save asks for a name again
    return false;
  }
  file_name_ = *chosen;
  return write_file();
}

bool Fixedtxt::write_file() {
  const std::optional<IoError> error =
      save_document(QFile::encodeName(file_name_).toStdString(), document(), lf_breaks_);
  if (error) {
    platform_.message_box(this, QString::fromLocal8Bit(error->description()), BoxIcon::Exclamation,
                          BoxButtons::Ok);
    return false;
  }
  mark_unchanged();
  return true;
}

}  // namespace textmill
