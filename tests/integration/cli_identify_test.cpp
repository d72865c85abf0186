// identify: each display shows its own port, on the ports given or on every
// listed port; and --port selectors that name no port are usage errors that
// list the candidates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "cli_fixture.h"
#include "common/bytes.h"
#include "common/hex.h"
#include "temp_dir.h"
#include "tool_paths.h"

namespace lumora::clitest {
namespace {

const std::string kSimLine2 = "lumora-sim";

std::string Padded(std::string line) {
  line.resize(20, ' ');
  return line;
}

// The display shows its own port on line 1 and the simulator on line 2.
void ExpectShowsItsPort(const SimProcess& sim) {
  nlohmann::json last;
  const nlohmann::json screen = {Padded(sim.PortPath()), Padded(kSimLine2)};
  EXPECT_TRUE(sim.WaitForState([&](const nlohmann::json& s) { return s["screen"] == screen; },
                               std::chrono::seconds(10), &last))
      << sim.PortPath() << " shows " << last["screen"].dump();
}

std::string Hex(const std::string& text) { return BytesToHex(Bytes(text.begin(), text.end())); }

TEST(CliIdentify, EachDisplayShowsItsOwnPortAndIsLeftSo) {
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::vector<std::string> args;
  for (int i = 0; i < 3; ++i) {
    sims.push_back(std::make_unique<SimProcess>());
    args.insert(args.end(), {"--port", sims.back()->PortPath()});
  }
  args.push_back("identify");
  const CliResult r = RunCli(args, sims[0]->TempDir());
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  for (const auto& sim : sims) {
    ExpectShowsItsPort(*sim);
    // A clear, then each line at its start: the clear and text commands' frames.
    EXPECT_TRUE(
        sim->WaitReceived("0C"
                          "1F240101" +
                          Hex(sim->PortPath()) + "1F240102" + Hex(kSimLine2)))
        << sim->PortPath();
    EXPECT_NE(
        r.out.find(sim->PortPath() + ": shows \"" + sim->PortPath() + "\" / \"" + kSimLine2 + "\""),
        std::string::npos)
        << r.out;
  }
  EXPECT_NE(r.err.find(kPrefix + "The displays keep showing their ports until they are cleared or "
                                 "restarted.\n"),
            std::string::npos)
      << r.err;
}

// A port that cannot be opened fails alone: the other display shows its
// port and is left so.
TEST(CliIdentify, APortThatFailsLeavesTheOthersIdentified) {
  SimProcess display;
  const std::string missing = display.TempDir() + "/no-such-port";
  const CliResult r =
      RunCli({"--port", display.PortPath(), "--port", missing, "identify"}, display.TempDir());
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  ExpectShowsItsPort(display);
  EXPECT_EQ(PortListing(r.out, missing).rfind("failed", 0), 0u) << r.out;
  EXPECT_NE(r.err.find(kPrefix +
                       "The display keeps showing its port until it is cleared or restarted.\n"),
            std::string::npos)
      << r.err;
}

// Without --port every listed port is identified. The machine's own serial
// ports are hidden from the tool (an empty /sys/class/tty in a mount
// namespace of its own), so that only this test's displays are written to.
TEST(CliIdentify, WithoutPortEveryListedDisplayShowsItsPort) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hide the machine's serial ports";
  SimProcess first;
  SimProcess second;
  const testing::TempDir noPorts;
  const std::string command =
      "mount --bind '" + noPorts.path() + "' /sys/class/tty && exec '" + kCliPath + "' identify";
  const CliResult r =
      RunProgram({"unshare", "-m", "sh", "-c", command}, {"LUMORA_PORT="}, first.TempDir());
  if (r.exitCode != 0 && r.err.find("mount") != std::string::npos) {
    GTEST_SKIP() << "no mount namespace here: " << r.err;
  }
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  ExpectShowsItsPort(first);
  ExpectShowsItsPort(second);
  for (const SimProcess* sim : {&first, &second}) {
    EXPECT_EQ(PortListing(r.out, sim->PortPath()).rfind("ok", 0), 0u) << r.out;
  }
}

TEST(CliIdentify, ASelectorThatNamesNoPortListsTheCandidates) {
  CliOnSim display;
  for (const std::string selector : {"serial:lumora-test-no-such-adapter", "usb:0403:6001",
                                     "/dev/serial/by-id/lumora-test-none"}) {
    const CliResult r = display.RunBare({"--port", selector, "identify"});
    EXPECT_EQ(r.exitCode, 2) << selector << "\n" << Describe(r);
    EXPECT_NE(r.err.find(kPrefix + "--port " + selector + " matches no port; the ports are:\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(kPrefix + "  " + display.sim().PortPath()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("lumora-sim (simulated display)"), std::string::npos) << r.err;
  }
  const CliResult malformed = display.RunBare({"--port", "usb:xyz", "clear"});
  EXPECT_EQ(malformed.exitCode, 2) << Describe(malformed);
  EXPECT_NE(malformed.err.find("--port usb:xyz: the form is usb:VID:PID"), std::string::npos)
      << malformed.err;
  display.ExpectNothingReceived();
}

}  // namespace
}  // namespace lumora::clitest
