// apply PROFILE on several simulated displays at once: what each display
// holds afterwards, a unit that stops at its failed step, the ledger's lines
// read back as JSON and CSV, the firmware question, --dry-run, and a ledger
// or a signal that must not leave a unit unrecorded or half a line.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "common/hex.h"
#include "csv_read.h"
#include "download/font_store.h"
#include "rollout/ledger.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

// A profile of everything but the firmware: an inline settings block, the
// welcome lines as text, the character set and code page, the brightness
// and two font sets.
constexpr const char* kStoreProfile = R"({
  "lumora_profile": 1,
  "model": "HV520-MK",
  "settings": {"Comm_No": 7},
  "welcome": {"line1": "STORE 42", "line2": "WELCOME"},
  "charset": {"interchar": "Germany", "codepage": "CP858"},
  "brightness": 40,
  "fonts": ["USA", "FRANCE"]
})";

const std::vector<std::string> kStoreSteps = {"model",   "fonts",      "charset", "settings",
                                              "restart", "brightness", "version"};

// Simulated displays and the files of one test (in the first one's folder).
class Rig {
 public:
  explicit Rig(const std::vector<std::vector<std::string>>& simArgs) {
    for (const auto& args : simArgs) sims_.push_back(std::make_unique<SimProcess>(args));
  }
  SimProcess& sim(size_t i) { return *sims_.at(i); }
  size_t size() const { return sims_.size(); }
  std::string File(const std::string& name) const { return sims_.front()->TempDir() + "/" + name; }
  std::string Profile(const std::string& text) const {
    const std::string path = File("store.json");
    WriteTestFile(path, text);
    return path;
  }
  // lumora-cli with a --port for each display, then args.
  std::vector<std::string> Args(const std::vector<std::string>& args) const {
    std::vector<std::string> all;
    for (const auto& sim : sims_) all.insert(all.end(), {"--port", sim->PortPath()});
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  CliResult Run(const std::vector<std::string>& args) {
    return RunCli(Args(args), sims_.front()->TempDir(), std::chrono::seconds(90));
  }

 private:
  std::vector<std::unique_ptr<SimProcess>> sims_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ledger's JSON lines by port; every line must be a whole object.
std::map<std::string, json> LedgerByPort(const std::string& path) {
  std::map<std::string, json> units;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(json::accept(line)) << "not a whole line: " << line;
    if (!json::accept(line)) continue;
    const json unit = json::parse(line);
    units[unit["port"].get<std::string>()] = unit;
  }
  return units;
}

std::vector<std::string> StepNames(const json& unit) {
  std::vector<std::string> names;
  for (const json& step : unit["steps"]) names.push_back(step["step"]);
  return names;
}

// The display's state once pred holds (or the last one, with a failure).
json StateWhen(const SimProcess& sim, const std::function<bool(const json&)>& pred) {
  json last;
  EXPECT_TRUE(sim.WaitForState(pred, std::chrono::seconds(5), &last))
      << sim.PortPath() << ": " << last.dump().substr(0, 2000);
  return last;
}

TEST(CliApply, OneProfileOnThreeDisplaysAtOnceGivesEachOfThemAllOfIt) {
  Rig rig({{"--state-bytes", "--no-traffic"},
           {"--state-bytes", "--no-traffic"},
           {"--state-bytes", "--no-traffic"}});
  const std::string ledger = rig.File("units.jsonl");
  const std::string csv = rig.File("units.csv");
  const CliResult r =
      rig.Run({"apply", rig.Profile(kStoreProfile), "--ledger", ledger, "--ledger-csv", csv});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);

