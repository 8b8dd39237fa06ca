#include "shell/HelpViewer.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/find_round.h"

namespace textmill {

namespace {

QToolButton* tool_button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent),
      browser_(new QTextBrowser(this)),
      back_(tool_button(this, "Backbutton", QStringLiteral("< &Back"))),
      forward_(tool_button(this, "Forwardbutton", QStringLiteral("&Forward >"))),
      find_box_(new QLineEdit(this)),
      find_result_(new QLabel(this)) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(QStringLiteral("Textmill Help"));
  browser_->setObjectName(QStringLiteral("Helpbrowser"));
  browser_->setOpenExternalLinks(true);
  find_box_->setObjectName(QStringLiteral("Findbox"));
  find_box_->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
  find_box_->setClearButtonEnabled(true);
  find_result_->setObjectName(QStringLiteral("Findresult"));
  QToolButton* previous = tool_button(this, "Findprevious", QStringLiteral("Previous"));
  QToolButton* next = tool_button(this, "Findnext", QStringLiteral("Next"));

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 4, 6, 4);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addSpacing(12);
  bar->addWidget(find_box_, 1);
  bar->addWidget(previous);
  bar->addWidget(next);
  bar->addWidget(find_result_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);

  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  // The help file's own title names the window.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle().simplified();
    if (!title.isEmpty()) setWindowTitle(title);
  });

  auto* find_action = new QAction(this);
  find_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find_action, &QAction::triggered, this, [this] {
    find_box_->setFocus();
    find_box_->selectAll();
  });
  addAction(find_action);
  auto* next_action = new QAction(this);
  next_action->setShortcut(QKeySequence(Qt::Key_F3));
  connect(next_action, &QAction::triggered, this, [this] { find(find_box_->text()); });
  addAction(next_action);
  auto* previous_action = new QAction(this);
  previous_action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  connect(previous_action, &QAction::triggered, this, [this] { find(find_box_->text(), true); });
  addAction(previous_action);
  connect(next, &QToolButton::clicked, this, [this] { find(find_box_->text()); });
  connect(previous, &QToolButton::clicked, this, [this] { find(find_box_->text(), true); });
  connect(find_box_, &QLineEdit::returnPressed, this, [this] {
    find(find_box_->text(), (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
  });
  resize(720, 560);
}

bool HelpViewer::load(const QString& path, const QString& topic) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile() || !info.isReadable()) return false;
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (!topic.isEmpty()) url.setFragment(topic);
  // The .hlp name says nothing of the content, so the type is given: HTML.
  if (browser_->source() != url) browser_->setSource(url, QTextDocument::HtmlResource);
  if (!topic.isEmpty()) browser_->scrollToAnchor(topic);
  file_ = info.absoluteFilePath();
  return true;
}

QString HelpViewer::topic() const {
  return browser_->source().fragment();
}

bool HelpViewer::find(const QString& text, bool backwards) {
  return find_round(*browser_, *find_result_, text, backwards);
}

void HelpViewer::showEvent(QShowEvent* event) {
  if (!fitted_) {
    fitted_ = true;
    fit_on_screen();
  }
  QWidget::showEvent(event);
}

void HelpViewer::fit_on_screen() {
  // Wholly on the screen, frame included, however small the screen is.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect avail = screen->availableGeometry();
  const QSize frame_extra = frameGeometry().size() - geometry().size();
  const QSize room = avail.size() - frame_extra - QSize(16, 16);
  resize(size().boundedTo(room).expandedTo(QSize(200, 150)).boundedTo(room));
  move(avail.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

}  // namespace textmill
