#pragma once
// The built-in help viewer: a window of its own that shows the help file (HTML) at a
// topic, with Back / Forward and Find (Ctrl+F; Enter or F3 finds the next match,
// Shift+Enter or Shift+F3 the previous one). Its title is the help file's own.

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace textmill {

class HelpViewer final : public QWidget {
  Q_OBJECT

 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the help file `path` at the anchor `topic` (the top when empty); false (and
  // nothing shown) when it cannot be read.
  [[nodiscard]] bool load(const QString& path, const QString& topic = {});
  // The file shown, empty before a successful load().
  [[nodiscard]] QString file() const { return file_; }
  // The anchor shown last (empty: the top of the file).
  [[nodiscard]] QString topic() const;

  // Finds `text` after (or before) the selection, going round the end; false when the
  // help holds no match.
  bool find(const QString& text, bool backwards = false);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fit_on_screen();

  QTextBrowser* browser_;
  QToolButton* back_;
  QToolButton* forward_;
  QLineEdit* find_box_;
  QLabel* find_result_;
  QString file_;
  bool fitted_ = false;
};

}  // namespace textmill