  // AA, speed 9600, the character set (Germany) and code page (CP858, new
  // numbering) of the profile, command mode 7, then the welcome lines.
  const std::string block = "AA00000402130753544F5245203432" + BytesToHex(Bytes(12, ' ')) +
                            "57454C434F4D45" + BytesToHex(Bytes(53, ' ')) +
                            BytesToHex(Bytes(40, '\0'));
  const std::string usa = BytesToHex(BuiltInFontImage("USA"));
  const std::string france = BytesToHex(BuiltInFontImage("FRANCE"));
  const std::map<std::string, json> units = LedgerByPort(ledger);
  for (size_t i = 0; i < rig.size(); ++i) {
    const SimProcess& sim = rig.sim(i);
    const json state = StateWhen(sim, [](const json& s) { return s["restarts"] == 1; });
    EXPECT_EQ(state["settings_block_hex"], block) << sim.PortPath();
    EXPECT_EQ(state["interchar"], 2) << sim.PortPath();
    EXPECT_EQ(state["codepage_windows"], 858) << sim.PortPath();
    EXPECT_EQ(state["brightness"], 2)
        << sim.PortPath() << ": 40 % is level 2, kept after the restart";
    EXPECT_EQ(state["screen"], json({"STORE 42            ", "WELCOME             "}));
    ASSERT_EQ(state["flash"].size(), 2u) << sim.PortPath();
    EXPECT_EQ(state["flash"][0]["hex"], usa);
    EXPECT_EQ(state["flash"][1]["hex"], france);

    EXPECT_NE(r.out.find(sim.PortPath() + ": ok, 7 steps, "), std::string::npos) << r.out;
    EXPECT_EQ(PortListing(r.out, sim.PortPath()).substr(0, 4), "ok  ") << r.out;
    ASSERT_EQ(units.count(sim.PortPath()), 1u) << ReadAll(ledger);
    const json& unit = units.at(sim.PortPath());
    EXPECT_EQ(unit["result"], "ok");
    EXPECT_EQ(unit["model"], "HV520-MK");
    EXPECT_EQ(unit["firmware_before"], 30);
    EXPECT_EQ(unit["firmware_after"], 30);
    EXPECT_EQ(StepNames(unit), kStoreSteps);
  }
  EXPECT_EQ(units.size(), rig.size());

  const auto rows = lumora::testing::ReadCsv(ReadAll(csv));
  ASSERT_EQ(rows.size(), rig.size() + 1) << ReadAll(csv);
  EXPECT_EQ(rows[0], lumora::testing::ReadCsv(std::string(kLedgerCsvHeader) + "\n").at(0));
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), rows[0].size());
    EXPECT_EQ(rows[i][7], "ok");
    EXPECT_EQ(units.at(rows[i][1])["time"], rows[i][0]);
  }
}

