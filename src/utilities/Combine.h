#pragma once
// Combine Files: each press of Proceed asks for one file and appends its whole content,
// and a line break, to WORKFILE.TXT in the program directory. The File menu deletes the
// work file so a new combination can start from nothing.

#include <QWidget>
#include <string>

class QLabel;
class QMenuBar;

namespace textmill {

class Platform;

class Combine final : public QWidget {
  Q_OBJECT

 public:
  // `program_directory` ends with its separator; the work file lies in it.
  Combine(Platform& platform, std::string program_directory, QWidget* parent = nullptr);

  // Places the window (its frame in the main window) 1440 twips below the top of the
  // area it opens in, centred horizontally on the screen.
  void place();

  [[nodiscard]] const std::string& work_file() const { return work_file_; }
  // The instructions of Label1, with the program directory in upper case.
  [[nodiscard]] static QString instructions(const QString& program_directory);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // One append step: choose a file, ask before appending, append, say so.
  void OKbutton_Click();
  // Deletes the work file, asking nothing; a failure is ignored.
  void mnuWorkfile_Click();
  QWidget* frame();

  Platform& platform_;
  std::string work_file_;
  bool placed_ = false;
};

}  // namespace textmill
