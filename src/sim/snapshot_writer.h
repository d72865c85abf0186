#pragma once
// Draws the pictures of --snapshot on a thread of their own: drawing and
// encoding a picture takes about a tenth of a second, and the display's line
// must not stand still meanwhile (a pause in the line ends a settings block).
#include <optional>
#include <string>
#include <thread>

#include "sim/snapshot.h"

namespace lumora::sim {

class SnapshotWriter {
 public:
  struct Result {
    SnapshotKey key;
    std::string error;  // "" when the picture was written
  };

  // Fails (Ok() false) only when no pipe can be made.
  explicit SnapshotWriter(std::string path);
  // Waits for a picture in hand.
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  bool Ok() const { return done_read_ >= 0; }
  const std::string& Path() const { return path_; }
  bool Busy() const { return worker_.joinable(); }
  // Starts drawing job; only when not Busy().
  void Start(SnapshotJob job);
  // Readable once the picture in hand is done.
  int DoneFd() const { return done_read_; }
  // The finished picture's result, or nothing while it is still being drawn.
  // Waits for it when wait is set.
  std::optional<Result> Collect(bool wait);

 private:
  std::string path_;
  int done_read_ = -1;
  int done_write_ = -1;
  std::thread worker_;
  Result result_;  // written by the worker, read after the join
};

}  // namespace lumora::sim
