// The window lumora.exe under Wine against lumora-sim on COM9: each case
// starts the simulator it needs and runs one test of the driver
// (wine_window_driver_test.cpp, a Windows program that works the window
// from outside) in the window's Wine session (gui_session.sh).
#include <gtest/gtest.h>

#include <ostream>

#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

const std::string kDriver = "tests/wine/test_wine_window_driver.exe";
const std::string kWindowExe = "src/winshell/lumora.exe";

struct WindowCase {
  const char* name;
  const char* driverTest;  // a test of the driver's Window suite
  std::vector<std::string> simArgs;
  std::vector<std::string> env;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WineWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(WineWindowTest, DriverPasses) {
  const WindowCase& c = GetParam();
  WineComPort port(c.simArgs);
  std::vector<std::string> env = {
      "LUMORA_WINDOW_EXE=" + WindowsPath(WindowsProgram(kWindowExe)),
      "LUMORA_TEST_DIR=" + WindowsPath(port.sim().TempDir()),
      "LUMORA_SIM_STATE=" + WindowsPath(port.sim().StatePath()),
  };
  env.insert(env.end(), c.env.begin(), c.env.end());
  const CliResult r =
      RunWindows(WindowsProgram(kDriver), {"--gtest_filter=Window." + std::string(c.driverTest)},
                 std::chrono::seconds(240), env);
  EXPECT_TRUE(r.exitCode == 0 && r.out.find("[  PASSED  ] 1 test") != std::string::npos)
      << "exit " << r.exitCode << "\n"
      << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Window, WineWindowTest,
    testing::Values(
        WindowCase{"PortSpeedAndText",
                   "PortAndSpeedChosenAndATextAtARowAndColumn",
                   {"--baud", "19200"},
                   {}},
        WindowCase{"BasicSettings", "BasicSettingsPassTheDateCheckAndTheBlockArrives", {}, {}},
        WindowCase{"FontItem", "AFontItemFlashesWithProgressAndSucceedInTheLog", {}, {}},
        WindowCase{"TimeOut",
                   "ASilentDisplayEndsInTimeOutWithEveryControlUsableAgain",
                   {"--stall-after-blocks", "2"},
                   {}},
        WindowCase{"SettingsFile", "SettingsFileSavedResetToDefaultsAndLoadedBack", {}, {}},
        WindowCase{"EnglishCaptions",
                   "CaptionsInTheSystemsLanguage",
                   {},
                   {"LC_ALL=en_US.UTF-8", "LUMORA_EXPECT_LANGUAGE=1033"}},
        WindowCase{"ChineseCaptions",
                   "CaptionsInTheSystemsLanguage",
                   {},
                   {"LC_ALL=zh_CN.UTF-8", "LUMORA_EXPECT_LANGUAGE=2052"}},
        WindowCase{"ExitDuringATransfer", "ExitDuringATransferAsksFirst", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::winetest
