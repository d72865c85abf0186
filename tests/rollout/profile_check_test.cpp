// "profile check" run as a technician runs it: the plan on stdout and exit
// 0 for a good profile, the file's line and column on stderr and exit 1 for
// a faulty one, exit 2 for a wrong command line, and never a byte sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

constexpr const char* kProfile = R"({
  "lumora_profile": 1,
  "description": "Store 12",
  "settings": {"Comm_No": 255, "Colour": 2},
  "charset": {"interchar": "Russia"},
  "brightness": 60,
  "fonts": ["CP866", "CP437"],
  "firmware": {"file": "fw.bin", "version": 31}
})";

TEST(ProfileCheck, PrintsThePlanAndSendsNothing) {
  CliOnSim display;
  WriteTestFile(display.TempFile("fw.bin"), "firmware");
  const std::string path = display.TempFile("store.json");
  WriteTestFile(path, kProfile);
  // A port given by habit changes nothing: the check talks to no display.
  const CliResult result = display.Run({"profile", "check", path});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, "Profile " + path +
                            ": Store 12\n"
                            "Plan for each display:\n"
                            "  1. firmware: fw.bin, version 31 (written when the display runs "
                            "another)\n"
                            "  2. fonts: CP866, CP437 (2 sets)\n"
                            "  3. charset: Russia, CP866 (new numbering, firmware version 31)\n"
                            "  4. settings: inline block, 9600 baud, commands AUTO\n"
                            "  5. restart: start the display again\n"
                            "  6. brightness: 60 %\n"
                            "  7. version: read the firmware version, expect 31\n");
  EXPECT_EQ(result.err, kPrefix + "warning: " + path +
                            ":4:32: unknown member \"Colour\" skipped\n" + kPrefix +
                            "the profile is good; nothing was sent\n");
  display.ExpectNothingReceived();
}

// With --json the plan is one event whose steps a script reads, and
// stdout holds JSON lines alone.
TEST(ProfileCheck, TheJsonPlanIsOneEventOfSteps) {
  CliOnSim display;
  WriteTestFile(display.TempFile("fw.bin"), "firmware");
  const std::string path = display.TempFile("store.json");
  WriteTestFile(path, kProfile);
  const CliResult result = display.RunBare({"--json", "profile", "check", path});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  std::vector<nlohmann::json> events;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    events.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_FALSE(events.back().is_discarded()) << line;
  }
  const auto found = std::find_if(events.begin(), events.end(), [](const nlohmann::json& event) {
    return event["event"] == "plan";
  });
  ASSERT_NE(found, events.end()) << result.out;
  const nlohmann::json& plan = *found;
  EXPECT_EQ(plan["profile"], path);
  EXPECT_EQ(plan["description"], "Store 12");
  std::vector<std::string> names;
  for (const nlohmann::json& step : plan["steps"]) names.push_back(step["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"firmware", "fonts", "charset", "settings", "restart",
                                             "brightness", "version"}));
  EXPECT_EQ(plan["steps"][1]["detail"], "CP866, CP437 (2 sets)");
  EXPECT_EQ(events.back()["event"], "result");
  EXPECT_EQ(events.back()["exit_code"], 0);
}

TEST(ProfileCheck, AFaultyProfileExits1WithItsPlace) {
  CliOnSim display;
  const std::string path = display.TempFile("store.json");
  // The firmware file is missing: found now, not at the first display.
  WriteTestFile(path, kProfile);
  const CliResult result = display.Run({"profile", "check", path});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, kPrefix + path + ":8:16: firmware file: Cannot read " +
                            display.TempFile("fw.bin") + ": no such file\n");
  display.ExpectNothingReceived();
}

// What a profile names reaches the terminal with its control characters
// written out: an escape sequence in a member's name sent to every station
// would otherwise retitle or clear the technician's terminal.
TEST(ProfileCheck, ControlCharactersOfItsNamesAreWrittenOut) {
  CliOnSim display;
  const std::string path = display.TempFile("store.json");
  WriteTestFile(path, R"({
  "lumora_profile": 1,
  "settings": {"\u001b]2;x\u0007": 1}
})");
  const CliResult result = display.Run({"profile", "check", path});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_NE(result.err.find(":3:16: unknown member \"\\x1B]2;x\\x07\" skipped"), std::string::npos)
      << result.err;
  for (const std::string& text : {result.out, result.err}) {
    EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos) << text;
  }
}

TEST(ProfileCheck, AWrongCommandLineExits2) {
  CliOnSim display;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"profile", "check"},
                                               {"profile"},
                                               {"profile", "check", "a.json", "b.json"}}) {
    const CliResult result = display.RunBare(args);
    EXPECT_EQ(result.exitCode, 2) << Describe(result);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace lumora::clitest
