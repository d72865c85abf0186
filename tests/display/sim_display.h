#pragma once
// A simulated display and the tool's connection choices pointing at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/serial_context.h"
#include "sim_process.h"

namespace lumora {

class SimDisplay {
 public:
  explicit SimDisplay(std::vector<std::string> args = {}) : sim_(std::move(args)) {
    ctx.SelectedPort = sim_.PortPath();
    ctx.SelectedBaud = 9600;
  }

  // Waits until the display has received exactly hex (upper case) since start.
  nlohmann::json WaitReceived(const std::string& hex) { return ExpectReceived(sim_, hex); }

  SimProcess& sim() { return sim_; }
  SerialContext ctx;

 private:
  SimProcess sim_;
};

}  // namespace lumora
