// When the tool tells how to lower an adapter's latency timer: FTDI adapters
// (vendor 0403) whose driver holds received bytes for more than 2 ms.
#include "serial/latency_timer.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumora {
namespace {

// The bound is strict: 3 ms is worth telling, 2 ms is not. The vendor half of the id decides, so
// 0403 as a product id gives nothing.
TEST(LatencyTimerToLower, FtdiAdaptersAboveTwoMillisecondsOnly) {
  const struct {
    const char* name;
    const char* usbId;
    // Empty when the timer could not be read; then nothing is told, even for an FTDI adapter.
    std::optional<unsigned> timerMs;
    // The timer's present value, not the one to set, or empty when there is nothing to tell.
    std::optional<unsigned> toLower;
  } cases[] = {
      {"FT232R at the driver's default", "0403:6001", 16, 16},
      {"FT231X just above the bound", "0403:6015", 3, 3},
      {"FT232R at the bound", "0403:6001", 2, std::nullopt},
      {"FT232R already lowered", "0403:6001", 1, std::nullopt},
      {"FTDI, timer not read", "0403:6001", std::nullopt, std::nullopt},
      {"Prolific PL2303", "067b:2303", 16, std::nullopt},
      {"Silicon Labs CP210x", "10c4:ea60", 16, std::nullopt},
      {"product id 0403 is not the vendor", "067b:0403", 16, std::nullopt},
      {"no ids (a built-in port)", "", 16, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LatencyTimerToLower(c.usbId, c.timerMs), c.toLower) << c.name;
  }
}

TEST(LatencyTimerNote, NamesTheHoldAndTheStepsInDeviceManager) {
  EXPECT_EQ(LatencyTimerNote(16),
            "Note: the port's FTDI adapter holds received bytes for 16 ms, which slows every "
            "transfer. To lower it: Device Manager, the port's Properties, Port Settings, "
            "Advanced, Latency Timer (msec): 1.");
}

// On Linux opening the port lowers the timer and closing it puts the old value back, so the user
// has no step to take.
TEST(LatencyTimerToLowerOn, LinuxLeavesItToTheOpen) {
  EXPECT_EQ(LatencyTimerToLowerOn("/dev/ttyUSB0"), std::nullopt);
}

}  // namespace
}  // namespace lumora
