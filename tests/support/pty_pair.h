#pragma once
// A pseudo-terminal pair for serial tests: the code under test opens the
// slave device by its path, as it would open a serial port; the test plays
// the far end of the line on the master side.
#include <termios.h>

#include <chrono>
#include <string>

#include "common/bytes.h"

namespace lumora {

class PtyPair {
 public:
  // Opens a pair with the system's default line settings (not raw), so code
  // under test must set the line up itself. The pair keeps a descriptor of
  // the slave open, so the line stays up while the code under test closes
  // and reopens its port. Fails the current test on error.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  int SlaveFd() const { return slave_; }

  // Writes every byte to the master side: they arrive at the slave.
  bool WriteMaster(const Bytes& data);
  // Reads from the master side until count bytes have come or timeout has
  // passed; returns what came.
  Bytes ReadMaster(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits until the slave side has at least count received bytes waiting.
  bool WaitSlaveWaiting(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The slave's line settings as the far end sees them.
  termios LineSettings() const;
  // Closes the master: the slave side sees the line hang up.
  void HangUp();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace lumora
