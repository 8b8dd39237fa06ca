/*
 * Builds a help window around a QTextBrowser, with Back and Forward tool buttons above it tied to
 * the browser's history and a FindBar that searches that browser. load() shows an HTML file at an
 * optional anchor and remembers the file's absolute path. The first showEvent sizes and centres
 * the window on its screen. program_help() pairs a function giving the help file path from the
 * program values with a factory that makes a new HelpViewer.
 */
#include "shell/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/FindBar.h"
#include "shell/shell_values.h"

namespace textmill {

HelpViewer::HelpViewer(QWidget* parent)
    : HelpView(parent),
      browser_(new QTextBrowser(this)),
      back_(tool_button(this, "Backbutton", QStringLiteral("< &Back"))),
      forward_(tool_button(this, "Forwardbutton", QStringLiteral("&Forward >"))),
      find_bar_(new FindBar(*browser_, this)) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(QStringLiteral("Textmill Help"));
  browser_->setObjectName(QStringLiteral("Helpbrowser"));
  browser_->setOpenExternalLinks(true);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 4, 6, 4);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addSpacing(12);
  bar->addWidget(find_bar_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);

  // Both buttons start disabled; from then on the browser's backwardAvailable and forwardAvailable
  // signals keep them in step with its history.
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

  resize(720, 560);
}

bool HelpViewer::load(const QString& path, const QString& topic) {
  const QFileInfo info(path);
  // Empty paths, directories and missing or unreadable files give false and leave the page shown
  // and file_ unchanged.
  if (path.isEmpty() || !info.isFile() || !info.isReadable()) return false;
  QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  if (!topic.isEmpty()) url.setFragment(topic);
  // The .hlp name says nothing of the content, so the type is given: HTML.
  if (browser_->source() != url) browser_->setSource(url, QTextDocument::HtmlResource);
  // The anchor is scrolled to even when the same URL is already shown, so loading that topic again
  // returns to it after the user has scrolled away.
  if (!topic.isEmpty()) browser_->scrollToAnchor(topic);
  file_ = info.absoluteFilePath();
  return true;
}

QString HelpViewer::topic() const {
  return browser_->source().fragment();
}

bool HelpViewer::find(const QString& text, bool backwards) {
  return find_bar_->find(text, backwards);
}

void HelpViewer::showEvent(QShowEvent* event) {
  // fitted_ limits the fitting to the first show; later shows keep whatever size and position the
  // window has then.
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
  // Example: available area 1280x800 and a frame adding 10x30 give room 1254x754. The size is
  // capped to the room, raised to at least 200x150, then capped again, so on a screen smaller than
  // that the room still wins.
  const QSize room = avail.size() - frame_extra - QSize(16, 16);
  resize(size().boundedTo(room).expandedTo(QSize(200, 150)).boundedTo(room));
  move(avail.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

HelpSource shell::program_help() {
  // decodeName turns the 8-bit help file path into a QString using the local file name encoding.
  return {[] { return QFile::decodeName(QByteArray::fromStdString(program_values().help_file)); },
          []() -> HelpView* { return new HelpViewer(); }};
}

}  // namespace textmill
