#pragma once
// Find in a text view, round the end (or, backwards, the start) once: the help viewer's
// and the TEMP.TXT viewer's Find.

#include <QLabel>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace textmill {

// Selects the next (or previous) `what` in `edit` (a QTextEdit or QPlainTextEdit: they
// share these calls but no base class). When there is none, the selection stays and
// `result` says "Not found".
template <class Edit>
bool find_round(Edit& edit, QLabel& result, const QString& what, bool backwards) {
  result.clear();
  if (what.isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (edit.find(what, flags)) return true;
  const QTextCursor kept = edit.textCursor();
  QTextCursor from(edit.document());
  from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
  edit.setTextCursor(from);
  if (edit.find(what, flags)) return true;
  edit.setTextCursor(kept);
  result.setText(QStringLiteral("Not found"));
  return false;
}

}  // namespace textmill
