// lumora-cli fonts --resume against lumora-sim: a font run killed part way
// goes on from the first set it did not confirm, and a journal of another
// model or port is not used.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "case_names.h"
#include "cli_runner.h"
#include "download/run_journal.h"
#include "sim_process.h"

namespace lumora {
namespace {

using clitest::CliResult;
using nlohmann::json;

// Six large international sets (4800 bytes, 19 blocks each) and their flash
// addresses as the simulator names them.
const std::vector<std::string> kSets = {"USA", "FRANCE", "GERMANY", "UK", "DENMARK_I", "SWEDEN"};
const std::vector<std::string> kAddrs = {"004C9000", "004CB000", "004CD000",
                                         "004CF000", "004D1000", "004D3000"};
const std::vector<int> kRows = {51, 52, 53, 54, 55, 56};

class CliResume : public ::testing::Test {
 protected:
  // The display and the tool both at 115200, so that a display left in the
  // middle of an item by a killed run still answers the next one.
  void StartSim(std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--baud", "115200", "--no-traffic"});
    sim_ = std::make_unique<SimProcess>(args);
    config_ = sim_->TempDir() + "/tool.json";
    std::ofstream(config_) << R"({"watch_pause_ms": 0, "reply_timeout_ms": 3000})";
  }
  std::vector<std::string> Args(const std::vector<std::string>& sets, bool resume) const {
    std::vector<std::string> args = {"--port",   sim_->PortPath(), "--baud", "115200",
                                     "--config", config_,          "fonts",  "--only"};
    args.insert(args.end(), sets.begin(), sets.end());
    if (resume) args.push_back("--resume");
    return args;
  }
  std::string JournalFolder() const { return sim_->TempDir() + "/state/lumora"; }
  std::optional<RunJournal> Journal() const {
    return ReadRunJournal(JournalFolder(), sim_->PortPath(), JournalNow());
  }
  // How often the simulator completed a write to each of kAddrs.
  std::vector<long> Writes() const {
    const json writes = sim_->State().value("item_writes", json::object());
    std::vector<long> counts;
    for (const std::string& addr : kAddrs) counts.push_back(writes.value(addr, 0L));
    return counts;
  }

  std::unique_ptr<SimProcess> sim_;
  std::string config_;
};

TEST_F(CliResume, KilledFontRunResumesAndWritesOnlyTheRest) {
  StartSim({"--line-rate"});
  // Killed in the middle of the third set: two confirmed, the third cut off.
  const CliResult killed =
      clitest::RunCliWhile(Args(kSets, false), sim_->TempDir(), [&](pid_t pid) {
        sim_->WaitForState(
            [](const json& s) {
              return s["item_writes"].size() == 2 && s["download"]["active"] == true &&
                     s["download"]["requests"] >= 3;
            },
            std::chrono::seconds(30));
        ::kill(pid, SIGKILL);
      });
  ASSERT_EQ(killed.exitCode, -1) << killed.out << killed.err;
  // What the display was still sending when the port closed is gone once
  // the simulator has seen the close.
  ASSERT_TRUE(sim_->WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
  ASSERT_EQ(Writes(), (std::vector<long>{1, 1, 0, 0, 0, 0}));
  const std::optional<RunJournal> journal = Journal();
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->confirmed, (std::vector<int>{51, 52}));
  EXPECT_EQ(journal->rows, kRows);
  EXPECT_EQ(journal->model, "HV520-MK");

  const CliResult resumed =
      clitest::RunCli(Args(kSets, true), sim_->TempDir(), std::chrono::seconds(60));
  EXPECT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
  EXPECT_NE(resumed.err.find("resuming: 2 of 6 sets were confirmed"), std::string::npos)
      << resumed.err;
  EXPECT_NE(resumed.err.find("USA [Passed over]:confirmed by an earlier run"), std::string::npos)
      << resumed.err;
  EXPECT_NE(resumed.out.find("Done! [Succeed 4 / Failed 0]"), std::string::npos) << resumed.out;
  ASSERT_TRUE(sim_->WaitForState([](const json& s) { return s["item_writes"].size() == 6; }));
  EXPECT_EQ(Writes(), (std::vector<long>(6, 1))) << "no set written twice";
  EXPECT_FALSE(Journal()) << "a completed run drops its journal";
}

// A state folder that cannot be made costs only the resume: the run goes on
// and says so at its end.
TEST_F(CliResume, JournalThatCannotBeKeptLeavesTheRunAlone) {
  StartSim();
  std::ofstream(sim_->TempDir() + "/state") << "a file where the folder would be";
  const CliResult r =
      clitest::RunCli(Args({kSets[0], kSets[1]}, false), sim_->TempDir(), std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Done! [Succeed 2 / Failed 0]"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("the run's journal could not be kept, so it cannot be resumed: cannot "
                       "create folder " +
                       JournalFolder()),
            std::string::npos)
      << r.err;
}

// A journal that is not this display's or not this port's: every set runs.
struct OtherJournalCase {
  std::string name;
  bool otherPort;
  std::string model;
};

class CliResumeOther : public CliResume, public ::testing::WithParamInterface<OtherJournalCase> {};

TEST_P(CliResumeOther, IsNotUsed) {
  StartSim();
  const std::string port = GetParam().otherPort ? "/dev/ttyOTHER0" : sim_->PortPath();
  const std::vector<std::string> sets(kSets.begin(), kSets.begin() + 3);
  std::string err;
  ASSERT_TRUE(WriteRunJournal(JournalFolder(),
                              {port, GetParam().model, {51, 52}, {51, 52, 53}, JournalNow()}, err))
      << err;
  const CliResult r = clitest::RunCli(Args(sets, true), sim_->TempDir(), std::chrono::seconds(60));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Done! [Succeed 3 / Failed 0]"), std::string::npos) << r.out;
  ASSERT_TRUE(sim_->WaitForState([](const json& s) { return s["item_writes"].size() == 3; }));
  EXPECT_EQ(Writes(), (std::vector<long>{1, 1, 1, 0, 0, 0}));
  EXPECT_FALSE(Journal()) << "the run completed";
  // The other port's journal is that port's business.
  EXPECT_EQ(ReadRunJournal(JournalFolder(), "/dev/ttyOTHER0", JournalNow()).has_value(),
            GetParam().otherPort);
}

INSTANTIATE_TEST_SUITE_P(Journals, CliResumeOther,
                         ::testing::ValuesIn(std::vector<OtherJournalCase>{
                             {"another model", false, "HV310-MK"},
                             {"another port", true, "HV520-MK"},
                         }),
                         CaseName());

}  // namespace
}  // namespace lumora
