// The basic-settings download against the simulated display: initialize,
// date check, then the block on the opening the check left.
#include <gtest/gtest.h>

#include <ostream>

#include "case_names.h"
#include "common/hex.h"
#include "settings/download_basic_set.h"
#include "sim_display.h"

namespace lumora {
namespace {

using nlohmann::json;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

const auto kDate = year{2020} / month{7} / day{16};
const std::string kInitAndDateCheckHex =
    "1B40"
    "1BEF0200"
    "020000070106";

TDisplayInfo DownloadedInfo() {
  TDisplayInfo info;
  info.Baud_Rate = 1;
  info.temp2 = 0x04;
  info.Char_No = 12;
  info.Expand_Char_No = 17;
  info.Comm_No = 255;
  info.wel_mess1 = "  WELCOME           ";
  info.wel_mess2 = std::string(60, '-');
  return info;
}

// A download of DownloadedInfo() on 16 July 2020 to a simulated display.
struct Download : SimDisplay {
  explicit Download(std::vector<std::string> args) : SimDisplay(std::move(args)) {
    result = DownloadBasicSet(ctx, DownloadedInfo(), kDate);
  }
  OpResult result;
};

TEST(BasicSettingsDownload, SendsTheBlockAfterAPassedDateCheck) {
  Download run({});
  ASSERT_TRUE(run.result) << run.result.error;
  EXPECT_EQ(run.result.error, "OK");
  EXPECT_FALSE(run.ctx.DisplayPort);
  const std::string blockHex = BytesToHex(BuildBasicSettingsBlock(DownloadedInfo()));
  run.WaitReceived(kInitAndDateCheckHex + blockHex);
  // The display takes the block as settings once the line has gone quiet.
  EXPECT_TRUE(
      run.sim().WaitForState([&](const json& s) { return s["settings_block_hex"] == blockHex; }));
}

struct FailureCase {
  const char* name;
  std::vector<std::string> simArgs;
  const char* errStr;
};
// Test names carry the case name; print it instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BasicSettingsFailureTest : public ::testing::TestWithParam<FailureCase> {};

// The display gets the initialize command and the date check, never the
// block, and the port is free again.
TEST_P(BasicSettingsFailureTest, NoBlockAfterAFailedDateCheck) {
  Download run(GetParam().simArgs);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.result.error, GetParam().errStr);
  EXPECT_FALSE(run.ctx.DisplayPort);
  const json state = run.WaitReceived(kInitAndDateCheckHex);
  EXPECT_EQ(state["settings_block_hex"], "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BasicSettingsFailureTest,
    ::testing::Values(FailureCase{"WrongDateCheck", {"--wrong-date-check"}, "Check Error"},
                      FailureCase{"NoAnswer", {"--silent"}, "Failed to read data"}),
    CaseName());

TEST(BasicSettingsDownload, PortThatCannotBeOpened) {
  SerialContext ctx;
  ctx.SelectedPort = "/dev/lumora-no-such-port";
  const OpResult sent = DownloadBasicSet(ctx, DownloadedInfo(), kDate);
  EXPECT_FALSE(sent);
  EXPECT_EQ(sent.error, " Error opening serial port!");
  EXPECT_EQ(sent.openFailure.reason, "No such file or directory");
}

}  // namespace
}  // namespace lumora
