// The serial link against the simulated display: its port is listed, the
// line settings the tool sets are the ones the display sees, and a display
// that vanishes is noticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "common/hex.h"
#include "serial/port_connection.h"
#include "serial/serial_link.h"
#include "sim_process.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;

// The simulator has to be running while the ports are listed, as its port exists only as long as
// it does. Other ports may be in the list, so the test searches for this one.
TEST(SimLink, RunningSimulatorIsListed) {
  SimProcess sim;
  std::vector<std::string> ports;
  std::string err;
  ASSERT_TRUE(ListCommPorts(ports, err)) << err;
  EXPECT_NE(std::find(ports.begin(), ports.end(), sim.PortPath()), ports.end());
}

TEST(SimLink, DisplaySeesBytesOnlyAtItsOwnSpeed) {
  SimProcess sim({"--baud", "9600"});
  SerialContext ctx;
  std::string err;
  const OpResult opened = ConnectDisplay(ctx, sim.PortPath(), 9600);
  ASSERT_TRUE(opened) << opened.error;
  ASSERT_TRUE(SendComm(ctx.DisplayPort, "Lumora", err)) << err;
  // 4C756D6F7261 is "Lumora" in hex. Waiting for it before the speed changes makes sure that all
  // six bytes were taken at 9600.
  ASSERT_TRUE(sim.WaitForState([](const auto& s) { return s["rx_hex"] == "4C756D6F7261"; }));

  SetCommSpeed(ctx.DisplayPort, 19200);
  ASSERT_TRUE(SendComm(ctx.DisplayPort, "XY", err)) << err;
  nlohmann::json last;
  // At 19200 the two bytes count as garbage and are not added to the received ones. The last state
  // seen is kept for the failure message.
  EXPECT_TRUE(sim.WaitForState([](const auto& s) { return s["garbage_bytes"] == 2; }, 5s, &last))
      << last.dump();
  EXPECT_EQ(sim.State()["rx_hex"], "4C756D6F7261");
  DisconnectDisplay(ctx);
  EXPECT_FALSE(ctx.DisplayPort);
}

// The kill may come before or after the thread begins to wait; both end in false, since a wait on
// a dead line fails too. The 5 s limit turns a missed hang-up into a failed check.
TEST(SimLink, VanishedDisplayEndsTheWaitAndFailsTheWrite) {
  SimProcess sim;
  CommHandle port;
  ASSERT_TRUE(OpenCommPort(port, sim.PortPath(), 9600));
  auto wait = std::async(std::launch::async, [&] { return port->WaitReceiveEvent(); });
  sim.Kill();
  ASSERT_EQ(wait.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(wait.get());
  std::string err;
  EXPECT_FALSE(SendComm(port, "x", err));
  EXPECT_EQ(err, "Cannot write to serial port " + sim.PortPath() + ": Input/output error");
}

}  // namespace
}  // namespace lumora
