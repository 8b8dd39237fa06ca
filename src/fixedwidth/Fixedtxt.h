#pragma once
// Fixed-Width File Builder: a small plain-text editor for fixed-width data and
// specification files, whose one aid is the position display: after every key or
// mouse-button release in the text it shows the position of the character right of the
// insertion point, or "first - last (length)" of a mouse selection. One byte of the file
// is one position, a line break two (its CR LF), so the numbers are the ones a
// specification needs. New, Open and Close ask before a changed text is lost; the end
// of the program does not.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace textmill {

class Platform;

class Fixedtxt final : public QWidget {
  Q_OBJECT

 public:
  explicit Fixedtxt(Platform& platform, QWidget* parent = nullptr);

  // The current file name: the one last chosen in the Open or Save As dialog.
  [[nodiscard]] const QString& file_name() const { return file_name_; }

  // The document as the file's bytes (without the CR LF that saving adds).
  [[nodiscard]] std::string document() const;
  // The text was changed since it was last opened, saved or emptied.
  [[nodiscard]] bool text_changed() const;

  // The program is ending: the window closes without the save question.
  void end_with_program();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void mnuNew_Click();
  void mnuOpen_Click();
  // Both true when the text was written.
  bool mnuSave_Click();
  bool mnuSaveAs_Click();
  void load_file(const QString& path);
  [[nodiscard]] bool write_file();
  void mark_unchanged();
  // "The text has changed.  Do you want to save it?" when it has: true when the text
  // may go (saved, or No); false on Cancel or when Yes did not save it.
  [[nodiscard]] bool may_discard_text();
  // 0-based byte offset of a document position: line breaks before it count two.
  [[nodiscard]] int offset_of(int position) const;
  void show_position(bool mouse);
  // "Line L, Column C" of the insertion point (1-based; a column is a byte).
  void show_line_column();
  [[nodiscard]] QWidget* frame();

  Platform& platform_;
  QMenuBar* menu_bar_;
  QLabel* position_box_;
  QLabel* line_box_ = nullptr;
  QWidget* client_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QPlainTextEdit* text_;
  QString file_name_;
  bool lf_breaks_ = false;  // the open file is an LF file: saved back with LF
  bool ending_ = false;
};

}  // namespace textmill
