// A whole "Font Download" (lumora-cli fonts) into lumora-sim: every built-in
// font image ends up in the display's flash at its catalogue address, and the
// display then draws its screen with the sets from its flash.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "cli_runner.h"
#include "common/crc16.h"
#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "fonts/font_images.h"
#include "sim_process.h"

namespace lumora {
namespace {

using nlohmann::json;
using std::chrono::seconds;

struct FlashEntry {
  size_t len;
  std::string crc;
};

std::map<std::string, FlashEntry> FlashByAddress(const json& state) {
  std::map<std::string, FlashEntry> flash;
  for (const json& item : state["flash"]) flash[item["addr"]] = {item["len"], item["crc"]};
  return flash;
}

// The whole run's bytes go over the line: the simulators keep no record of them
// (--no-traffic), which would only make their state files heavy.
TEST(FontRun, WritesEveryBuiltInSetToItsAddressAndTheScreenUsesThem) {
  SimProcess sim({"--no-traffic"});
  const std::string config = sim.TempDir() + "/tool.json";
  // No pause between the receive watch's rounds: the run takes its least time.
  std::ofstream(config) << R"({"watch_pause_ms": 0})";
  auto cli = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", sim.PortPath(), "--config", config});
    return clitest::RunCli(args, sim.TempDir(), seconds(400));
  };

  const clitest::CliResult run = cli({"fonts"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Done! [Succeed 74 / Failed 0]\n"), std::string::npos) << run.out;
  std::string log;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    const std::string name = DownFiles(row).DownName;
    log += IsDownRowSupported(row) ? "lumora-cli: " + name + " [Succeed]\n"
                                   : "lumora-cli: FAILED " + name + " [Failed]:not suport\n";
  }
  // The skipped rows on a line of their own, then what the run came to.
  log += "lumora-cli: skipped, as this display model does not support them: CP437_40x40 (row " +
         std::to_string(FindDownRow("CP437_40x40")) + "), CP936_GBK (row " +
         std::to_string(FindDownRow("CP936_GBK")) + ")\n";
  log +=
      "lumora-cli: 74 font sets written, 0 failed; 2 of the 76 rows are not supported by this "
      "display model\n";
  // Where the display stands after the run.
  log += "lumora-cli: The display on " + sim.PortPath() +
         " answers at 9600 baud, firmware version 30.\n";
  EXPECT_EQ(run.err, log);
  EXPECT_NE(run.err.find("FAILED CP437_40x40 [Failed]:not suport\n"), std::string::npos);
  EXPECT_NE(run.err.find("FAILED CP936_GBK [Failed]:not suport\n"), std::string::npos);

  json state;
  ASSERT_TRUE(
      sim.WaitForState([](const json& s) { return s["flash"].size() == 74 && s["baud"] == 9600; },
                       seconds(20), &state))
      << "flash items: " << state["flash"].size() << ", display speed " << state["baud"];
  const auto flash = FlashByAddress(state);
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (!IsDownRowSupported(row)) continue;
    const Bytes image = FontImage(DownFiles(row).DownName);
    const auto it = flash.find(IntToHexDigits(FlashAddress(row), 8));
    ASSERT_NE(it, flash.end()) << DownFiles(row).DownName << " not at "
                               << IntToHexDigits(FlashAddress(row), 8);
    EXPECT_EQ(it->second.len, image.size()) << DownFiles(row).DownName;
    EXPECT_EQ(it->second.crc, BytesToHex(CRC16Bytes(CRC16(image)))) << DownFiles(row).DownName;
  }

  // Cyrillic from the CP866 set and the Russian international set in flash.
  ASSERT_EQ(cli({"charset", "--interchar", "Russia", "--codepage", "CP866"}).exitCode, 0);
  ASSERT_EQ(cli({"text", "--codepage", "CP866", "Привет"}).exitCode, 0);
  EXPECT_TRUE(sim.WaitForState(
      [](const json& s) {
        return s["screen_fonts"]["codepage"] ==
                   json{{"name", "CP866"}, {"addr", "000AF000"}, {"source", "flash"}} &&
               s["screen_fonts"]["international"] ==
                   json{{"name", "RUSSIA"}, {"addr", "004E1000"}, {"source", "flash"}} &&
               s["screen"][0].get<std::string>().rfind("Привет", 0) == 0;
      },
      // As long as the wait for the flash above: after a whole run the
      // simulator's state (every item in flash) is slow to write on a loaded
      // machine, the more under the sanitizers.
      seconds(20), &state))
      << state["screen_fonts"].dump() << " " << state["screen"].dump();
}

// A staging bench's run: one lumora-cli writes every set into two displays at
// once, each port's progress on lines of its own and a summary at the end.
TEST(FontRun, TwoDisplaysAtOnceBothGetEveryImage) {
  SimProcess first({"--no-traffic"});
  SimProcess second({"--no-traffic"});
  const clitest::CliResult run =
      clitest::RunCli({"--port", first.PortPath(), "--port", second.PortPath(), "fonts", "--fast"},
                      first.TempDir(), seconds(400));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const SimProcess* sim : {&first, &second}) {
    const std::string port = sim->PortPath();
    SCOPED_TRACE(port);
    EXPECT_NE(run.out.find(port + ": Download CP437  "), std::string::npos);
    EXPECT_NE(run.out.find("lumora-cli: " + port + ": Done! [Succeed 74 / Failed 0]\n"),
              std::string::npos);
    EXPECT_EQ(clitest::PortListing(run.out, port).rfind("ok      ", 0), 0u) << run.out;
    json state;
    EXPECT_TRUE(sim->WaitForState(
        [](const json& s) { return s["flash"].size() == 74 && s["baud"] == 9600; }, seconds(20),
        &state))
        << "flash items: " << state["flash"].size();
  }
}

}  // namespace
}  // namespace lumora
