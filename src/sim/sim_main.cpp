// lumora-sim: a simulated customer display behind a pseudo-terminal. Prints
// the device path the tool opens as the first line of its output and runs
// until SIGTERM or SIGINT.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "common/file_io.h"
#include "common/tool_settings.h"
#include "common/virtual_ports.h"
#include "sim/pty_line.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"
#include "sim/sim_runner.h"
#include "sim/state_json.h"

namespace {

using namespace lumora;
using namespace lumora::sim;

int g_stopWrite = -1;

void OnStopSignal(int) {
  const char byte = 1;
  // Nothing to do when the pipe is full: a stop is already pending.
  [[maybe_unused]] const ssize_t n = ::write(g_stopWrite, &byte, 1);
}

// A pipe that becomes readable when SIGTERM or SIGINT arrives.
int StopPipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  g_stopWrite = fds[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return fds[0];
}

bool LoadKeys(const SimOptions& options, ToolSettings& keys) {
  keys = DefaultToolSettings();
  const std::string path =
      options.config_path.empty() ? DefaultToolSettingsPath() : options.config_path;
  std::string err;
  if (LoadToolSettings(path, keys, err)) return true;
  std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string message;
  bool help = false;
  if (!ParseSimOptions(argc, argv, options, message, help)) {
    std::fprintf(help ? stdout : stderr, "%s\n", message.c_str());
    return help ? 0 : 2;
  }
  ToolSettings keys;
  if (!LoadKeys(options, keys)) return 2;
  const int stopFd = StopPipe();
  if (stopFd < 0) {
    std::perror("lumora-sim: cannot create the stop pipe");
    return 1;
  }
  PtyLine line;
  std::string err;
  if (!line.Open(err)) {
    std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
    return 1;
  }
  SimDevice device(options, keys);
  // The state file exists before anyone learns the port's name.
  if (!options.state_path.empty() &&
      !WriteFileAtomic(options.state_path,
                       StateToJson(device.State(), {line.SlavePath(), options.state_bytes}), err)) {
    std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
    return 1;
  }
  if (!RegisterVirtualPort(line.SlavePath(), err)) {
    std::fprintf(stderr, "lumora-sim: the port list will not show %s: %s\n",
                 line.SlavePath().c_str(), err.c_str());
  }
  std::printf("%s\n", line.SlavePath().c_str());
  std::fflush(stdout);
  SimRunner runner(options, device, line);
  const int code = runner.Run(stopFd);
  UnregisterVirtualPort();
  line.Close();
  return code;
}
