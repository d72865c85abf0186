// apply PROFILE --watch as a rollout station runs it: simulated displays
// plugged in (started) and pulled out (killed) while the watch runs, each
// applied once, the ledger's lines, and the table that Ctrl-C ends with.
// The simulators of this program register in a port list of its own
// (SimProcess), which the watch inherits: no other test's display is seen.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "cli_fixture.h"
#include "pty_number_hold.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

const std::string kReady = "Ready for the next display\n";

// A brightness of 60 % only: a unit takes moments.
const char* const kBrightnessProfile = R"({"lumora_profile": 1, "brightness": 60})";

// How many frames of kind the display has taken.
int FramesOf(const json& state, const std::string& kind) {
  int count = 0;
  for (const json& frame : state["frames"]) count += frame["kind"] == kind ? 1 : 0;
  return count;
}

// The display took the profile's brightness (1F 58 03), once (waited for
// generously: a loaded machine takes seconds to apply a unit).
void ExpectAppliedOnce(const SimProcess& display) {
  json state;
  EXPECT_TRUE(display.WaitForState(
      [](const json& s) {
        return FramesOf(s, "brightness") == 1 &&
               s["rx_hex"].get<std::string>().find("1F5803") != std::string::npos;
      },
      std::chrono::seconds(15), &state))
      << display.PortPath() << ": " << state.dump().substr(0, 1500);
}

// The line of the port's unit on stdout ("PORT: ok, ..."), or "".
std::string UnitLineOf(const std::string& out, const std::string& port) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(port + ": ok", 0) == 0 || line.rfind(port + ": failed", 0) == 0) return line;
  }
  return {};
}

// The ledger's lines, each parsed (a line that is no JSON fails the test).
std::vector<json> LedgerUnits(const std::string& path) {
  std::ifstream ledger(path);
  std::vector<json> units;
  for (std::string line; std::getline(ledger, line);) {
    units.push_back(json::parse(line, nullptr, false));
    EXPECT_FALSE(units.back().is_discarded()) << line;
  }
  return units;
}

// A station: the profile and the watch's own folder, and the program's
// output while it runs.
class Station {
 public:
  explicit Station(const std::string& profileText) { WriteTestFile(profile_, profileText); }
  const std::string& Profile() const { return profile_; }
  std::string Ledger() const { return home_.File("units.jsonl"); }

