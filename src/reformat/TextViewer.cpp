/*
 * Shows a file read-only with line numbers. viewer_text turns the file's bytes into display text,
 * and NumberedText paints the numbers in a Margin child laid over its left viewport margin.
 * TextViewer stacks a FindBar above that text box. The margin's width follows the line count
 * through blockCountChanged, and updateRequest scrolls or repaints it along with the text.
 */
#include "reformat/TextViewer.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/FindBar.h"

namespace textmill {

QString viewer_text(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // Invalid UTF-8 falls back to Latin-1, where every byte is some character.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  // CR LF must be replaced before a lone CR, or each pair would become two line ends. With this
  // order, a, CR LF, b, CR, c gives three lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

namespace {

// Only forwards its size hint and its painting to the NumberedText it sits in.
class Margin final : public QWidget {
 public:
  explicit Margin(NumberedText* text) : QWidget(text), text_(text) {}
  [[nodiscard]] QSize sizeHint() const override { return {text_->margin_width(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { text_->paint_margin(event); }

 private:
  NumberedText* text_;
};

}  // namespace

NumberedText::NumberedText(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(this)) {
  setObjectName(QStringLiteral("Viewertext"));
  margin_->setObjectName(QStringLiteral("Linenumbers"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The margin widens when the line count gains a digit.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(margin_width(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    // When the text scrolls, the numbers scroll by the same dy; otherwise only the band that
    // changed is repainted.
    if (dy != 0) {
      margin_->scroll(0, dy);
    } else {
      margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
  });
  setViewportMargins(margin_width(), 0, 0, 0);
}

int NumberedText::margin_width() const {
  // Counts the digits of the highest line number: 9 lines need 1 digit, 100 lines need 3. An empty
  // text still counts as one line.
  const int digits = static_cast<int>(QString::number(std::max(1, blockCount())).size());
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void NumberedText::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  // The margin covers the strip that setViewportMargins leaves free.
  margin_->setGeometry(area.left(), area.top(), margin_width(), area.height());
}

void NumberedText::paint_margin(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  QTextBlock block = firstVisibleBlock();
  // Numbers are drawn from the first visible block downward, each at its block's top in viewport
  // coordinates, until drawing passes the bottom of the area to repaint.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible() && top + height >= event->rect().top()) {
      painter.drawText(0, top, margin_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top += height;
  }
}

TextViewer::TextViewer(QWidget* parent)
    : QWidget(parent), text_(new NumberedText(this)), find_bar_(new FindBar(*text_, this)) {
  setObjectName(QStringLiteral("TextViewer"));
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(6, 4, 6, 4);
  bar->addWidget(find_bar_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(bar);
  layout->addWidget(text_, 1);
}

void TextViewer::show_file(const QString& path) {
  QFile file(path);
  // A file that cannot be opened shows its error text as the content.
  text_->setPlainText(file.open(QIODevice::ReadOnly) ? viewer_text(file.readAll())
                                                     : file.errorString());
  setWindowTitle(path);
}

bool TextViewer::find(const QString& what, bool backwards) {
  return find_bar_->find(what, backwards);
}

}  // namespace textmill
