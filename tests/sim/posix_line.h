#pragma once
// The tool's end of the line for the simulator's tests, in plain POSIX calls:
// the slave device opened raw at a chosen speed and framing.
#include <chrono>
#include <string>

#include "common/bytes.h"

namespace lumora::simtest {

using std::chrono::milliseconds;

class PosixLine {
 public:
  // Opens path raw at baud, 8-N-1. Fails the current test on error.
  explicit PosixLine(const std::string& path, long baud = 9600);
  ~PosixLine();
  PosixLine(const PosixLine&) = delete;
  PosixLine& operator=(const PosixLine&) = delete;

  int Fd() const { return fd_; }
  void SetSpeed(long baud);
  // Two stop bits: a framing the display does not speak. (A pseudo-terminal
  // keeps 8 data bits and no parity whatever is asked.)
  void SetTwoStopBits();
  void Send(const Bytes& data);
  // Reads until count bytes have come or timeout passes; returns what came.
  Bytes Read(size_t count, milliseconds timeout = milliseconds(3000));
  // Reads whatever comes until the line has been quiet for quiet.
  Bytes ReadQuiet(milliseconds quiet = milliseconds(150));
  // True when the far end has gone (the read fails or hangs up) within timeout.
  bool WaitHangUp(milliseconds timeout);

 private:
  int fd_ = -1;
};

// Bytes from hex text with blanks allowed: H("1B 40").
Bytes H(const std::string& hex);
std::string Hex(const Bytes& data);

}  // namespace lumora::simtest
