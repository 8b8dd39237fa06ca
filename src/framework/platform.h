#pragma once
// The few desktop services a window needs, behind one interface so tests can script
// them: message boxes, the input prompt, the file dialogs, the busy pointer, the yield,
// twips -> pixels and the help viewer. Windows never call QMessageBox, QFileDialog or
// processEvents themselves.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/line_reader.h"
#include "framework/texts.h"

class QLineEdit;
class QMimeData;

namespace textmill {

enum class BoxIcon { None, Exclamation, Question, Information };
enum class BoxButtons { Ok, OkCancel, YesNoCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// One of the program's texts (framework/texts.h), or a message naming a file, as a box
// shows it: its bytes in the local 8-bit encoding, as file names are.
[[nodiscard]] inline QString qtext(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

// Turns the program's filter strings ("Text(*.txt)|*.txt", pairs of caption and
// patterns separated by '|', patterns by ';') into Qt's form ("Text(*.txt) (*.txt)").
[[nodiscard]] QStringList qt_name_filters(const QString& filter);

// The help topic of a window: the anchor in the help file that its F1 and Online Help
// open. Set on the window; its controls inherit it; "contents" where none is set.
void set_help_topic(QWidget* window, const char* anchor);
[[nodiscard]] QString help_topic(const QWidget* widget);

// A file dialog as it is to be shown.
enum class DialogKind {
  Open,         // a file to read
  Destination,  // a file to write: a name that does not exist yet may be typed
  Save,         // Save As
};
struct FileDialogRequest {
  DialogKind kind = DialogKind::Open;
  QString filter;            // the program's own filter string, "Text(*.txt)|*.txt"
  QStringList name_filters;  // the entries the dialog lists, in order
  QString folder;            // the folder it opens in; empty: the dialog's default
  bool operator==(const FileDialogRequest&) const = default;
};

// The entries of a dialog with the program's filter string `filter`: its own entries,
// then, for a text-file filter, "Delimited text (*.txt *.csv *.tsv *.dat *.prn)", and
// always "All files (*)".
[[nodiscard]] QStringList dialog_name_filters(const QString& filter);

// Twips (1/1440 inch) at `dpi` dots per inch, rounded to whole pixels.
[[nodiscard]] int twips_to_pixels(int twips, double dpi);

class Platform {
 public:
  virtual ~Platform() = default;

  // A modal box; returns the button pressed. An empty title shows the program's
  // title, "Textmill".
  BoxAnswer message_box(QWidget* parent, const QString& text, BoxIcon icon, BoxButtons buttons,
                        const QString& title = {});

  // Before a source opens: when `path` is an LF file, asks whether its line feeds end
  // lines. Lf (Yes) or Crlf (No, and for any other file); nothing when cancelled.
  [[nodiscard]] std::optional<LineEnds> ask_line_ends(QWidget* parent, const std::string& path);

  // The input prompt: nothing when cancelled, otherwise the text as entered.
  [[nodiscard]] virtual std::optional<QString> input_box(QWidget* parent, const QString& prompt,
                                                         const QString& title,
                                                         const QString& default_answer) = 0;

  // The Open and Save As dialogs with the program's filter string (and the entries
  // dialog_name_filters() adds), the dialog's default title and no option flags: the
  // chosen file need not exist, and choosing an existing file in Save As asks nothing
  // (the windows ask themselves). A dialog opens in the folder of `current` (the path
  // in the box it fills) when that folder exists, else in the folder last chosen in
  // any dialog. Nothing when cancelled, otherwise the full path.
  [[nodiscard]] std::optional<QString> open_file(QWidget* parent, const QString& filter,
                                                 const QString& current = {},
                                                 DialogKind kind = DialogKind::Open);
  [[nodiscard]] std::optional<QString> save_file(QWidget* parent, const QString& filter,
                                                 const QString& current = {});

  // Lets the user interface handle every pending event (the yield of a run).
  virtual void yield() = 0;

  // Opens the program's help file in the help viewer at the topic of `parent`
  // (help_topic()), as F1 does; a help file that cannot be read is reported in a box.
  virtual void show_help(QWidget* parent) = 0;

  // Twips to pixels at the screen's logical resolution.
  [[nodiscard]] virtual int twips_x(int twips) const;
  [[nodiscard]] virtual int twips_y(int twips) const;

 protected:
  friend class BusyPointer;
  // The box itself; `title` is never empty here.
  virtual BoxAnswer show_box(QWidget* parent, const QString& text, const QString& title,
                             BoxIcon icon, BoxButtons buttons) = 0;
  // Pushes (true) or pops (false) the busy pointer over the whole screen.
  virtual void set_busy(bool on) = 0;
  // The dialog itself: nothing when cancelled, otherwise the full path.
  virtual std::optional<QString> run_file_dialog(QWidget* parent,
                                                 const FileDialogRequest& request) = 0;

 private:
  std::optional<QString> file_dialog(QWidget* parent, DialogKind kind, const QString& filter,
                                     const QString& current);
  QString last_folder_;  // of the file last chosen in any dialog
};

// The busy pointer for as long as the object lives: set once, restored once.
class BusyPointer {
 public:
  explicit BusyPointer(Platform& platform) : platform_(platform) { platform_.set_busy(true); }
  ~BusyPointer() { platform_.set_busy(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  Platform& platform_;
};

// The local file of a drag from a file manager (its first file), or nothing.
[[nodiscard]] std::optional<QString> dropped_file(const QMimeData* data);

// A file dragged onto `box` (a file-name box) puts its path there.
void accept_file_drops(QLineEdit* box);

// Moves the child window `frame` to `pos` in its parent, or as near to it as keeps the
// whole window inside the parent when it fits there (its top-left corner visible
// when it does not).
void move_inside_parent(QWidget* frame, QPoint pos);

// Makes F1 anywhere in the top-level window `window` (its child windows included) do
// the help action, at the topic of the control that has the focus (or of the active
// child window). Installed once per top-level window, so no two compete for the key.
void install_help_key(QWidget* window, Platform& platform);

// A window that shows the help file at a topic. The program's own viewer is one; the
// platform layer knows it only through this.
class HelpView : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Shows the help file `path` at the anchor `topic` (the top when empty); false (and
  // nothing shown) when it cannot be read.
  [[nodiscard]] virtual bool load(const QString& path, const QString& topic = {}) = 0;
};

// Where the help comes from, given to the platform at start-up: the help file's path
// (asked each time, as it is known only once the main window has started) and a new
// viewer window. Without them help reports that the file cannot be opened.
struct HelpSource {
  std::function<QString()> file;
  std::function<HelpView*()> make_viewer;
};

// The real desktop: QMessageBox, QInputDialog, QFileDialog, the override cursor and
// the help viewer of `help`.
class QtPlatform final : public Platform {
 public:
  explicit QtPlatform(HelpSource help = {});
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  std::optional<QString> input_box(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& default_answer) override;
  void yield() override;
  void show_help(QWidget* parent) override;

  // The help viewer, once help has been shown and until the user closes it.
  [[nodiscard]] HelpView* help_viewer() const;

 protected:
  BoxAnswer show_box(QWidget* parent, const QString& text, const QString& title, BoxIcon icon,
                     BoxButtons buttons) override;
  void set_busy(bool on) override;
  std::optional<QString> run_file_dialog(QWidget* parent,
                                         const FileDialogRequest& request) override;

 private:
  HelpSource help_;
  QPointer<HelpView> viewer_;
};

}  // namespace textmill
