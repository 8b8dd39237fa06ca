#pragma once
// What the three fixed-width conversion windows share: the standard tool window with a
// row for the specification file (Label4, Specbox, Command3 with its own Open dialog)
// and a wider counter. Each window has its own Execute: no checks for empty boxes, the
// append question, then its specification is read afresh, before any other file is
// opened.

#include <string>
#include <utility>

#include "fixedwidth/fixed_spec.h"
#include "framework/ToolWindow.h"
#include "framework/run.h"

class QLineEdit;

namespace textmill {

class SpecWindow : public ToolWindow {
  Q_OBJECT

 public:
  SpecWindow(Platform& platform, const QString& title, int client_width, QWidget* parent = nullptr);

  [[nodiscard]] QLineEdit* spec_box() const { return spec_box_; }

 protected:
  // The Specbox text as a file name: as typed, in the local 8-bit encoding.
  [[nodiscard]] std::string spec_name() const;
  // The checks before the specification is read (check(FixedOptions)).
  [[nodiscard]] bool checks_pass() override;
  // A specification error, an open failure or a field-count mismatch: exclamation, OK.
  void tell(std::string_view message);

  // The Execute of a window with the standard run: the checks and the append question,
  // the specification read with `read`, then the files opened and the run of a Method
  // made from the specification's table.
  template <class Method, class Entry>
  void execute_standard(SpecTable<Entry> (*read)(const std::string&)) {
    clear_stop();
    if (!checks_pass()) return;
    SpecTable<Entry> spec = read(spec_name());
    if (!spec.ok()) {
      tell(spec.error);
      return;
    }
    Method method(std::move(spec.fields));
    LineReader source;
    OutputFile dest;
    if (!open_files(source, dest)) return;
    const RunResult result = run_standard(source, dest, method);
    report_failure(result.last_error, result.records_missing);
  }

 private:
  QLineEdit* spec_box_;
};

}  // namespace textmill
