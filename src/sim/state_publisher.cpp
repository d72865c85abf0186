#include "sim/state_publisher.h"

#include <algorithm>
#include <cstdio>

#include "common/file_io.h"
#include "sim/state_json.h"

namespace lumora::sim {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr milliseconds kMinInterval{20};

}  // namespace

StatePublisher::StatePublisher(const SimOptions& options, const SimDevice& device, std::string port)
    : options_(options), device_(device), port_(std::move(port)) {}

bool StatePublisher::PublishFirst(std::string& err) {
  if (!state_job_.Ok() || !snapshot_job_.Ok()) {
    err = "cannot create the pipes of the writing threads";
    return false;
  }
  Update(Clock::now(), true);
  err = !snapshot_error_.empty() ? snapshot_error_ : state_error_;
  quiet_ = false;
  return err.empty();
}

void StatePublisher::Update(TimePoint now, bool finish) {
  // The picture first, so that the state file written next tells of it.
  UpdateSnapshot(now, finish);
  UpdateState(now, finish);
}

std::optional<TimePoint> StatePublisher::NextWake() const {
  std::optional<TimePoint> wake;
  auto consider = [&wake](TimePoint t) { wake = wake ? std::min(*wake, t) : t; };
  if (!options_.state_path.empty() && !state_job_.Busy() && StateChanged()) {
    consider(NextStateTime());
  }
  if (!options_.snapshot_path.empty() && !snapshot_job_.Busy() &&
      (snapshot_due_ || snapshot_asked_)) {
    consider(snapshot_asked_ ? last_snapshot_ : NextSnapshotTime());
  }
  return wake;
}

// ---- The state file --------------------------------------------------------------

bool StatePublisher::StateChanged() const {
  return device_.Revision() != written_revision_ || snapshot_changes_ != written_snapshot_changes_;
}

// A long transfer changes the state with every block: write at most a few
// times per write's own cost.
TimePoint StatePublisher::NextStateTime() const {
  return last_state_ + std::max<nanoseconds>(kMinInterval, state_cost_ * 3);
}

void StatePublisher::UpdateState(TimePoint now, bool finish) {
  if (options_.state_path.empty()) return;
  if (const auto error = state_job_.Collect(finish)) NoteState(*error);
  if (state_job_.Busy() || !StateChanged()) return;
  if (!finish && now < NextStateTime()) return;
  StartState();
  if (!finish) return;
  if (const auto error = state_job_.Collect(true)) NoteState(*error);
}

void StatePublisher::StartState() {
  StateExtras extras;
  extras.port = port_;
  extras.flash_bytes = options_.state_bytes;
  extras.snapshot = options_.snapshot_path;
  extras.snapshot_writes = snapshot_writes_;
  extras.snapshot_current = SnapshotCurrent();
  extras.snapshot_error = snapshot_error_;
  written_revision_ = device_.Revision();
  written_snapshot_changes_ = snapshot_changes_;
  state_started_ = Clock::now();
  // A copy: the display goes on changing while the file is written.
  state_job_.Start([path = options_.state_path, state = device_.State(), extras] {
    std::string err;
    return WriteFileAtomic(path, StateToJson(state, extras), err) ? std::string() : err;
  });
}

void StatePublisher::NoteState(const std::string& error) {
  if (!error.empty() && !quiet_) std::fprintf(stderr, "lumora-sim: %s\n", error.c_str());
  state_error_ = error;
  last_state_ = Clock::now();
  state_cost_ = last_state_ - state_started_;
}

// ---- The picture -------------------------------------------------------------------

bool StatePublisher::SnapshotCurrent() const {
  return !options_.snapshot_path.empty() && !snapshot_job_.Busy() && !snapshot_due_ &&
         snapshot_checked_revision_ == device_.Revision() && snapshot_error_.empty();
}

// While the screen keeps changing, the pictures take at most half of a core.
TimePoint StatePublisher::NextSnapshotTime() const {
  return last_snapshot_ + std::max<nanoseconds>(kMinInterval, snapshot_cost_);
}

void StatePublisher::UpdateSnapshot(TimePoint now, bool finish) {
  if (options_.snapshot_path.empty()) return;
  bool recheck = device_.Revision() != snapshot_checked_revision_;
  if (const auto error = snapshot_job_.Collect(finish)) {
    NoteSnapshot(*error);
    recheck = true;
  }
  if (recheck) {
    // Most changes (bytes on the line, transfer progress) leave the picture as it is.
    snapshot_checked_revision_ = device_.Revision();
    snapshot_due_ = !snapshot_key_ || SnapshotKeyOf(device_.State()) != *snapshot_key_;
  }
  if (snapshot_job_.Busy() || !(snapshot_due_ || snapshot_asked_)) return;
  if (!finish && !snapshot_asked_ && now < NextSnapshotTime()) return;
  snapshot_asked_ = false;
  SnapshotJob job = SnapshotJobOf(device_.State());
  drawing_key_ = job.key;
  snapshot_started_ = Clock::now();
  snapshot_job_.Start([path = options_.snapshot_path, job = std::move(job)] {
    std::string err;
    return DrawSnapshot(path, job, err) ? std::string() : err;
  });
  if (!finish) return;
  if (const auto error = snapshot_job_.Collect(true)) NoteSnapshot(*error);
  snapshot_due_ = SnapshotKeyOf(device_.State()) != *snapshot_key_;
}

void StatePublisher::NoteSnapshot(const std::string& error) {
  if (error.empty()) {
    ++snapshot_writes_;
  } else if (error != snapshot_error_ && !quiet_) {
    std::fprintf(stderr, "lumora-sim: %s\n", error.c_str());
  }
  // A picture that failed is not drawn again until the screen changes or one
  // is asked for.
  snapshot_error_ = error;
  snapshot_key_ = drawing_key_;
  ++snapshot_changes_;
  last_snapshot_ = Clock::now();
  snapshot_cost_ = last_snapshot_ - snapshot_started_;
}

}  // namespace lumora::sim
