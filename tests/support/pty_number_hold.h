#pragma once
// Keeps a simulator's pseudo-terminal number taken after the simulator is
// gone. The system gives a freed number to the next terminal opened, which
// under a parallel run is another test's simulator: a tool that waits for a
// lost port to come back would find that one and talk to it. Held here, the
// number stays taken and the port never opens again until the hold ends.
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace lumora {

class PtyNumberHold {
 public:
  // Opened without a lock: the tool's own open and lock of the port still succeed.
  explicit PtyNumberHold(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~PtyNumberHold() {
    if (fd_ >= 0) ::close(fd_);
  }
  PtyNumberHold(const PtyNumberHold&) = delete;
  PtyNumberHold& operator=(const PtyNumberHold&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace lumora