// Each display stops at its own failed step; the steps after it are not run.
TEST(CliApply, AUnitStopsAtItsFailedStepAndRunsNothingAfterIt) {
  Rig rig({{"--model", "HV620-XX"}, {"--faulty-items", "1", "--wrong-crc", "--no-traffic"}, {}});
  const std::string ledger = rig.File("units.jsonl");
  const std::string unplugged = rig.File("ttyUSB9");  // a port that is not there
  const CliResult r =
      rig.Run({"--port", unplugged, "apply", rig.Profile(kStoreProfile), "--ledger", ledger});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  const std::map<std::string, json> units = LedgerByPort(ledger);
  ASSERT_EQ(units.size(), 4u) << ReadAll(ledger);

  EXPECT_EQ(units.at(unplugged)["error"], "Error opening serial port!");
  EXPECT_NE(r.out.find(unplugged + ": failed at model (Error opening serial port!) after 1 of 7 "
                                   "steps, "),
            std::string::npos)
      << r.out;

  const SimProcess& otherModel = rig.sim(0);
  const json& wrong = units.at(otherModel.PortPath());
  EXPECT_EQ(StepNames(wrong), std::vector<std::string>{"model"});
  EXPECT_EQ(wrong["error"],
            "the display is a HV620-XX, the profile is for HV520-MK; nothing was "
            "written");
  // The model query (02 07 ...) and the version query alone: nothing written.
  const json state0 = otherModel.State();
  EXPECT_EQ(state0["settings_block_hex"], "");
  EXPECT_TRUE(state0["flash"].empty());
  EXPECT_EQ(state0["item_writes"], json::object());
  EXPECT_NE(r.out.find(otherModel.PortPath() + ": failed at model (the display is a HV620-XX"),
            std::string::npos)
      << r.out;

  const SimProcess& faulty = rig.sim(1);
  const json& cut = units.at(faulty.PortPath());
  EXPECT_EQ(StepNames(cut), (std::vector<std::string>{"model", "fonts"}));
  EXPECT_EQ(cut["error"], "1 of 2 items failed");
  EXPECT_EQ(cut["result"], "failed");
  const json state1 = faulty.State();
  EXPECT_EQ(state1["settings_block_hex"], "") << "settings were sent after the failed fonts";
  EXPECT_EQ(state1["restarts"], 0);
  EXPECT_EQ(state1["interchar"], 0);
  // Where it stands, on the unit's line too.
  EXPECT_NE(r.out.find(faulty.PortPath() + ": failed at fonts (1 of 2 items failed) after 2 of 7 "
                                           "steps, "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("; The display on " + faulty.PortPath() + " answers at 9600 baud"),
            std::string::npos)
      << r.out;

  EXPECT_EQ(units.at(rig.sim(2).PortPath())["result"], "ok");
  EXPECT_EQ(PortListing(r.out, faulty.PortPath()).substr(0, 6), "failed") << r.out;
}

// --baud auto finds each display's own speed; a settings block of another
// speed takes effect at once, and the steps after it follow it.
TEST(CliApply, EachDisplayAtItsOwnSpeedAndTheStepsFollowTheSettingsSpeed) {
  Rig rig({{"--no-traffic"}, {"--baud", "38400", "--no-traffic"}});
  const std::string ledger = rig.File("units.jsonl");
  const CliResult r =
      rig.Run({"--baud", "auto", "apply", rig.Profile(R"({"lumora_profile": 1, "brightness": 20,
                                               "settings": {"Baud_Rate": 1}})"),
               "--ledger", ledger});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  const std::map<std::string, json> units = LedgerByPort(ledger);
  for (size_t i = 0; i < rig.size(); ++i) {
    const SimProcess& sim = rig.sim(i);
    const json state = StateWhen(sim, [](const json& s) { return s["restarts"] == 1; });
    EXPECT_EQ(state["baud"], 19200) << sim.PortPath();
    EXPECT_EQ(state["brightness"], 1) << sim.PortPath() << ": 20 %, sent at 19200 baud";
    EXPECT_EQ(StepNames(units.at(sim.PortPath())),
              (std::vector<std::string>{"speed", "model", "settings", "restart", "brightness",
                                        "version"}));
    EXPECT_EQ(units.at(sim.PortPath())["standing"],
              "The display on " + sim.PortPath() + " answers at 19200 baud, firmware version 30.");
  }
}

TEST(CliApply, DryRunPrintsThePlanForEachPortAndSendsNothing) {
  Rig rig({{}, {}});
  const std::string ledger = rig.File("units.jsonl");
  const CliResult r =
      rig.Run({"apply", rig.Profile(kStoreProfile), "--dry-run", "--ledger", ledger});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  for (size_t i = 0; i < rig.size(); ++i) {
    const std::string& port = rig.sim(i).PortPath();
    // The ports' lines may come between each other's.
    for (const char* line :
         {": Plan for each display:\n", ":   1. fonts: USA, FRANCE (2 sets)\n"}) {
      EXPECT_NE(r.out.find(port + line), std::string::npos) << r.out;
    }
    const json state = rig.sim(i).State();
    EXPECT_EQ(state["rx_hex"], "") << port;
    EXPECT_EQ(state["tty"]["opens"], 0) << port;
  }
  EXPECT_NE(r.err.find("--dry-run: nothing was sent"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(ledger)) << "a dry run keeps no ledger";
}

// Refused before any unit is touched: a unit applied and not recorded would
// be missing from the ledger.
TEST(CliApply, ALedgerThatCannotBeAppendedToIsRefusedBeforeAnyUnit) {
  Rig rig(std::vector<std::vector<std::string>>(1));
  const std::string folder = rig.File("no-such-folder");
  const struct {
    const char* option;
    std::string path;
  } cases[] = {{"--ledger", folder + "/units.jsonl"}, {"--ledger-csv", rig.File("")}};
  for (const auto& c : cases) {
    const CliResult r = rig.Run({"apply", rig.Profile(kStoreProfile), c.option, c.path});
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find(kPrefix + "cannot append to " + c.path + ": "), std::string::npos)
        << r.err;
  }
  const json state = rig.sim(0).State();
  EXPECT_EQ(state["rx_hex"], "");
  EXPECT_EQ(state["tty"]["opens"], 0);
}

