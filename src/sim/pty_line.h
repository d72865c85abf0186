#pragma once
// The simulated serial line: a pseudo-terminal whose slave side is the device
// the tool opens. The simulator reads and writes the master side and keeps a
// descriptor of the slave open for as long as it runs, so the device survives
// the tool's close and the line settings that the tool chose stay readable.
#include <string>

#include "common/bytes.h"

namespace lumora::sim {

// What the tool's end of the line is set to.
struct LineSettings {
  long baud = 0;             // 0 when the speed has no standard number
  bool eight_n_one = false;  // 8 data bits, no parity, 1 stop bit
};

class PtyLine {
 public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Creates the pseudo-terminal in raw mode. False with err on failure.
  bool Open(std::string& err);
  void Close();

  const std::string& SlavePath() const { return slave_path_; }
  int MasterFd() const { return master_fd_; }
  // The settings that both ends of the pseudo-terminal share.
  LineSettings Settings() const;

  // Readable when someone opens or closes the device; then call
  // HandleOpenClose. -1 when the system cannot watch the device.
  int WatchFd() const { return watch_fd_; }
  // Behaves like a serial port that is opened and closed: what was sent while
  // nobody listened is gone when the port is opened again, and the exclusive
  // use a closed port had taken ends with its last close. Opens and closes by
  // a second program while the port is in use change neither.
  // Adds the opens and closes seen to the counts.
  void HandleOpenClose(long& opens, long& closes);

  // Non-blocking: the number of bytes read or written, 0 when nothing can be
  // moved now, -1 with err when the line failed.
  long Read(Bytes& out, std::string& err);
  long Write(const char* data, size_t count, std::string& err);

 private:
  int master_fd_ = -1;
  int slave_fd_ = -1;
  int watch_fd_ = -1;
  long users_ = 0;  // descriptors of the device open outside the simulator
  std::string slave_path_;
};

// Speed in baud of a termios speed constant; 0 for one without a number here.
long SpeedOfTermios(unsigned speed);

}  // namespace lumora::sim