  // Runs the watch with extra arguments; script acts while it runs and
  // the watch gets SIGINT when script returns (also after a failed
  // assertion in it).
  CliResult Run(const std::vector<std::string>& extra,
                const std::function<void(LiveOutput&)>& script, int signal = SIGINT) {
    std::vector<std::string> args = {"apply", profile_, "--watch"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCliWatching(args, home_.path(), [&](pid_t pid, LiveOutput& live) {
      script(live);
      kill(pid, signal);
    });
  }

 private:
  testing::TempDir home_;
  std::string profile_ = home_.File("station.json");
};

// One display plugged in before the watch starts, then two more one after
// another: each is applied once, in the order they came, while the ones
// already done stay plugged in; Ctrl-C then ends the watch with a table of
// the three, and exit 0 as every unit went well.
TEST(CliApplyWatch, EachDisplayIsAppliedOnceInTheOrderItCame) {
  Station station(kBrightnessProfile);
  SimProcess first;
  std::unique_ptr<SimProcess> second;
  std::unique_ptr<SimProcess> third;
  const CliResult result = station.Run({"--ledger", station.Ledger()}, [&](LiveOutput& live) {
    // The display there at the start is a unit too; then the station is ready.
    ASSERT_TRUE(live.WaitForOut(kReady)) << live.Out() << live.Err();
    EXPECT_NE(UnitLineOf(live.Out(), first.PortPath()), "");
    second = std::make_unique<SimProcess>();
    ASSERT_TRUE(live.WaitForOut(kReady, 2)) << live.Out() << live.Err();
    third = std::make_unique<SimProcess>();
    ASSERT_TRUE(live.WaitForOut(kReady, 3)) << live.Out() << live.Err();
  });
  ASSERT_TRUE(second && third) << Describe(result);
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  // The ones plugged in all along were looked at many times meanwhile.
  for (const SimProcess* display : {&first, second.get(), third.get()}) {
    ExpectAppliedOnce(*display);
    EXPECT_EQ(Occurrences(result.out, display->PortPath() + ": ok, "), 1u) << result.out;
  }
  const size_t at1 = result.out.find(UnitLineOf(result.out, first.PortPath()));
  const size_t at2 = result.out.find(UnitLineOf(result.out, second->PortPath()));
  const size_t at3 = result.out.find(UnitLineOf(result.out, third->PortPath()));
  EXPECT_LT(at1, at2);
  EXPECT_LT(at2, at3);
  // The table after Ctrl-C, in the order the units ended.
  const size_t table = result.out.find("port");
  ASSERT_NE(table, std::string::npos) << result.out;
  const std::string rows = result.out.substr(table);
  EXPECT_NE(rows.find("USB serial  result  time"), std::string::npos) << rows;
  // A row starts with its port and a blank: /dev/pts/2 is no row of /dev/pts/21.
  const auto rowOf = [&rows](const SimProcess& display) {
    return rows.find("\n" + display.PortPath() + " ");
  };
  EXPECT_NE(rowOf(first), std::string::npos) << rows;
  EXPECT_LT(rowOf(first), rowOf(*second)) << rows;
  EXPECT_LT(rowOf(*second), rowOf(*third)) << rows;
  EXPECT_NE(PortListing(rows, third->PortPath()).find("ok"), std::string::npos) << rows;
  // One ledger line a unit.
  std::vector<std::string> ports;
  for (const json& unit : LedgerUnits(station.Ledger())) ports.push_back(unit.value("port", ""));
  EXPECT_EQ(ports,
            (std::vector<std::string>{first.PortPath(), second->PortPath(), third->PortPath()}));
}

// --port limits the watch to the ports named: a display on another port is
// left alone.
TEST(CliApplyWatch, WithPortOnlyThatPortIsWatched) {
  Station station(kBrightnessProfile);
  SimProcess named;
  SimProcess other;
  const CliResult result = station.Run({"--port", named.PortPath()}, [&](LiveOutput& live) {
    ASSERT_TRUE(live.WaitForOut(kReady)) << live.Out() << live.Err();
  });
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  ExpectAppliedOnce(named);
  EXPECT_EQ(other.State().value("rx_hex", "?"), "") << Describe(result);
  EXPECT_EQ(UnitLineOf(result.out, other.PortPath()), "") << result.out;
}

// A display pulled out while its unit runs (one that does not answer, so
// that its unit goes on asking its model for seconds) fails, and its record
// says why; a display plugged in meanwhile is applied as usual; the watch
// ends with exit 1.
TEST(CliApplyWatch, ADisplayPulledOutMidApplyIsRecordedAsFailed) {
  Station station(kBrightnessProfile);
  auto pulled = std::make_unique<SimProcess>(std::vector<std::string>{"--silent"});
  const std::string pulledPort = pulled->PortPath();
  // Its number stays taken, so that no display of a test beside this one
  // can come in under its name.
  const PtyNumberHold hold(pulledPort);
  ASSERT_TRUE(hold.Held());
  std::unique_ptr<SimProcess> other;
  const CliResult result = station.Run({"--ledger", station.Ledger()}, [&](LiveOutput& live) {
    ASSERT_TRUE(pulled->WaitForState([](const json& s) { return FramesOf(s, "model_query") > 0; },
                                     std::chrono::seconds(10)));
    other = std::make_unique<SimProcess>();
    ExpectAppliedOnce(*other);
    pulled->Kill();
    // The station is ready again once the pulled display's unit has failed.
    ASSERT_TRUE(live.WaitForOut(kReady)) << live.Out() << live.Err();
  });
  ASSERT_TRUE(other);
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_NE(result.err.find("lumora-cli: " + pulledPort +
                            ": the display was unplugged during the apply; the unit is "
                            "recorded as failed\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(PortListing(result.out, pulledPort).find("failed"), std::string::npos) << result.out;
  EXPECT_NE(PortListing(result.out, other->PortPath()).find("ok"), std::string::npos) << result.out;
  // The unit's own line says so too, as its event and its ledger line do.
  EXPECT_NE(
      UnitLineOf(result.out, pulledPort).find("(the display was unplugged during the apply: "),
      std::string::npos)
      << result.out;
  bool found = false;
  for (const json& unit : LedgerUnits(station.Ledger())) {
    if (unit.value("port", "") != pulledPort) continue;
    found = true;
    EXPECT_EQ(unit.value("result", ""), "failed") << unit.dump();
    EXPECT_EQ(unit.value("error", "").rfind("the display was unplugged during the apply: ", 0), 0u)
        << unit.dump();
  }
  EXPECT_TRUE(found) << "no ledger line for " << pulledPort;
}

// A signal while a unit runs stops it within moments, as it stops a
// transfer: the display is back at its own speed and its port closed; the
// watch ends with the signal's code.
struct WatchStopCase {
  const char* name;
  std::vector<std::string> simArgs;
  const char* profile;
  std::function<bool(const json&)> underWay;  // the unit has got this far
  int signal;
  const char* signalName;
  int exitCode;
};

class StopUnderWay : public ::testing::TestWithParam<WatchStopCase> {};

TEST_P(StopUnderWay, StopsTheUnitAndBringsTheDisplayBack) {
  const WatchStopCase& c = GetParam();
  Station station(c.profile);
  SimProcess display(c.simArgs);
  std::chrono::steady_clock::time_point signalled;
  const CliResult result = station.Run(
      {},
      [&](LiveOutput&) {
        ASSERT_TRUE(display.WaitForState(c.underWay, std::chrono::seconds(20)));
        signalled = std::chrono::steady_clock::now();
      },
      c.signal);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
  EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
  EXPECT_NE(result.err.find(std::string("stopped by ") + c.signalName +
                            ": the units under way were stopped\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(PortListing(result.out, display.PortPath()).find("failed"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find(kReady), std::string::npos) << result.out;
  json state;
  EXPECT_TRUE(display.WaitForState(
      [](const json& s) { return s["baud"] == 9600 && s["tty"]["open"] == false; },
      std::chrono::seconds(5), &state))
      << state.dump().substr(0, 1000);
}

const WatchStopCase kWatchStops[] = {
    // Not at the end of its model queries, seconds later.
    {"Ctrl-C while a silent display is asked its model",
     {"--silent"},
     kBrightnessProfile,
     [](const json& s) { return FramesOf(s, "model_query") > 0; },
     SIGINT,
     "Ctrl-C (SIGINT)",
     130},
    // A set of 102400 bytes at 115200 baud: far from its end.
    {"SIGTERM in the middle of a font set",
     {"--no-traffic"},
     R"({"lumora_profile": 1, "fonts": ["CP866"]})",
     [](const json& s) { return s["download"]["received"].get<int>() > 0; },
     SIGTERM,
     "SIGTERM",
     143},
};

INSTANTIATE_TEST_SUITE_P(Cases, StopUnderWay, ::testing::ValuesIn(kWatchStops), CaseName());

// With nothing plugged in, Ctrl-C ends the wait at once, with exit 0.
TEST(CliApplyWatch, CtrlCWithNothingPluggedInEndsTheWait) {
  Station station(kBrightnessProfile);
  std::chrono::steady_clock::time_point signalled;
  const CliResult result = station.Run({}, [&](LiveOutput& live) {
    ASSERT_TRUE(live.WaitForOut(kReady)) << live.Out() << live.Err();
    signalled = std::chrono::steady_clock::now();
  });
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(3));
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_NE(result.err.find("lumora-cli: no display was applied\n"), std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace lumora::clitest
