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

inline std::string Describe(const CliResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout: " + r.out + "\nstderr: " + r.err;
}

}  // namespace lumora::clitest
