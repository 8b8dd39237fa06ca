#pragma once
// The program's own viewer for a text file (TEMP.TXT when no desktop viewer opens it):
// read-only, with line numbers and Find (Ctrl+F; Enter or F3 the next match,
// Shift+Enter or Shift+F3 the previous one). A file that is valid UTF-8 is shown as
// UTF-8, any other as Latin-1, so every byte shows as some character.

#include <QPlainTextEdit>
#include <QWidget>

namespace textmill {

class FindBar;

// The text of a file's bytes as the viewer shows them: UTF-8 when valid, else Latin-1;
// CR LF and a lone CR end lines.
[[nodiscard]] QString viewer_text(const QByteArray& bytes);

// A read-only text box with the line numbers in a margin on its left.
class NumberedText final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit NumberedText(QWidget* parent = nullptr);
  // The margin's width: room for the highest line number.
  [[nodiscard]] int margin_width() const;
  void paint_margin(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* margin_;
};

class TextViewer final : public QWidget {
  Q_OBJECT

 public:
  explicit TextViewer(QWidget* parent = nullptr);

  // Shows the file `path` (or why it cannot be read).
  void show_file(const QString& path);
  [[nodiscard]] NumberedText* text() const { return text_; }
  // Finds `what` after (or before) the selection, going round the end.
  bool find(const QString& what, bool backwards = false);

 private:
  NumberedText* text_;
  FindBar* find_bar_;
};

}  // namespace textmill
