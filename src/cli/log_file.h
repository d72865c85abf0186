#pragma once
// --log FILE: what a run told the person, and with --trace every frame, as
// lines that each start with the time ("2027-01-04T18:05:09.042+01:00"),
// what kind of line it is and the port it concerns, so a support person can
// read a run after the fact. The file is opened for appending and every line
// goes out whole with one write, so that the runs of several ports, and of
// several programs sharing one log, never cut into each other's lines.
#include <fstream>
#include <mutex>
#include <string>

#include "common/op_result.h"

namespace lumora {

class LogFile {
 public:
  // Opens (creating it if needed) path for appending; the failure names the
  // file and the system's reason.
  OpResult Open(const std::string& path);
  bool IsOpen() const { return out_.is_open(); }
  // "TIME KIND PORT: text" (no "PORT: " when port is empty), a line each for
  // a text of several lines; empty lines are left out.
  void Write(const std::string& kind, const std::string& port, const std::string& text);

 private:
  std::mutex mutex_;
  std::ofstream out_;
};

}  // namespace lumora