// The question comes once for all displays, before any of them is touched;
// the firmware goes only to the display that runs another version.
TEST(CliApply, FirmwareIsAskedOnceAndWrittenOnlyWhereTheVersionDiffers) {
  Rig rig({{"--firmware-version", "29", "--firmware-brings", "31", "--no-traffic"},
           {"--firmware-version", "31", "--no-traffic"}});
  WriteTestFile(rig.File("vfd-31.bin"), std::string(3000, '\x5A'));
  const std::string profile = rig.Profile(R"({"lumora_profile": 1, "brightness": 20,
      "firmware": {"file": "vfd-31.bin", "version": 31}})");
  const std::string ledger = rig.File("units.jsonl");

  const CliResult no = rig.Run({"apply", profile, "--ledger", ledger});
  EXPECT_EQ(no.exitCode, 1) << Describe(no);
  EXPECT_NE(no.err.find("lumora-cli: Nothing was sent.\n"), std::string::npos) << no.err;
  for (size_t i = 0; i < rig.size(); ++i) EXPECT_EQ(rig.sim(i).State()["tty"]["opens"], 0);
  EXPECT_EQ(ReadAll(ledger), "");

  const CliResult yes = rig.Run({"--yes", "apply", profile, "--ledger", ledger});
  ASSERT_EQ(yes.exitCode, 0) << Describe(yes);
  const std::map<std::string, json> units = LedgerByPort(ledger);
  const json& updated = units.at(rig.sim(0).PortPath());
  EXPECT_EQ(StepNames(updated),
            (std::vector<std::string>{"model", "firmware", "restart", "brightness", "version"}));
  EXPECT_EQ(updated["firmware_before"], 29);
  EXPECT_EQ(updated["firmware_after"], 31);
  const json& current = units.at(rig.sim(1).PortPath());
  EXPECT_EQ(StepNames(current), (std::vector<std::string>{"model", "brightness", "version"}));
  EXPECT_EQ(rig.sim(1).State()["flash"], json::array());
  for (size_t i = 0; i < rig.size(); ++i) {
    StateWhen(rig.sim(i), [](const json& s) { return s["brightness"] == 1; });  // 20 %
  }
}

// A signal stops the unit under way, which is recorded as failed; the unit
// done before it keeps its line, and every line is whole.
TEST(CliApply, ASignalMidApplyRecordsTheUnitAsFailedAndLeavesWholeLines) {
  Rig rig({{"--no-traffic"}, {"--stall-after-blocks", "2", "--no-traffic"}});
  const std::string ledger = rig.File("units.jsonl");
  const std::string profile = rig.Profile(kStoreProfile);
  // The stalled fonts wait for the signal, not for the reply timer, however
  // slow the good unit is under load.
  const std::string config = rig.File("lumora.json");
  WriteTestFile(config, R"({"reply_timeout_ms": 120000})");
  const auto stopOnceOneUnitIsIn = [&](pid_t pid) {
    // The good unit's line is in; the other one waits on its stalled fonts.
    for (int i = 0; i < 1200 && ReadAll(ledger).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
  };
  const CliResult r =
      RunCliWhile(rig.Args({"--config", config, "apply", profile, "--ledger", ledger}),
                  rig.sim(0).TempDir(), stopOnceOneUnitIsIn, std::chrono::seconds(120));
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << Describe(r);
  const std::string text = ReadAll(ledger);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::map<std::string, json> units = LedgerByPort(ledger);
  ASSERT_EQ(units.size(), 2u) << text;
  EXPECT_EQ(units.at(rig.sim(0).PortPath())["result"], "ok");
  const json& stopped = units.at(rig.sim(1).PortPath());
  EXPECT_EQ(stopped["result"], "failed");
  EXPECT_EQ(StepNames(stopped), (std::vector<std::string>{"model", "fonts"}));
  EXPECT_EQ(stopped["error"].get<std::string>().rfind("stopped by SIGTERM", 0), 0u) << stopped;
}

}  // namespace
}  // namespace lumora::clitest
