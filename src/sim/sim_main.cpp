// lumora-sim: a simulated customer display behind a pseudo-terminal. Prints
// the device path the tool opens as the first line of its output and runs
// until SIGTERM or SIGINT; SIGUSR1 asks for a new picture of the screen
// (--snapshot).
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "common/tool_settings.h"
#include "common/virtual_ports.h"
#include "sim/pty_line.h"
#include "sim/sim_device.h"
#include "sim/sim_options.h"
#include "sim/sim_runner.h"

namespace {

using namespace lumora;
using namespace lumora::sim;

// The write end of the pipe each caught signal is passed on to.
int g_signalPipe[NSIG];

void OnSignal(int signal) {
  const char byte = 1;
  // Nothing to do when the pipe is full: the same request is already pending.
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[signal], &byte, 1);
}

// A pipe that becomes readable when one of signals arrives; -1 on failure.
int SignalPipe(std::initializer_list<int> signals) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : signals) {
    g_signalPipe[signal] = fds[1];
    ::sigaction(signal, &action, nullptr);
  }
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
  std::signal(SIGPIPE, SIG_IGN);
  // Paced output wakes the loop every byte group; the default 50 us timer
  // slack would add to each of them.
  if (options.line_rate) ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  const int stopFd = SignalPipe({SIGTERM, SIGINT});
  const int snapshotFd = SignalPipe({SIGUSR1});
  if (stopFd < 0 || snapshotFd < 0) {
    std::perror("lumora-sim: cannot create the signal pipes");
    return 1;
  }
  PtyLine line;
  std::string err;
  if (!line.Open(err)) {
    std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
    return 1;
  }
  SimDevice device(options, keys);
  SimRunner runner(options, device, line);
  // The state file and the picture exist before anyone learns the port's name.
  if (!runner.PublishFirst(err)) {
    std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
    return 1;
  }
  if (!RegisterVirtualPort(line.SlavePath(), err)) {
    std::fprintf(stderr, "lumora-sim: the port list will not show %s: %s\n",
                 line.SlavePath().c_str(), err.c_str());
  }
  std::printf("%s\n", line.SlavePath().c_str());
  std::fflush(stdout);
  const int code = runner.Run(stopFd, snapshotFd);
  UnregisterVirtualPort();
  line.Close();
  return code;
}
