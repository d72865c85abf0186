// The way back from a display that does not answer at the chosen speed:
// detect and --baud auto find its speed, the hint lines after a failed
// version read name the commands that recover it, a time-out ends with the
// display brought back, and Ctrl-C during a transfer switches the display
// back before the tool exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "cli_fixture.h"
#include "common/hex.h"
#include "display/display_commands.h"
#include "port_that_comes_back.h"
#include "pty_number_hold.h"
#include "transfer/transfer_frames.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

std::string WriteFile(const CliOnSim& display, const std::string& name, const std::string& data) {
  const std::string path = display.TempFile(name);
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

// detect finds the display at each of its speeds; the display takes exactly
// one version query (the others came at the wrong speed and were not taken).
TEST(CliDetect, FindsTheDisplayAtEachSpeed) {
  for (const char* speed : {"9600", "19200", "38400", "57600", "115200"}) {
    SCOPED_TRACE(speed);
    CliOnSim display({"--baud", speed});
    const CliResult result = display.Run({"detect"});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, std::string(speed) + "\n");
    const bool chosen = std::string(speed) == "9600";
    EXPECT_EQ(result.err.empty(), chosen) << result.err;
    if (!chosen) {
      EXPECT_NE(result.err.find("'lumora-cli --port " + display.sim().PortPath() + " --baud " +
                                std::string(speed) + " restart'"),
                std::string::npos)
          << result.err;
    }
    display.WaitReceived("020E");
  }
}

TEST(CliDetect, NoSpeedAnswers) {
  CliOnSim display({"--silent"});
  const CliResult result = display.Run({"detect"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("lumora-cli: The display on " + display.sim().PortPath() +
                                 " answered at none of the speeds 9600, 19200, 38400, 57600 or "
                                 "115200",
                             0),
            0u)
      << result.err;
}

TEST(CliDetect, AutoSpeedFindsTheDisplayThenRunsTheCommand) {
  CliOnSim display({"--baud", "57600"});
  const CliResult result = display.Run({"--baud", "auto", "restart"});
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.err, "lumora-cli: --baud auto: the display on " + display.sim().PortPath() +
                            " answers at 57600 baud\n");
  const json state = display.WaitReceived("020E021DAA55");
  EXPECT_EQ(state["restarts"], 1);

  CliOnSim silent({"--silent"});
  const CliResult none = silent.Run({"--baud", "auto", "clear"});
  EXPECT_EQ(none.exitCode, 1) << Describe(none);
  EXPECT_NE(none.err.find("answered at none of the speeds"), std::string::npos) << none.err;
  silent.WaitReceived("020E");  // the query at 9600; no clear followed
}

