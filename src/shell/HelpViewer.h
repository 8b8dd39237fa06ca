#pragma once
// The built-in help viewer: a window of its own that shows the help file (HTML) at a
// topic, with Back / Forward and Find (Ctrl+F; Enter or F3 finds the next match,
// Shift+Enter or Shift+F3 the previous one). Its title is the help file's own.

#include "framework/platform.h"

class QTextBrowser;
class QToolButton;

namespace textmill {

class FindBar;

class HelpViewer final : public HelpView {
  Q_OBJECT

 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  [[nodiscard]] bool load(const QString& path, const QString& topic = {}) override;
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
  FindBar* find_bar_;
  QString file_;
  bool fitted_ = false;
};

namespace shell {
// The running program's help for the platform: the help file of the program values,
// shown in a HelpViewer.
[[nodiscard]] HelpSource program_help();
}  // namespace shell

}  // namespace textmill
