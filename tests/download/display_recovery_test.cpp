// A display a run left at the transfer speed brought back to its own, and
// the version read that says where a display stands, against lumora-sim.
#include "download/display_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "common/hex.h"
#include "display/display_commands.h"
#include "serial/port_connection.h"
#include "sim_process.h"
#include "transfer/transfer_frames.h"

namespace lumora {
namespace {

using nlohmann::json;

struct BackCase {
  const char* name;
  int ownBaud;  // the display's stored speed, the one the user chose
};

class BringBack : public testing::TestWithParam<BackCase> {};

// The display is switched to 115200 as a run switches it, and left there.
TEST_P(BringBack, RestartsAtTransferSpeedAndAnswersAtItsOwn) {
  const BackCase& c = GetParam();
  SimProcess sim({"--baud", std::to_string(c.ownBaud), "--firmware-version", "42"});
  SerialContext ctx;
  ctx.SelectedPort = sim.PortPath();
  ctx.SelectedBaud = c.ownBaud;
  const std::string toTransfer = BytesToHex(SpeedSwitchFrame(115200));
  ASSERT_TRUE(SendRawBytes(ctx, SpeedSwitchFrame(115200)));
  ASSERT_TRUE(sim.WaitForState([](const json& s) { return s["baud"] == 115200; }));

  std::vector<std::string> steps;
  const DisplayStanding standing =
      BringDisplayBack(ctx, c.ownBaud, [&](const std::string& line) { steps.push_back(line); });
  EXPECT_TRUE(standing.answered);
  EXPECT_EQ(standing.baud, c.ownBaud);
  EXPECT_EQ(standing.version, 42);
  EXPECT_EQ(ctx.SelectedBaud, c.ownBaud);
  EXPECT_FALSE(ctx.DisplayPort);
  // The switch, the restart (taken at 115200), one version query at the own speed.
  const json state = ExpectReceived(sim, toTransfer + "021DAA55" + "020E");
  EXPECT_EQ(state["restarts"], 1);
  EXPECT_EQ(state["baud"], c.ownBaud);
  EXPECT_EQ(steps,
            (std::vector<std::string>{
                "Restarting the display at 115200 baud: it takes its own speed again",
                "Waiting for the display to answer at " + std::to_string(c.ownBaud) + " baud"}));
  EXPECT_EQ(StandingLine(standing), "The display on " + sim.PortPath() + " answers at " +
                                        std::to_string(c.ownBaud) + " baud, firmware version 42.");
}

const BackCase kBackCases[] = {{"at 9600", 9600}, {"at 38400", 38400}};
INSTANTIATE_TEST_SUITE_P(Speeds, BringBack, testing::ValuesIn(kBackCases), CaseName());

// A display that does not come back: the reads stop at the bound, and the
// line names the command that finds it.
TEST(DisplayStanding, SilentDisplayIsReportedWithTheWayToFindIt) {
  SimProcess sim({"--silent"});
  SerialContext ctx;
  ctx.SelectedPort = sim.PortPath();
  const DisplayStanding standing = BringDisplayBack(ctx, 9600, {});
  EXPECT_FALSE(standing.answered);
  EXPECT_EQ(standing.version, -1);
  EXPECT_TRUE(standing.openError.empty());
  EXPECT_EQ(StandingLine(standing), "The display on " + sim.PortPath() +
                                        " did not answer at 9600 baud; 'lumora-cli --port " +
                                        sim.PortPath() + " detect' finds its speed.");
  // Asked again within the bound, each time at 9600 (the restart at 115200
  // was not taken).
  const std::string taken = sim.State()["rx_hex"].get<std::string>();
  EXPECT_EQ(taken.rfind("020E020E", 0), 0u) << taken;
  for (size_t at = 0; at < taken.size(); at += 4) EXPECT_EQ(taken.substr(at, 4), "020E") << taken;
}

TEST(DisplayStanding, VersionIsReadAtTheSpeedAskedOnly) {
  SimProcess sim({"--baud", "19200"});
  SerialContext ctx;
  ctx.SelectedPort = sim.PortPath();
  EXPECT_FALSE(ReadDisplayStanding(ctx, 9600).answered);
  const DisplayStanding at19200 = ReadDisplayStanding(ctx, 19200);
  EXPECT_TRUE(at19200.answered);
  EXPECT_EQ(at19200.version, 30);
  EXPECT_EQ(ctx.SelectedBaud, 9600);
}

// A port another program holds: nothing goes out, and no wait for an answer.
TEST(DisplayStanding, NothingIsSentWhenThePortDoesNotOpen) {
  SimProcess sim;
  SerialContext holder;
  ASSERT_TRUE(ConnectDisplay(holder, sim.PortPath(), 9600));
  SerialContext ctx;
  ctx.SelectedPort = sim.PortPath();
  std::vector<std::string> steps;
  const DisplayStanding standing =
      BringDisplayBack(ctx, 9600, [&](const std::string& line) { steps.push_back(line); });
  DisconnectDisplay(holder);
  EXPECT_FALSE(standing.answered);
  EXPECT_FALSE(standing.openError.empty());
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_NE(steps[1].find("nothing was sent"), std::string::npos) << steps[1];
  EXPECT_NE(StandingLine(standing).find("was not asked: the port did not open"), std::string::npos)
      << StandingLine(standing);
  // A clear sent now is the first byte the display takes.
  ctx.SelectedBaud = 9600;
  ASSERT_TRUE(ClearDisplay(ctx));
  const json state = ExpectReceived(sim, "0C");
  EXPECT_EQ(state["restarts"], 0);
}

}  // namespace
}  // namespace lumora
