// Display commands sent back to back by separate lumora-cli runs, as a script
// sends them ("settings download shop.ini && restart"): each reaches the
// display as a frame of its own, none swallowed by the one before.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "cli_fixture.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

struct DisplayCommand {
  const char* name;
  std::vector<std::string> args;    // "FILE" stands for the long-welcome settings file
  std::vector<std::string> frames;  // the kinds of frame the display records
};

// Welcome lines of full-width Katakana (83 41 in code page 932, the display's
// code page 1): 20 and 60 bytes, the longest lines the block holds, so that
// the block ends in its 40 bytes of 00h and no blank of padding.
std::string FullWidthKatakana(int count) {
  std::string escaped;
  for (int i = 0; i < count; ++i) escaped += "\\u0083A";
  return escaped;
}

const std::string kLongWelcomeFile = R"({"Expand_Char_No": 1, "wel_mess1": ")" +
                                     FullWidthKatakana(10) + R"(", "wel_mess2": ")" +
                                     FullWidthKatakana(30) + R"("})";

const DisplayCommand kCommands[] = {
    {"SettingsDefaults", {"settings", "download"}, {"initialize", "date_check", "settings"}},
    {"SettingsLongWelcome",
     {"settings", "download", "FILE"},
     {"initialize", "date_check", "settings"}},
    {"Restart", {"restart"}, {"restart"}},
    {"Text", {"text", "--at", "1", "1", "Hi"}, {"position", "text"}},
    {"Clear", {"clear"}, {"clear"}},
    {"Brightness", {"brightness", "40"}, {"brightness"}},
    {"Charset", {"charset", "--interchar", "usa"}, {"version", "interchar", "codepage"}},
};

// Test names carry the case names; print them instead of raw bytes.
void PrintTo(const DisplayCommand& c, std::ostream* os) { *os << c.name; }

using CommandPair = std::tuple<DisplayCommand, DisplayCommand>;

class CliBackToBackTest : public ::testing::TestWithParam<CommandPair> {};

std::vector<std::string> FrameKinds(const json& state) {
  std::vector<std::string> kinds;
  for (const json& frame : state["frames"]) kinds.push_back(frame["kind"]);
  return kinds;
}

// Regression: "settings download FILE && restart" lost the restart inside the
// settings block.
TEST_P(CliBackToBackTest, RegressionSecondCommandWasTakenIntoTheSettingsBlockBefore) {
  const auto& [first, second] = GetParam();
  CliOnSim display;
  const std::string file = display.TempFile("long-welcome.ini");
  std::ofstream(file) << kLongWelcomeFile;
  std::vector<std::string> expected;
  for (const DisplayCommand* command : {&first, &second}) {
    std::vector<std::string> args = command->args;
    for (std::string& arg : args) {
      if (arg == "FILE") arg = file;
    }
    const CliResult result = display.Run(args);
    ASSERT_EQ(result.exitCode, 0) << command->name << "\n" << Describe(result);
    expected.insert(expected.end(), command->frames.begin(), command->frames.end());
  }
  json last;
  EXPECT_TRUE(display.sim().WaitForState([&](const json& s) { return FrameKinds(s) == expected; },
                                         std::chrono::seconds(5), &last))
      << last["frames"].dump(1);
}

std::string PairName(const ::testing::TestParamInfo<CommandPair>& info) {
  return std::string(std::get<0>(info.param).name) + "Then" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, CliBackToBackTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::ValuesIn(kCommands)),
                         PairName);

}  // namespace
}  // namespace lumora::clitest
