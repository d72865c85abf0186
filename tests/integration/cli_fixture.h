#pragma once
// A simulated display and lumora-cli pointed at it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sim_process.h"

namespace lumora::clitest {

class CliOnSim {
 public:
  explicit CliOnSim(std::vector<std::string> simArgs = {}) : sim_(std::move(simArgs)) {}

  // lumora-cli --port <the simulator's port> args...
  CliResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--port", sim_.PortPath()};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(all, sim_.TempDir());
  }
  // lumora-cli args... (no port given unless args name one)
  CliResult RunBare(const std::vector<std::string>& args) { return RunCli(args, sim_.TempDir()); }

  // Waits until the display has received exactly hex since start.
  nlohmann::json WaitReceived(const std::string& hex) { return ExpectReceived(sim_, hex); }

  // Proves that nothing reached the display so far: a clear sent now must be
  // the first byte it has received.
  void ExpectNothingReceived() {
    const CliResult clear = Run({"clear"});
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    WaitReceived("0C");
  }

  std::string TempFile(const std::string& name) const { return sim_.TempDir() + "/" + name; }
  SimProcess& sim() { return sim_; }

 private:
  SimProcess sim_;
};

// What every message of lumora-cli starts with.
inline const std::string kPrefix = "lumora-cli: ";

// The commands that bring a display at another speed back to its own, as
// the hints after a failed read, a time-out or a lost port name them.
inline std::string Recovery(const std::string& port) {
  const std::string tool = "lumora-cli --port " + port;
  return "'" + tool + " detect' finds its speed, then '" + tool +
         " --baud SPEED restart' brings it back to its own (or '" + tool +
         " --baud auto restart' does both)\n";
}

// text with every "PORT" replaced by port.
inline std::string WithPort(std::string text, const std::string& port) {
  for (size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT", at)) {
    text.replace(at, 4, port);
    at += port.size();
  }
  return text;
}

// The display's state records a frame of kind.
inline bool HasFrame(const nlohmann::json& state, const std::string& kind) {
  for (const nlohmann::json& frame : state["frames"]) {
    if (frame["kind"] == kind) return true;
  }
  return false;
}

inline std::string Describe(const CliResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout: " + r.out + "\nstderr: " + r.err;
}

}  // namespace lumora::clitest
