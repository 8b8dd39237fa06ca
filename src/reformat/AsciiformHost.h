#pragma once
// The reformat run as the reformat window shows it: the time-sliced yield, the STOP
// button and question, the append question, the progress bar and the closing messages.

#include "reformat/reformat_run.h"

namespace textmill {

class Asciiform;

class AsciiformHost final : public ReformatHost {
 public:
  explicit AsciiformHost(Asciiform& window) : w_(window) {}

  void progress(std::uint64_t records) override;
  [[nodiscard]] bool stop_requested() override;
  [[nodiscard]] bool confirm_stop() override;
  [[nodiscard]] bool abandoned() override;
  [[nodiscard]] bool confirm_append(std::string_view question) override;
  void show_progress(double fraction) override;
  void message(Message kind, std::string_view text) override;
  void clear_stop() override;

 private:
  Asciiform& w_;
};

}  // namespace textmill
