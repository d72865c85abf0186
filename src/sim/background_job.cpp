/*
 * Runs one piece of work on a thread and signals its end with a byte in a pipe, so that a poll
 * loop can wait for it beside other descriptors. The owner calls Start, waits on DoneFd and then
 * calls Collect, which joins the thread and so makes room for the next start.
 */
#include "sim/background_job.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace lumora::sim {

BackgroundJob::BackgroundJob() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  done_read_ = fds[0];
  done_write_ = fds[1];
}

BackgroundJob::~BackgroundJob() {
  Collect(true);
  if (done_read_ >= 0) ::close(done_read_);
  if (done_write_ >= 0) ::close(done_write_);
}

void BackgroundJob::Start(Work work) {
  if (Busy() || !Ok()) return;
  result_.clear();
  worker_ = std::thread([this, work = std::move(work)] {
    result_ = work();
    const char byte = 1;
    // The pipe holds at most this one byte: it is drained before the next start.
    [[maybe_unused]] const ssize_t n = ::write(done_write_, &byte, 1);
  });
}

std::optional<std::string> BackgroundJob::Collect(bool wait) {
  if (!Busy()) return std::nullopt;
  pollfd pfd{done_read_, POLLIN, 0};
  if (!wait && ::poll(&pfd, 1, 0) <= 0) return std::nullopt;
  worker_.join();
  char drain[8];
  // The read end does not block, so the loop stops at an empty pipe; a byte left behind would make
  // the next job look finished at once.
  while (::read(done_read_, drain, sizeof drain) > 0) {
  }
  return result_;
}

}  // namespace lumora::sim
