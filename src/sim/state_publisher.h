#pragma once
// Keeps the state file (--state) and the picture of the screen (--snapshot)
// up to date. Each is written on a thread of its own: a state file grows to
// many megabytes during a long transfer, and a picture takes about a tenth of
// a second to draw, while the display must go on answering at once.
//
// The state file is written at most a few times per its own cost while the
// state keeps changing; the picture only when what it shows changes (the
// screen, brightness, code page, character set or the font sets they use), at
// most once per its own cost, and at once when asked for (SIGUSR1).
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "sim/background_job.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"
#include "sim/snapshot.h"

namespace lumora::sim {

class StatePublisher {
 public:
  StatePublisher(const SimOptions& options, const SimDevice& device, std::string port);

  // Writes the first picture and state file and waits for both; false with a
  // message in err when either cannot be written.
  bool PublishFirst(std::string& err);
  void AskSnapshot() { snapshot_asked_ = true; }
  // Collects finished writes and starts those that are due. With finish set,
  // returns only once both files show the current state.
  void Update(TimePoint now, bool finish);
  // When Update has something to start, if ever.
  std::optional<TimePoint> NextWake() const;
  // Readable when a write in hand has finished (-1 for none).
  std::array<int, 2> DoneFds() const { return {state_job_.DoneFd(), snapshot_job_.DoneFd()}; }

 private:
  bool StateChanged() const;
  TimePoint NextStateTime() const;
  TimePoint NextSnapshotTime() const;
  void UpdateState(TimePoint now, bool finish);
  void StartState();
  void NoteState(const std::string& error);
  void UpdateSnapshot(TimePoint now, bool finish);
  void NoteSnapshot(const std::string& error);
  bool SnapshotCurrent() const;

  const SimOptions& options_;
  const SimDevice& device_;
  std::string port_;
  bool quiet_ = true;  // failures of the first files are the caller's to report

  BackgroundJob state_job_;
  uint64_t written_revision_ = 0;  // what the state file (being) written shows
  uint64_t written_snapshot_changes_ = 0;
  std::string state_error_;
  TimePoint state_started_{};
  TimePoint last_state_{};
  std::chrono::nanoseconds state_cost_{0};

  BackgroundJob snapshot_job_;
  std::optional<SnapshotKey> snapshot_key_;  // what the picture on disk shows
  SnapshotKey drawing_key_;                  // what the picture in hand shows
  uint64_t snapshot_checked_revision_ = 0;
  bool snapshot_due_ = true;  // the screen has moved on from the picture
  bool snapshot_asked_ = false;
  long snapshot_writes_ = 0;
  std::string snapshot_error_;
  uint64_t snapshot_changes_ = 0;  // grows with each finished picture
  TimePoint snapshot_started_{};
  TimePoint last_snapshot_{};
  std::chrono::nanoseconds snapshot_cost_{0};
};

}  // namespace lumora::sim
