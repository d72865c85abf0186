// flash and fonts --retries N against lumora-sim: the items that did not
// succeed are run again, paced, after the display is brought back when the
// failure left it at the transfer speed; without --retries a run ends as it
// ever did.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "cli_fixture.h"
#include "port_that_comes_back.h"
#include "pty_number_hold.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

size_t FrameCount(const json& state, const std::string& kind) {
  size_t n = 0;
  for (const json& frame : state["frames"]) n += frame["kind"] == kind;
  return n;
}

// A display whose first item fails (as its simulator options say), and a
// settings file with a watch pause the paced mode shows in.
class RetryRig {
 public:
  static constexpr int kWatchPauseMs = 60;

  explicit RetryRig(std::vector<std::string> simArgs) : display_(std::move(simArgs)) {
    config_ = display_.TempFile("tool.json");
    std::ofstream(config_) << R"({"watch_pause_ms": )" << kWatchPauseMs
                           << R"(, "reply_timeout_ms": 1500})";
  }
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--config", config_});
    return display_.Run(args);
  }
  std::string File(size_t length) {
    const std::string path = display_.TempFile("item.bin");
    std::string data(length, '\0');
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 7 + 1);
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  SimProcess& sim() { return display_.sim(); }

 private:
  CliOnSim display_;
  std::string config_;
};

struct CrcOnceCase {
  const char* name;
  std::vector<std::string> retries;  // the option, if any
  int exitCode;
  size_t itemsStarted;  // start-download commands the display took
  std::string err;      // the whole item log, before the line of where the display stands
};

class CrcFailsOnce : public ::testing::TestWithParam<CrcOnceCase> {};

