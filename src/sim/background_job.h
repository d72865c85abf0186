#pragma once
// One piece of slow work (drawing the screen's picture, writing a large state
// file) on a thread of its own, so that the display's line never stands still
// while it runs: a pause in the line means something to the display (it ends
// a settings block), and the tool waits only so long for an answer.
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace lumora::sim {

class BackgroundJob {
 public:
  // The work returns "" on success, else what went wrong.
  using Work = std::function<std::string()>;

  // Ok() is false only when no pipe can be made.
  BackgroundJob();
  // Waits for the work in hand.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  bool Ok() const { return done_read_ >= 0; }
  bool Busy() const { return worker_.joinable(); }
  // Starts work; only when not Busy().
  void Start(Work work);
  // Readable once the work in hand is done; -1 while nothing runs.
  int DoneFd() const { return Busy() ? done_read_ : -1; }
  // The result of finished work, or nothing while it still runs (or none was
  // started). Waits for it when wait is set.
  std::optional<std::string> Collect(bool wait);

 private:
  int done_read_ = -1;
  int done_write_ = -1;
  std::thread worker_;
  std::string result_;  // written by the worker, read after the join
};

}  // namespace lumora::sim
