// The waits before the first block: each ends at its own limit whatever the
// display sends, and a signal ends the run at whatever stage it is (device
// check, model queries, firmware wake, the model query before an item)
// within moments, with the display back at the chosen speed where it had
// been switched and the port closed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <thread>

#include "case_names.h"
#include "cli_fixture.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;
using std::chrono::steady_clock;

// The display was left at the chosen speed with the port closed.
void ExpectBackAndClosed(CliOnSim& display, long baud) {
  json state;
  EXPECT_TRUE(display.sim().WaitForState(
      [baud](const json& s) { return s["baud"] == baud && s["tty"]["open"] == false; },
      std::chrono::seconds(5), &state))
      << state.dump().substr(0, 2000);
}

// A line that sends 00h without end after the switch to 115200: the firmware
// wake used to look at its limit only while nothing was waiting, and hung
// for good at full processor load with growing memory.
TEST(CliWaitLimits, EndlessBytesAfterTheSwitchEndTheFirmwareWakeAtItsLimit) {
  CliOnSim display({"--flood-after-switch", "00", "--no-traffic"});
  const std::string file = display.TempFile("fw.bin");
  WriteTestFile(file, std::string(700, 'f'));
  const auto started = steady_clock::now();
  const CliResult result = display.Run({"--yes", "flash", "firmware", file});
  const auto took = steady_clock::now() - started;
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_NE(result.err.find("lumora-cli: Upgrade Failed: Time out 1!\n"), std::string::npos)
      << result.err;
  // 8640 ms of wake, and the checks and pauses before it; generous for a
  // loaded machine, far below the old hang.
  EXPECT_LT(took, std::chrono::seconds(25));
  ExpectBackAndClosed(display, 9600);
}

// After a firmware write the tool waits for the new firmware to answer; a
// signal ends that wait too, instead of its 30 s bound.
TEST(CliWaitLimits, SignalEndsTheWaitForTheNewFirmware) {
  CliOnSim display({"--firmware-brings", "31", "--firmware-start-ms", "60000"});
  const std::string file = display.TempFile("fw.bin");
  WriteTestFile(file, std::string(700, 'f'));
  bool written = false;
  steady_clock::time_point signalled;
  const CliResult result =
      RunCliWhile({"--port", display.sim().PortPath(), "--yes", "flash", "firmware", file},
                  display.sim().TempDir(), [&](pid_t pid) {
                    written = display.sim().WaitForState(
                        [](const json& s) {
                          for (const auto& item : s["flash"]) {
                            if (item["firmware"] == true) return true;
                          }
                          return false;
                        },
                        std::chrono::seconds(20));
                    // Into the wait: the version is asked every 300 ms once the port is closed.
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    signalled = steady_clock::now();
                    kill(pid, SIGINT);
                  });
  ASSERT_TRUE(written) << Describe(result);
  EXPECT_LT(steady_clock::now() - signalled, std::chrono::seconds(4)) << Describe(result);
}

struct StageCase {
  const char* name;
  std::vector<std::string> simArgs;
  bool firmware;  // flash the firmware (asked with --yes) instead of CP850
  // The stage has begun, by the display's state.
  std::function<bool(const json&)> reached;
  bool switched;  // the display was at 115200 when the signal came
  int signal;
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class CliStopAtEveryStage : public testing::TestWithParam<StageCase> {};

TEST_P(CliStopAtEveryStage, EndsTheRunAtOnceAndLeavesTheDisplayAtItsSpeed) {
  const StageCase& c = GetParam();
  CliOnSim display(c.simArgs);
  const std::string file = display.TempFile("f.bin");
  WriteTestFile(file, std::string(102400, 'x'));
  std::vector<std::string> args = {"--port", display.sim().PortPath()};
  if (c.firmware) args.push_back("--yes");
  for (const std::string& a : {std::string("flash"), std::string(c.firmware ? "firmware" : "CP850"),
                               file, std::string("--force")}) {
    args.push_back(a);
  }
  bool reached = false;
  steady_clock::time_point signalled;
  json state;
  const CliResult result = RunCliWhile(args, display.sim().TempDir(), [&](pid_t pid) {
    reached = display.sim().WaitForState(c.reached, std::chrono::seconds(20), &state);
    signalled = steady_clock::now();
    kill(pid, c.signal);
  });
  const auto took = steady_clock::now() - signalled;
  ASSERT_TRUE(reached) << Describe(result) << "\n" << state.dump().substr(0, 2000);
  EXPECT_EQ(result.exitCode, 128 + c.signal) << Describe(result);
  // The goal is a second; the bound holds on a loaded machine.
  EXPECT_LT(took, std::chrono::seconds(4)) << Describe(result);
  const std::string said = c.signal == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM";
  const std::string port = display.sim().PortPath();
  const std::string expected =
      c.switched ? ": the display was told to go back to 9600 baud and " + port + " was closed\n"
                 : " before the display's speed was changed: " + port + " was closed\n";
  EXPECT_NE(result.err.find("lumora-cli: stopped by " + said + expected), std::string::npos)
      << result.err;
  ExpectBackAndClosed(display, 9600);
  if (!c.switched) {
    EXPECT_FALSE(HasFrame(display.sim().State(), "speed_switch")) << "nothing was switched";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, CliStopAtEveryStage,
                         testing::Values(
                             // The device check's answer comes 2 s late: the signal finds the tool
                             // waiting for it.
                             StageCase{"DeviceCheck",
                                       {"--reply-delay", "2000"},
                                       false,
                                       [](const json& s) { return HasFrame(s, "device_check"); },
                                       false,
                                       SIGINT},
                             // Names without their 00h: each of the 51 queries waits out its limit.
                             StageCase{"ModelQueries",
                                       {"--model-no-nul"},
                                       false,
                                       [](const json& s) { return HasFrame(s, "model_query"); },
                                       false,
                                       SIGTERM},
                             StageCase{"FirmwareWake",
                                       {"--flood-after-switch", "00", "--no-traffic"},
                                       true,
                                       [](const json& s) { return s["mode"] == "upgrade"; },
                                       true,
                                       SIGINT},
                             // At 115200 the model query before the item gets only 00h.
                             StageCase{"ModelQueryBeforeTheItem",
                                       {"--flood-after-switch", "00", "--no-traffic"},
                                       false,
                                       [](const json& s) { return s["baud"] == 115200; },
                                       true,
                                       SIGINT}),
                         CaseName());

}  // namespace
}  // namespace lumora::clitest
