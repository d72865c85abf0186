// What lumora-cli takes from its environment and the end of its options:
// LUMORA_PORT and LUMORA_BAUD stand in for --port and --baud, and a text that
// starts with "-" goes out when it follows "--".
#include <gtest/gtest.h>

#include "case_names.h"
#include "cli_fixture.h"
#include "lumora_version.h"

namespace lumora::clitest {
namespace {

struct EnvCase {
  const char* name;
  std::vector<std::string> simArgs;
  std::vector<std::string> env;   // "{port}" stands for the simulator's port
  std::vector<std::string> args;  // the same
  int exitCode;
  std::string out;
};
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class CliEnvironmentTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(CliEnvironmentTest, DefaultsOfPortAndSpeed) {
  const EnvCase& c = GetParam();
  CliOnSim display(c.simArgs);
  auto withPort = [&](std::vector<std::string> items) {
    for (std::string& item : items) {
      if (const size_t at = item.find("{port}"); at != std::string::npos) {
        item.replace(at, 6, display.sim().PortPath());
      }
    }
    return items;
  };
  const CliResult result =
      RunCliWithEnv(withPort(c.args), withPort(c.env), display.sim().TempDir());
  EXPECT_EQ(result.exitCode, c.exitCode) << Describe(result);
  EXPECT_EQ(result.out, c.out) << Describe(result);
  if (c.exitCode == 0) display.WaitReceived("020E");
}

INSTANTIATE_TEST_SUITE_P(
    Environment, CliEnvironmentTest,
    ::testing::Values(
        EnvCase{"PortFromTheEnvironment", {}, {"LUMORA_PORT={port}"}, {"version"}, 0, "30\n"},
        EnvCase{"PortOptionBeatsTheEnvironment",
                {},
                {"LUMORA_PORT=/dev/lumora-no-such-port"},
                {"--port", "{port}", "version"},
                0,
                "30\n"},
        EnvCase{"SpeedFromTheEnvironment",
                {"--baud", "19200"},
                {"LUMORA_PORT={port}", "LUMORA_BAUD=19200"},
                {"version"},
                0,
                "30\n"},
        EnvCase{"SpeedOptionBeatsTheEnvironment",
                {"--baud", "38400"},
                {"LUMORA_PORT={port}", "LUMORA_BAUD=19200"},
                {"--baud", "38400", "version"},
                0,
                "30\n"},
        EnvCase{"SpeedFromTheEnvironmentIsChecked",
                {},
                {"LUMORA_PORT={port}", "LUMORA_BAUD=1234"},
                {"version"},
                2,
                ""}),
    CaseName());

TEST(CliTextArguments, TextStartingWithADashGoesOutAfterTheDoubleDash) {
  CliOnSim display;
  const CliResult result = display.Run({"text", "--", "-5 C"});
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.err, "");
  display.WaitReceived("2D352043");
}

// The package's whole version, the project's one VERSION (the window's caption
// shows only its major.minor).
TEST(CliVersion, PrintsThePackageVersion) {
  CliOnSim display;
  const CliResult result = display.RunBare({"--version"});
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, std::string(LUMORA_VERSION_STRING) + "\n");
}

}  // namespace
}  // namespace lumora::clitest
