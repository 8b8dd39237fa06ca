#pragma once
// The tool-window base: the file boxes with their Browse buttons, Execute / Stop /
// Close, the counter, the Help menu, the standard Execute sequence, the standard run
// and the end-of-run report. A method window adds only what differs:
//
// - make_method(): the LineMethod of one run, built from the window's parameters;
// - checks_pass(): its method's checks (check() of its options) instead of the standard
//   ones, and box_for() for the boxes they are about;
// - execute(): the whole sequence, for windows with their own; they reuse the steps
//   passes(), open_files(), run_standard(), report_failure() and, for their own loops,
//   GuiRunHost and BusyPointer;
// - place(): where the window goes when it opens;
// - add_label() / add_text_box() / add_button() / place_control() for parameter rows,
//   and the accessors of the standard controls to move them.
//
// Controls carry the program's names: Label1, Sourcebox, Command1, Label2, Destbox,
// Command2, Label3, Statusbox, Stopbutton, and the two elements of the OKButton array as
// "OKButton_0" (Execute) and "OKButton_1" (Close), each with the property "index".

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/checks.h"
#include "framework/file_status.h"
#include "framework/run.h"
#include "framework/run_guard.h"
#include "framework/texts.h"

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace textmill {

class Platform;

class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  // `client_width` x `client_height` twips is the client area below the menu bar.
  ToolWindow(Platform& platform, const QString& title, int client_width, int client_height,
             QWidget* parent = nullptr);
  ~ToolWindow() override;

  // Places frame() on opening: its top 360 twips below the top of the main window's
  // client area, its left edge (screen width - window width) / 2 from that area's left.
  virtual void place();

  // The window as the desktop shows it: the MDI sub-window around it, or itself.
  [[nodiscard]] QWidget* frame();

  [[nodiscard]] Platform& platform() const { return platform_; }
  // From Execute to the end of its report.
  [[nodiscard]] bool is_running() const { return guard_.running(); }
  // 0 or 1: set by Stop, cleared by Execute.
  [[nodiscard]] int stop_flag() const { return guard_.stop_flag(); }
  // Close (or the end of the program) asked the running window to go: the run ends at
  // the next record boundary without the stop question.
  [[nodiscard]] bool closing() const { return guard_.closing(); }
  // The run's state and its time-sliced yield (for the window's RunHost).
  [[nodiscard]] RunGuard& run_guard() { return guard_; }

  [[nodiscard]] QLineEdit* source_box() const { return source_box_; }
  [[nodiscard]] QLineEdit* dest_box() const { return dest_box_; }
  [[nodiscard]] QLabel* status_box() const { return status_box_; }

  // Shows a record count in Statusbox (decimal, no padding). Every digit of any count
  // is shown: the label grows into free space to its right, then its font shrinks.
  void show_count(std::uint64_t records);

 protected:
  // The method of one run, made fresh for every Execute from the window's parameters.
  // The standard execute() needs it; windows with their own execute() may ignore it.
  [[nodiscard]] virtual std::unique_ptr<LineMethod> make_method() { return nullptr; }
  // The checks of Execute before any file opens: the standard ones unless the window has
  // its own; false ends Execute (a box has told the user why, or a question was declined).
  [[nodiscard]] virtual bool checks_pass();
  // The box a check is about: Sourcebox, Destbox, or a box of the window's own.
  [[nodiscard]] virtual QWidget* box_for(Focus focus) const;
  // The Execute button: the standard sequence, run and report.
  virtual void execute();

  // The steps of the standard sequence, for windows that build their own.
  // Runs check(options) until it passes, each refusal shown and each question asked as
  // settle() does; a yes is kept in `options` and the checks go on. False when a refusal
  // or an answer ended Execute.
  template <class Options>
  [[nodiscard]] bool passes(Options& options) {
    while (std::optional<Refusal> refusal = check(options)) {
      if (!settle(*refusal)) return false;
      options.agree(refusal->question);
    }
    return true;
  }
  // Shows a refusal (OK) or asks its question; true only for a yes to a question. When it
  // ends Execute, the focus goes to the box it is about.
  [[nodiscard]] bool settle(const Refusal& refusal);
  // The names in the file boxes, as file names.
  void take_names(FileOptions& options) const;
  // Before `source` is opened line by line: for an LF file, asks whether each line feed
  // ends a line and sets `source` to read it so; false on Cancel (open nothing then).
  [[nodiscard]] bool choose_line_ends(LineReader& source);
  // How a destination that cannot be opened is told: "Invalid Destination File.", or
  // the system's description (for windows whose run would report it so anyway).
  enum class DestOpenReport { Invalid, SystemText };
  // Opens the source for reading, then the destination for appending, so that a source
  // that cannot be read creates no destination; false when either fails (told the user
  // with `source_failure` or as `dest_report` says; nothing left open).
  [[nodiscard]] bool open_files(LineReader& source, OutputFile& dest,
                                std::string_view source_failure = kInvalidSource,
                                DestOpenReport dest_report = DestOpenReport::Invalid);
  // The standard run over open files, with the counter, the time-sliced yield, the
  // stop question and the busy pointer; both files are closed when it returns.
  RunResult run_standard(LineReader& source, OutputFile& dest, LineMethod& method);
  // The end-of-run report: the system's description of `error`, if any.
  // With `records_missing`, a note that the destination lacks records follows the text.
  void report_failure(const std::optional<IoError>& error, bool records_missing = false);
  void clear_stop() { guard_.clear_stop(); }

  // The box texts as file names: as typed (not trimmed), in the local 8-bit encoding.
  [[nodiscard]] std::string source_name() const;
  [[nodiscard]] std::string dest_name() const;

  // Layout in twips, inside the client area.
  [[nodiscard]] QWidget* client() const { return client_; }
  void place_control(QWidget* control, int left, int top, int width, int height);
  QLabel* add_label(const QString& name, const QString& caption, int left, int top, int width,
                    int height);
  QLineEdit* add_text_box(const QString& name, int left, int top, int width, int height);
  QPushButton* add_button(const QString& name, const QString& caption, int left, int top, int width,
                          int height);
  // Changes the client area (windows a few hundred twips larger than the standard).
  void set_client_size(int width, int height);
  [[nodiscard]] QMenuBar* menu_bar() const { return menu_bar_; }
  [[nodiscard]] QMenu* help_menu() const { return help_menu_; }

  [[nodiscard]] QPushButton* execute_button() const { return ok_buttons_[0]; }
  [[nodiscard]] QPushButton* close_button() const { return ok_buttons_[1]; }
  [[nodiscard]] QPushButton* stop_button() const { return stop_button_; }

  void closeEvent(QCloseEvent* event) override;
  // On first showing: the focus moves through the controls in reading order, each box
  // before its Browse button, then Execute, Stop and Close.
  void showEvent(QShowEvent* event) override;
  // For windows that set a tab order of their own instead.
  void keep_tab_order();

 private:
  void set_reading_order();
  // The one handler of the OKButton array: 0 Execute, 1 Close.
  void OKButton_Click(int index);
  void browse(QLineEdit* box);
  void fit_counter(qsizetype digits);

  Platform& platform_;
  QMenuBar* menu_bar_;
  QMenu* help_menu_;
  QWidget* client_;
  QLineEdit* source_box_;
  QLineEdit* dest_box_;
  QPushButton* ok_buttons_[2];
  QPushButton* stop_button_;
  QLabel* status_box_;
  int counter_width_ = 0;  // Statusbox as the window placed it, taken at the first count
  QFont counter_font_;
  bool tab_order_set_ = false;
  RunGuard guard_;
};

}  // namespace textmill
