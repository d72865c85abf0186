/*
 * Passes bytes both ways between a new pseudo-terminal, whose name it prints first, and the
 * simulator's port until SIGTERM, then prints one line of figures. ItemTiming watches the same
 * bytes: the tool's start frame opens the span, each block request and the tool's next bytes give
 * a turnaround, and the first other reply closes it.
 */
#include "wire_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/bytes.h"
#include "transfer/reply_reassembly.h"
#include "transfer/transfer_frames.h"

namespace lumora::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The handler only sets this flag; the loop prints the figures after it ends.
volatile sig_atomic_t stopRequested = 0;
void OnTerm(int) { stopRequested = 1; }

void WriteAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n > 0) {
      data += n;
      count -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // Both descriptors are non-blocking, so a full buffer waits here up to 10 ms and the same
      // bytes are tried again.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 10);
    } else if (n < 0 && errno != EINTR) {
      return;  // the tool's side is closed: what it would have read is lost
    }
  }
}

// Gives the simulator's end the speed and framing the tool set on its end.
void MirrorLineSettings(int toolMaster, int simFd, termios& applied) {
  termios t{};
  if (::tcgetattr(toolMaster, &t) != 0) return;
  // applied holds the settings last passed on, so the simulator's port is set again only after a
  // change.
  if (cfgetospeed(&t) == cfgetospeed(&applied) && t.c_cflag == applied.c_cflag) return;
  termios s{};
  if (::tcgetattr(simFd, &s) != 0) return;
  s.c_cflag = t.c_cflag;
  cfsetispeed(&s, cfgetispeed(&t));
  cfsetospeed(&s, cfgetospeed(&t));
  ::tcsetattr(simFd, TCSANOW, &s);
  applied = t;
}

struct ItemTiming {
  Bytes toolSide;  // recent bytes from the tool, to spot the start command
  Bytes displaySide;
  bool streaming = false;
  bool done = false;
  Clock::time_point start, end;
  long long bytes = 0;
  bool requestPending = false;
  Clock::time_point requestAt;
  std::vector<long long> turnaroundUs;

  void FromTool(const char* data, size_t n, Clock::time_point now) {
    if (done) return;
    if (streaming) {
      bytes += static_cast<long long>(n);
      // An answer may arrive in several reads; only the first one ends the turnaround.
      if (requestPending) {
        turnaroundUs.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(now - requestAt).count());
        requestPending = false;
      }
      return;
    }
    toolSide.append(data, n);
    // Searched in the collected tail because a read may end inside the frame. The read that
    // completes it starts the clock, but its bytes are not counted.
    if (toolSide.find(StartDownloadFrame()) != Bytes::npos) {
      streaming = true;
      start = now;
    }
    if (toolSide.size() > 64) toolSide.erase(0, toolSide.size() - 64);
  }

  void FromDisplay(const char* data, size_t n, Clock::time_point now) {
    if (!streaming || done) return;
    bytes += static_cast<long long>(n);
    displaySide.append(data, n);
    // One read can bring several replies or a part of one; an unfinished frame waits in
    // displaySide for more bytes.
    while (auto frame = CutReplyFrame(displaySide)) {
      if ((*frame)[4] == kActBlock) {
        requestPending = true;
        requestAt = now;
      } else {
        done = true;
        end = now;
        return;
      }
    }
  }

  void Print() const {
    std::vector<long long> sorted = turnaroundUs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
      // The index is rounded down: of 200 values, 0.99 takes index 197 (0.99 * 199 = 197.01).
      return sorted.empty() ? 0LL : sorted[static_cast<size_t>(q * (sorted.size() - 1))];
    };
    long long sum = 0;
    for (long long v : sorted) sum += v;
    // Zero means the item never ended, which RunOnce takes as a failed run.
    const long long itemUs =
        done ? std::chrono::duration_cast<std::chrono::microseconds>(end - start).count() : 0;
    std::printf("%lld %lld %zu %lld %lld %lld %lld\n", itemUs, bytes, sorted.size(),
                sorted.empty() ? 0LL : sum / static_cast<long long>(sorted.size()), at(0.5),
                at(0.99), sorted.empty() ? 0LL : sorted.back());
    std::fflush(stdout);
  }
};

}  // namespace

int RunWireRelay(const std::string& simPort) {
  struct sigaction sa {};
  sa.sa_handler = OnTerm;
  ::sigaction(SIGTERM, &sa, nullptr);

  int toolMaster = -1;
  int toolSlave = -1;
  char name[256] = {};
  if (::openpty(&toolMaster, &toolSlave, name, nullptr, nullptr) != 0) return 1;
  termios raw{};
  ::tcgetattr(toolSlave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(toolSlave, TCSANOW, &raw);
  // The tool opens the device itself; holding it here would keep its
  // exclusive use from ending when the tool closes it.
  ::close(toolSlave);
  ::fcntl(toolMaster, F_SETFL, O_NONBLOCK);

  const int simFd = ::open(simPort.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (simFd < 0) return 1;
  termios simRaw{};
  ::tcgetattr(simFd, &simRaw);
  ::cfmakeraw(&simRaw);
  ::tcsetattr(simFd, TCSANOW, &simRaw);
  termios applied{};

  // The parent waits for this line before it opens the port, so both ends are ready by now. On a
  // pipe stdout is buffered, hence the flush.
  std::printf("%s\n", name);
  std::fflush(stdout);

  ItemTiming timing;
  char buffer[4096];
  while (!stopRequested) {
    pollfd fds[2] = {{toolMaster, POLLIN, 0}, {simFd, POLLIN, 0}};
    // SIGTERM interrupts the wait with an error, and continue leads back to the stop test.
    if (::poll(fds, 2, -1) < 0) continue;
    // Taken before the bytes are passed on, so the relay's own writing does not count as the
    // tool's turnaround.
    const Clock::time_point now = Clock::now();
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(toolMaster, buffer, sizeof buffer);
      if (n > 0) {
        // Comes before the write, so that the bytes go out at the speed the tool chose for them.
        MirrorLineSettings(toolMaster, simFd, applied);
        WriteAll(simFd, buffer, static_cast<size_t>(n));
        timing.FromTool(buffer, static_cast<size_t>(n), now);
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // The tool has its device closed: only the display's side is watched.
      pollfd p{simFd, POLLIN, 0};
      ::poll(&p, 1, 1);
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(simFd, buffer, sizeof buffer);
      if (n > 0) {
        WriteAll(toolMaster, buffer, static_cast<size_t>(n));
        // The clock is read after the write: a turnaround starts once the tool can have the whole
        // request.
        timing.FromDisplay(buffer, static_cast<size_t>(n), Clock::now());
      }
    }
  }
  timing.Print();
  return 0;
}

}  // namespace lumora::bench
