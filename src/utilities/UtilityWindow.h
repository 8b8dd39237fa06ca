#pragma once
// The base of Split-up File, Text Wrapping and String Substitution: two file boxes
// (Text1 elements 0 and 1, "Text1_0" and "Text1_1") with their Browse buttons (Command1
// elements 0 and 1, filter "All(*.*)|*.*"), Execute (Command2), STOP (Command3), Close
// (Command4), Label5 "Counter:" and Counter; no menu. Their plain failure box. (Their
// checks, a new destination among them, are their methods' check().)

#include <functional>
#include <optional>
#include <type_traits>

#include "framework/ToolWindow.h"
#include "framework/output_file.h"
#include "framework/run.h"

namespace textmill {

class UtilityWindow : public ToolWindow {
  Q_OBJECT

 protected:
  UtilityWindow(Platform& platform, const QString& title, int client_width, int client_height,
                QWidget* parent);

  // The failure box of these windows: no icon, OK.
  void report_plain(const QString& text);
  // After a run: the failure that ended it, if any.
  void report_run(const RunResult& result);
  // The plain failure box with the system's description of `error`.
  void report_plain(const std::optional<IoError>& error);

  // Opens the source for reading and creates the destination; false when either fails
  // (the plain box told why; nothing left open).
  template <class Reader>
  [[nodiscard]] bool open_new_files(Reader& source, OutputFile& dest) {
    if constexpr (std::is_same_v<Reader, LineReader>) {
      if (!choose_line_ends(source)) return false;
    }
    if (!source.open(source_name())) {
      report_plain(source.error());
      return false;
    }
    if (!dest.create_new(dest_name())) {
      source.close();
      report_plain(dest.error());
      return false;
    }
    return true;
  }
  // `run` with the busy pointer, the counter and the stop question of this window.
  RunResult run_counted(const std::function<RunResult(RunHost&)>& run);

  void place_run_buttons(int execute_left, int stop_left, int close_left, int top,
                         int execute_width, int other_width, int height);
  void place_counter(int left, int label_top, int counter_top);
  // The tab order: source box, destination box, the window's own boxes in the order
  // given, then Execute, STOP, Close and the two Browse buttons.
  void set_tab_order(std::initializer_list<QWidget*> own_boxes);
};

}  // namespace textmill
