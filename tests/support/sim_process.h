#pragma once
// A running lumora-sim for tests: a simulated display behind a
// pseudo-terminal, with its state file in a temporary folder of its own.
//
//   SimProcess sim({"--wrong-crc"});
//   OpenTheTool(sim.PortPath());
//   ASSERT_TRUE(sim.WaitForState([](const nlohmann::json& s) { return s["restarts"] == 1; }));
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumora {

class SimProcess {
 public:
  // Starts lumora-sim (kSimPath) with --state <temp>/state.json and args, and waits
  // (at most startTimeout) for the port path on its first output line.
  // Throws std::runtime_error when the simulator does not start. The
  // simulator ends with the thread that started it (create it on a thread
  // that outlives it).
  explicit SimProcess(std::vector<std::string> args = {},
                      std::chrono::milliseconds startTimeout = std::chrono::seconds(10));
  // Stops the simulator (SIGTERM, then SIGKILL if it lingers) and removes the
  // temporary folder.
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The device the tool opens.
  const std::string& PortPath() const { return portPath_; }
  const std::string& StatePath() const { return statePath_; }
  // A folder that lives as long as this object, for the test's own files.
  const std::string& TempDir() const { return tempDir_; }
  pid_t Pid() const { return pid_; }

  // The current state file; an empty object when it cannot be read.
  nlohmann::json State() const;
  // Polls the state until pred holds; false (and the last state in *last, if
  // given) when timeout passes first.
  bool WaitForState(const std::function<bool(const nlohmann::json&)>& pred,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5),
                    nlohmann::json* last = nullptr) const;

  // Waits until the simulator has received exactly hex (upper case, no
  // blanks) since it started; false when timeout passes first. The last
  // state read goes to *last.
  bool WaitReceived(const std::string& hex, nlohmann::json* last = nullptr,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // SIGTERM and wait; returns the exit status as waitpid gives it.
  int Stop();
  // SIGKILL at once, as when the device vanishes: the pseudo-terminal goes
  // away without the simulator's clean exit.
  void Kill();
  // True while the process has not ended.
  bool Running();
  // Waits up to timeout for the process to end by itself; its status or -1.
  int WaitExit(std::chrono::milliseconds timeout);

 private:
  void Reap(int options);

  pid_t pid_ = -1;
  int status_ = -1;
  std::string tempDir_;
  std::string statePath_;
  std::string portPath_;
};

// WaitReceived as a GoogleTest expectation that shows what came instead;
// returns the last state read.
nlohmann::json ExpectReceived(const SimProcess& sim, const std::string& hex);

}  // namespace lumora
