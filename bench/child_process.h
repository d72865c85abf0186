#pragma once
// A child program whose first line of output names its pseudo-terminal.
#include <sys/types.h>

#include <string>
#include <vector>

namespace lumora::bench {

class ChildProcess {
 public:
  // Starts program with args; stdout comes back through a pipe.
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // One line of the child's output (without the newline); empty at its end.
  std::string ReadLine();
  // SIGTERM, then the rest of its output, then its exit.
  std::string StopAndReadRest();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace lumora::bench