// An item whose CRC fails once: with retries it is written again and
// succeeds; without, the run ends as ever, its item failed and not sent again.
TEST_P(CrcFailsOnce, TheRetryWritesItAgain) {
  const CrcOnceCase& c = GetParam();
  RetryRig rig({"--wrong-crc", "--faulty-items", "1"});
  std::vector<std::string> args = {"flash", "cp850", rig.File(2560), "--force", "--fast"};
  args.insert(args.end(), c.retries.begin(), c.retries.end());
  const CliResult r = rig.Run(args);
  EXPECT_EQ(r.exitCode, c.exitCode) << Describe(r);
  EXPECT_EQ(r.err, c.err + kPrefix + "The display on " + rig.sim().PortPath() +
                       " answers at 9600 baud, firmware version 30.\n");
  ASSERT_TRUE(rig.sim().WaitForState(
      [&](const json& s) { return s["mode"] == "display" && s["tty"]["open"] == false; }));
  const json state = rig.sim().State();
  EXPECT_EQ(FrameCount(state, "start_download"), c.itemsStarted);
  const bool retried = c.itemsStarted > 1;
  EXPECT_EQ(r.out.find(kPrefix + "total after retries: 1 succeeded, 0 failed; CP850 [Succeed] "
                                 "(2 tries)\n") != std::string::npos,
            retried)
      << r.out;
  if (retried) {
    // The retry ran paced though the run was --fast: its blocks came a
    // watch pause apart (less a share for the display's own delays).
    ASSERT_EQ(state["flash"].size(), 1u);
    EXPECT_GE(state["flash"][0]["block_gap_ms"].get<double>(), RetryRig::kWatchPauseMs * 0.8)
        << state["flash"];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrcFailsOnce,
    ::testing::Values(
        CrcOnceCase{
            "without retries", {}, 1, 1, kPrefix + "FAILED CP850 [Failed]:CRC check error\n"},
        CrcOnceCase{"retries 0",
                    {"--retries", "0"},
                    1,
                    1,
                    kPrefix + "FAILED CP850 [Failed]:CRC check error\n"},
        CrcOnceCase{"retries 2",
                    {"--retries", "2"},
                    0,
                    2,
                    kPrefix + "FAILED CP850 [Failed]:CRC check error\n" + kPrefix +
                        "trying again (retry 1 of 2, paced): CP850\n" + kPrefix +
                        "CP850 [Succeed] (2 tries)\n"}),
    CaseName());

// Of a font run only the set that failed is written again; the one that
// succeeded the first time is not.
TEST(CliRetries, OnlyTheFailedSetsRunAgain) {
  RetryRig rig({"--wrong-crc", "--faulty-items", "1"});
  const CliResult r = rig.Run({"fonts", "--only", "USA", "FRANCE", "--retries", "1", "--fast"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_NE(r.err.find(kPrefix + "trying again (retry 1 of 1, paced): USA\n" + kPrefix +
                       "USA [Succeed] (2 tries)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(kPrefix + "total after retries: 2 succeeded, 0 failed; USA [Succeed] "
                                 "(2 tries)\n"),
            std::string::npos)
      << r.out;
  ASSERT_TRUE(rig.sim().WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
  EXPECT_EQ(FrameCount(rig.sim().State(), "start_download"), 3u);
}

// A fault that stays: every retry fails as well, and the command fails with
// the tries it took.
TEST(CliRetries, AFaultThatStaysFailsAfterEveryTry) {
  RetryRig rig({"--wrong-crc"});
  const CliResult r = rig.Run({"flash", "cp850", rig.File(512), "--force", "--retries", "2"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.err.find(kPrefix + "FAILED CP850 [Failed]:CRC check error (3 tries)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(kPrefix + "total after retries: 0 succeeded, 1 failed; CP850 [Failed] "
                                 "(3 tries)\n"),
            std::string::npos)
      << r.out;
}

// A time-out in the middle of the item leaves the display at 115200: it is
// brought back (the restart at 115200, then the version at its own speed)
// without a person's step, and the retry writes the item.
TEST(CliRetries, ATimeOutIsRetriedOnceTheDisplayIsBack) {
  RetryRig rig({"--stall-after-blocks", "3", "--faulty-items", "1", "--state-bytes"});
  const CliResult r = rig.Run({"flash", "cp850", rig.File(2560), "--force", "--retries", "1"});
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  const size_t timeOut = r.err.find("Time Out!");
  const size_t back = r.err.find(kPrefix + "Waiting for the display to answer at 9600 baud\n");
  const size_t retry = r.err.find(kPrefix + "trying again (retry 1 of 1, paced): CP850\n");
  EXPECT_TRUE(timeOut < back && back < retry && retry != std::string::npos) << r.err;
  ASSERT_TRUE(rig.sim().WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
  const json state = rig.sim().State();
  EXPECT_EQ(state["restarts"], 1) << state["frames"];
  EXPECT_EQ(state["baud"], 9600);
  EXPECT_EQ(FrameCount(state, "start_download"), 2u);
  ASSERT_EQ(state["flash"].size(), 1u);
  EXPECT_EQ(state["flash"][0]["len"], 2560);
}

// A port that does not come back after the run (the display vanished with
// it) ends the retries: nothing is sent, and the command says where things
// stand, once.
TEST(CliRetries, APortThatDoesNotComeBackEndsTheRetries) {
  RetryRig rig({"--exit-after-blocks", "3"});
  const PtyNumberHold hold(rig.sim().PortPath());
  const CliResult r = rig.Run({"flash", "cp850", rig.File(2560), "--force", "--retries", "3"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.err.find("was lost"), std::string::npos) << r.err;
  const std::string port = rig.sim().PortPath();
  const std::string end = kPrefix + port + " did not come back within 10 s; nothing was sent\n" +
                          kPrefix + "not tried again: the display did not come back\n" + kPrefix +
                          "The display on " + port + " was not asked: the port did not open";
  EXPECT_NE(r.err.find(end), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("The display on " + port), r.err.rfind("The display on " + port)) << r.err;
  EXPECT_EQ(r.err.find("trying again"), std::string::npos) << r.err;
}

// The port comes back after it was lost (here: the link the tool was given
// now leads to a display still at 115200): the display is brought back and
// the set written again there.
TEST(CliRetries, ALostPortThatComesBackIsRetried) {
  PortThatComesBack port({"--exit-after-blocks", "3", "--no-traffic"});
  SimProcess& back = port.Back();
  const CliResult r =
      RunCliWhile({"--port", port.Link(), "fonts", "--only", "USA", "--retries", "1"},
                  back.TempDir(), [&](pid_t) { port.ComeBackOnceLost(); });
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_NE(r.err.find(kPrefix + "trying again (retry 1 of 1, paced): USA\n" + kPrefix +
                       "USA [Succeed] (2 tries)\n"),
            std::string::npos)
      << r.err;
  ASSERT_TRUE(back.WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
  const json state = back.State();
  EXPECT_EQ(state["restarts"], 1);
  EXPECT_EQ(FrameCount(state, "start_download"), 1u);
  ASSERT_EQ(state["flash"].size(), 1u);
  EXPECT_EQ(state["flash"][0]["addr"], "004C9000");
}

}  // namespace
}  // namespace lumora::clitest
