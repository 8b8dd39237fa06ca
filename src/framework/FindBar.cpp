/*
 * Builds the Find row of a viewer: a line edit, Previous and Next buttons and a result label, laid
 * out in one row. The viewer's shortcut keys are bound to the same actions. Every search from a
 * key, button or Enter goes through find, which calls the finder given at construction. The finder
 * reports whether a match was selected, and find shows "Not found" when it was not.
 */
#include "framework/FindBar.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QToolButton>
#include <utility>

namespace textmill {

// The button's text goes through setText, and the object name comes from a Latin-1 C string.
QToolButton* tool_button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

FindBar::FindBar(QWidget* viewer, Finder finder)
    : QWidget(viewer),
      finder_(std::move(finder)),
      box_(new QLineEdit(this)),
      result_(new QLabel(this)) {
  setObjectName(QStringLiteral("Findbar"));
  box_->setObjectName(QStringLiteral("Findbox"));
  box_->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
  box_->setClearButtonEnabled(true);
  result_->setObjectName(QStringLiteral("Findresult"));
  QToolButton* previous = tool_button(this, "Findprevious", QStringLiteral("Previous"));
  QToolButton* next = tool_button(this, "Findnext", QStringLiteral("Next"));
  auto* row = new QHBoxLayout(this);
  // Laid out as the viewers' own rows are: no margin, the controls side by side.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(box_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(result_);

  // Each shortcut is a QAction owned by the viewer with window context, so it fires while focus is
  // anywhere in the viewer's window, not only in the box.
  const auto key = [this, viewer](const QKeySequence& keys, auto handler) {
    auto* action = new QAction(viewer);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    viewer->addAction(action);
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    box_->setFocus();
    box_->selectAll();
  });
  // The box text is read at the moment the key is pressed, not when it was bound.
  key(QKeySequence(Qt::Key_F3), [this] { find(box_->text()); });
  key(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { find(box_->text(), true); });
  connect(next, &QToolButton::clicked, this, [this] { find(box_->text()); });
  connect(previous, &QToolButton::clicked, this, [this] { find(box_->text(), true); });
  // The Shift state is read when Enter arrives, so Shift+Enter searches backwards.
  connect(box_, &QLineEdit::returnPressed, this, [this] {
    find(box_->text(), (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
  });
}

bool FindBar::find(const QString& what, bool backwards) {
  // An old "Not found" is cleared before every search, including one with empty text.
  result_->clear();
  // With empty text the finder is never called, and the result is false with a blank label.
  if (what.isEmpty()) return false;
  if (finder_(what, backwards)) return true;
  result_->setText(QStringLiteral("Not found"));
  return false;
}

}  // namespace textmill
