#pragma once
// SIGTERM and SIGHUP end the program as Exit does: a run in progress ends at its next
// record boundary with its files closed, then the windows close. The handler only
// writes a byte to a pipe; the event loop (also the one inside a run's yield) reads it
// and closes the frame. A file-size limit makes a write fail with EFBIG, reported as
// any failed write, instead of killing the program.

#include <QObject>

namespace textmill {

class MDIForm1;

class StopSignals final : public QObject {
 public:
  explicit StopSignals(MDIForm1& frame);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

}  // namespace textmill