TEST(CliRecoveryHints, FailedVersionReadSaysWhatToDo) {
  CliOnSim display({"--baud", "115200"});
  const CliResult result = display.Run({"version"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err,
            "lumora-cli: Read Version Error !\n"
            "lumora-cli: the display did not answer at 9600 baud; it may be at another speed (a "
            "stopped transfer leaves it at 115200): " +
                Recovery(display.sim().PortPath()));
}

// A port that does not open says nothing of speeds: the display was never asked.
TEST(CliRecoveryHints, VersionOnAMissingPortHasNoSpeedHint) {
  CliOnSim display;
  const CliResult result = display.RunBare({"--port", "/dev/lumora-no-such-port", "version"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err.rfind("lumora-cli:  Error opening serial port!\n", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find("did not answer"), std::string::npos) << result.err;
}

// A time-out leaves the display at 115200; the tool restarts it there and
// finds it back at its own speed, the one chosen, without a person's step.
TEST(CliRecovery, TimeOutEndsWithTheDisplayBackAtTheChosenSpeed) {
  CliOnSim display({"--baud", "19200", "--stall-after-blocks", "2"});
  const std::string port = display.sim().PortPath();
  const std::string config = WriteFile(display, "tool.json", R"({"reply_timeout_ms": 1000})");
  const std::string file = WriteFile(display, "f.bin", std::string(2000, 'x'));
  const CliResult result =
      display.Run({"--baud", "19200", "--config", config, "flash", "CP850", file, "--force"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  const std::string said =
      "Time Out!\n" + kPrefix +
      "the display stopped answering and is probably still at the transfer "
      "speed (115200 baud): bringing it back\n" +
      kPrefix + "Restarting the display at 115200 baud: it takes its own speed again\n" + kPrefix +
      "Waiting for the display to answer at 19200 baud\n" + kPrefix + "The display on " + port +
      " answers at 19200 baud, firmware version 30.\n";
  ASSERT_GE(result.err.size(), said.size()) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - said.size()), said);
  // The run's bytes end with the restart (taken at 115200) and one version query.
  json state;
  EXPECT_TRUE(display.sim().WaitForState(
      [](const json& s) { return s["restarts"] == 1 && s["baud"] == 19200; },
      std::chrono::seconds(5), &state))
      << state.dump();
  const std::string taken = state["rx_hex"];
  EXPECT_TRUE(taken.ends_with("021DAA55020E")) << taken;
  EXPECT_EQ(display.Run({"--baud", "19200", "version"}).out, "30\n");
}

// A port lost in the middle of a run that comes back within the wait (here
// a link to the port that points at a display again, as a cable plugged in
// again): the display, still at 115200, is brought back.
TEST(CliRecovery, LostPortThatComesBackEndsWithTheDisplayBack) {
  PortThatComesBack port({"--exit-after-blocks", "3", "--no-traffic"});
  const std::string& link = port.Link();
  SimProcess& back = port.Back();

  const CliResult result = RunCliWhile({"--port", link, "fonts", "--only", "CP850"}, back.TempDir(),
                                       [&](pid_t) { port.ComeBackOnceLost(); });
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_NE(result.err.find("Transfer stopped: the serial port " + link + " was lost ("),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(result.err.ends_with(kPrefix + "The display on " + link +
                                   " answers at 9600 baud, firmware version 30.\n"))
      << result.err;
  const json state = ExpectReceived(back, BytesToHex(SpeedSwitchFrame(115200)) + "021DAA55020E");
  EXPECT_EQ(state["restarts"], 1);
}

// After a firmware write the display starts the new firmware (here 1.5 s
// without an answer); the tool waits for it and says the version it had and
// the one it has now.
TEST(CliFirmware, SaysTheVersionsBeforeAndAfterTheWrite) {
  CliOnSim display({"--firmware-brings", "31", "--firmware-start-ms", "1500"});
  const std::string port = display.sim().PortPath();
  const std::string file = WriteFile(display, "fw.bin", std::string(3000, 'f'));
  const CliResult result = display.Run({"--yes", "flash", "firmware", file});
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  const std::string said =
      kPrefix + "Waiting up to 30 s for the display to start its new firmware\n" + kPrefix +
      "Firmware version before the write: 30, after it: 31\n" + kPrefix + "The display on " + port +
      " answers at 9600 baud, firmware version 31.\n";
  EXPECT_TRUE(result.err.ends_with(said)) << result.err;
  // The version before the run is the first thing the display was asked.
  const std::string taken = display.sim().State()["rx_hex"];
  EXPECT_EQ(taken.rfind("020E", 0), 0u) << taken;
}

struct StopCase {
  int signal;
  const char* speed;
  const char* said;
};

// A signal in the middle of a transfer: the display goes back to the chosen
// speed, the port is closed, the tool says so and exits with 128 + signal.
TEST(CliStop, SignalDuringATransferSwitchesTheDisplayBack) {
  for (const StopCase& c :
       {StopCase{SIGINT, "9600", "Ctrl-C (SIGINT)"}, StopCase{SIGTERM, "19200", "SIGTERM"}}) {
    SCOPED_TRACE(c.said);
    CliOnSim display({"--baud", c.speed});
    const std::string file = WriteFile(display, "f.bin", std::string(102400, 'x'));
    bool midway = false;
    const CliResult result = RunCliWhile(
        {"--port", display.sim().PortPath(), "--baud", c.speed, "flash", "CP850", file},
        display.sim().TempDir(), [&](pid_t pid) {
          midway = display.sim().WaitForState(
              [](const json& s) {
                return s["download"]["active"] == true && s["download"]["received"] > 1024;
              },
              std::chrono::seconds(20));
          kill(pid, c.signal);
        });
    ASSERT_TRUE(midway) << Describe(result);
    EXPECT_EQ(result.exitCode, 128 + c.signal) << Describe(result);
    EXPECT_NE(result.err.find("lumora-cli: stopped by " + std::string(c.said) +
                              ": the display was told to go back to " + c.speed + " baud and " +
                              display.sim().PortPath() + " was closed\n"),
              std::string::npos)
        << result.err;
    json state;
    EXPECT_TRUE(display.sim().WaitForState(
        [&](const json& s) {
          return s["baud"] == std::stoi(c.speed) && s["tty"]["open"] == false &&
                 s["download"]["active"] == false;
        },
        std::chrono::seconds(5), &state))
        << state.dump();
    const CliResult version = display.Run({"--baud", c.speed, "version"});
    EXPECT_EQ(version.out, "30\n") << Describe(version);
  }
}

}  // namespace
}  // namespace lumora::clitest
