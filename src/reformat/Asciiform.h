#pragma once
// The reformat window: a top-level window in which the user lines up the fields of a
// comma-delimited file (the ASCII file), adds text and formats, keeps the result in
// spec files and runs it into TEMP.TXT in the program directory. The grid is a view
// of a SpecModel; the document rules come from SpecDocument and the run from
// run_reformat, so this class only shows, asks and forwards.

#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "framework/line_reader.h"
#include "framework/platform.h"
#include "framework/run_guard.h"
#include "reformat/spec_model.h"

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableView;
class QTimer;

namespace textmill {

class AsciiformHost;
class ImageButton;
class SpecTableModel;
class ToolbarStrip;

class Asciiform final : public QMainWindow {
  Q_OBJECT

 public:
  // What the window asks of the rest of the program; any of them may be empty.
  struct Links {
    std::function<void(const QString&)> open_method;  // a Methods entry ("mnuVertical")
    std::function<void()> show_support;               // the Support window
    std::function<void()> end_program;                // every window closes
  };

  // `program_dir` ends with a separator; TEMP.TXT and Formats.txt are there.
  Asciiform(Platform& platform, std::string program_dir, Links links = {},
            QWidget* parent = nullptr);
  ~Asciiform() override;

  // Places the window 120 twips from the top of the screen, centred.
  void place();
  // The program is ending: close without a question (after the run, if one is on).
  void end_with_program();
  // Open ASCII file after its question and dialog: the toolbar buttons, the rows from
  // the first record of `path`, the source-field list, Execute and the caption.
  void load_ascii(const QString& path);
  // Opens TEMP.TXT for viewing; false when no viewer could be started. Tests replace
  // the desktop's viewer.
  void set_viewer(std::function<bool(const QString&)> viewer) { viewer_ = std::move(viewer); }

  [[nodiscard]] bool is_running() const { return guard_.running(); }
  [[nodiscard]] int stop_flag() const { return guard_.stop_flag(); }
  [[nodiscard]] bool changed() const { return doc_.changed(); }
  [[nodiscard]] const std::string& spec_file_name() const { return doc_.name(); }
  [[nodiscard]] SpecTableModel* table() const { return table_; }
  [[nodiscard]] QString temp_path() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // A file dropped on the window is opened as the ASCII file, as Open ASCII file does.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class AsciiformHost;
  enum class PendingClose { None, Menu, Box };

  void build_controls();
  void build_menus();
  QAction* add_action(QMenu* menu, const char* name, const char* caption, const QKeySequence& key,
                      void (Asciiform::*handler)());

  // The save-changes question of `asker`, the save it asks for, and what follows.
  SpecDocument::Then settle(Asker asker);
  void sync_save_action();
  [[nodiscard]] QModelIndex current_cell() const;
  void make_first_cell_current();
  void hide_lists();

  // Menu entries and toolbar buttons.
  void open_ascii();
  // Open ASCII file: the save-changes question, then `dropped` or the dialog's choice.
  void open_ascii_file(const std::optional<QString>& dropped);
  void new_spec();
  void open_spec();
  void save_spec();
  void save_spec_as();
  void view_temp();
  void delete_temp();
  void vertical_list();
  void fixed_length();
  void close_menu();
  void clear_screen();
  void populate();
  void insert_item();
  void remove_item();
  void online_help();
  void support();
  void tech_info();
  void toolbar_click(int button);

  // Writes the specification to `path`; a failure is shown and false returned.
  bool write_spec(const std::string& path);
  // Reads the first record of the ASCII file into the rows; false with `error`.
  bool build_rows(const std::string& path, std::vector<std::string>* sample, std::string* error);

  void cell_clicked(const QModelIndex& index);
  // The grid from the keyboard: Enter or F2 opens a cell as a click does (the Text
  // prompt, or the pick list with the focus in it); Delete empties a cell. True when
  // the key was taken.
  bool grid_key(int key);
  // Enter in a pick list picks its current entry as a click would; Escape goes back to
  // the grid without a change.
  bool list_key(int element, int key);
  void list_clicked(int element, int row);
  void text_prompt(const QModelIndex& index);

  void execute();
  void stop();
  void run_ended();
  void show_progress(double fraction);

  // Tooltips.
  void button_hover(int button);
  void execute_hover();
  void tip_timer1();
  void tip_timer2();
  void hide_tip();
  void size_tip();

  Platform& platform_;
  std::string dir_;
  Links links_;
  std::function<bool(const QString&)> viewer_;

  SpecModel spec_;
  SpecDocument doc_;
  SpecTableModel* table_ = nullptr;
  std::string ascii_path_;                // the file chosen with dialogcontrol2
  LineEnds ascii_ends_ = LineEnds::Crlf;  // as answered when it was opened

  ToolbarStrip* strip_ = nullptr;
  ImageButton* buttons_[9] = {};
  QLabel* tip_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QString tip_text_;
  int tip_left_ = 0;
  QTableView* grid_ = nullptr;
  QListWidget* lists_[2] = {};  // Selectionlist elements 2 and 3
  QPushButton* execute_ = nullptr;
  QPushButton* stop_ = nullptr;
  QFrame* shape1_ = nullptr;
  QFrame* shape2_ = nullptr;
  int full_width_ = 0;
  QAction* save_action_ = nullptr;
  QPointer<QWidget> text_viewer_;

  RunGuard guard_;
  bool ending_ = false;  // the program is ending: close without a question
  PendingClose pending_ = PendingClose::None;
  std::optional<BusyPointer> busy_;
};

}  // namespace textmill
