#pragma once
// Fixed-Width File Builder: a small plain-text editor for fixed-width data and
// specification files, whose one aid is the position display: after every key or
// mouse-button release in the text it shows the position of the character right of the
// insertion point, or "first - last (length)" of a mouse selection. One byte of the file
// is one position, a line break two (its CR LF), so the numbers are the ones a
// specification needs.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QMenuBar;
class QPlainTextEdit;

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mnuNew_Click();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void write_file();
  // 0-based byte offset of a document position: line breaks before it count two.
  [[nodiscard]] int offset_of(int position) const;
  void show_position(bool mouse);
  [[nodiscard]] QWidget* frame();

  Platform& platform_;
  QMenuBar* menu_bar_;
  QLabel* position_box_;
  QPlainTextEdit* text_;
  QString file_name_;
  bool lf_breaks_ = false;  // the open file is an LF file: saved back with LF
};

}  // namespace textmill
