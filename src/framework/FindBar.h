#pragma once
// The Find row of the program's text viewers (the help and the TEMP.TXT viewer): a
// box, Previous, Next and the result. Ctrl+F in the viewer goes to the box; Enter or
// F3 finds the next match, Shift+Enter or Shift+F3 the previous one, each going round
// the end (or the start) once.

#include <QLabel>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace textmill {

// A text-only tool button named `name`: the viewers' Find, Back and Forward buttons.
QToolButton* tool_button(QWidget* parent, const char* name, const QString& text);

class FindBar final : public QWidget {
  Q_OBJECT

 public:
  // Finds in `edit` (a QTextEdit or a QPlainTextEdit: they share these calls but no
  // base class); the keys work anywhere in `viewer`, the bar's parent.
  template <class Edit>
  FindBar(Edit& edit, QWidget* viewer)
      : FindBar(viewer, [&edit](const QString& what, bool backwards) {
          return find_in(edit, what, backwards);
        }) {}

  // Selects the next (or previous) match of `what`. When there is none, the
  // selection stays and the bar says "Not found".
  bool find(const QString& what, bool backwards = false);
  [[nodiscard]] QLineEdit* box() const { return box_; }

 private:
  using Finder = std::function<bool(const QString&, bool)>;
  FindBar(QWidget* viewer, Finder finder);

  template <class Edit>
  static bool find_in(Edit& edit, const QString& what, bool backwards) {
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (edit.find(what, flags)) return true;
    const QTextCursor kept = edit.textCursor();
    QTextCursor from(edit.document());
    from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    edit.setTextCursor(from);
    if (edit.find(what, flags)) return true;
    edit.setTextCursor(kept);
    return false;
  }

  Finder finder_;
  QLineEdit* box_;
  QLabel* result_;
};

}  // namespace textmill
