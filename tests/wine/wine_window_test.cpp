// The window lumora.exe under Wine against lumora-sim on COM9: each case
// starts the simulator it needs and runs one test of the driver
// (wine_window_driver_test.cpp, a Windows program that works the window
// from outside) in the window's Wine session (gui_session.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <thread>

#include "case_names.h"
#include "temp_dir.h"
#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

const std::string kDriver = "tests/wine/test_wine_window_driver.exe";
const std::string kWindowExe = "src/winshell/lumora.exe";

// A Chinese system: the locale that gui_session.sh makes in the session.
#define LUMORA_CHINESE_LOCALE "LC_ALL=zh_CN.UTF-8", "LOCPATH=" LUMORA_WINE_SESSION_DIR "/locale"

struct WindowCase {
  const char* name;
  const char* driverTest;  // a test of the driver's Window suite
  std::vector<std::string> simArgs;
  std::vector<std::string> env;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WineWindowTest : public ::testing::TestWithParam<WindowCase> {};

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
    ::testing::Values(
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
                   {LUMORA_CHINESE_LOCALE, "LUMORA_EXPECT_LANGUAGE=2052"}},
        WindowCase{"LockedPage", "DuringATransferTheLogStaysUsableAndTheTabsKeepThePage", {}, {}},
        WindowCase{"ExitDuringATransfer", "ExitDuringATransferAsksFirst", {}, {}},
        WindowCase{"SaveLog", "TheLogsMenuSavesItsLinesWithTheirTimes", {}, {}}),
    CaseName());

// The installer of scripts/package-windows.sh, silent (for the current user),
// in each language of its Start menu entry: both programs in the user's
// programs folder, the entry, and the Apps & features record; the installed
// window starts and shows its title; the quiet uninstall removes every file,
// the entry and the record. (wine_installer_test.cpp holds both install
// modes and what they leave behind.)
TEST(WineInstaller, InstallsStartsAndUninstallsCleanly) {
  struct Case {
    std::vector<std::string> locale;
    const char* entry;  // the Start menu entry's name
  };
  const Case cases[] = {{{"LC_ALL=C.UTF-8"}, "Lumora"},
                        {{LUMORA_CHINESE_LOCALE}, "Lumora 客显设置工具"}};
  WineComPort port;
  const std::string dir = port.sim().TempDir();
  const WindowsPackages packages = PackWindowsPrograms(dir);
  ASSERT_TRUE(packages.ok) << packages.output;
  const std::string setup = packages.setup;
  const std::string setupName = std::filesystem::path(setup).filename().string();
  ASSERT_TRUE(setupName.starts_with("lumora-") && setupName.ends_with("-setup.exe")) << setup;
  const std::string version = setupName.substr(7, setupName.size() - 7 - 10);

  const std::string user = WineDriveC() + "/users/" + WineUserName();
  const std::string folder = user + "/AppData/Local/Programs/Lumora";
  const std::string menu = user + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/";
  const std::string key = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora)";
  const std::string installedFolder =
      R"(C:\users\)" + WineUserName() + R"(\AppData\Local\Programs\Lumora)";
  const std::string installedWindow = installedFolder + R"(\lumora.exe)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::vector<std::string> env = c.locale;
    env.push_back(kNoDesktopMenus);
    const CliResult install = RunWindows(setup, {"/S"}, std::chrono::seconds(120), env);
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    for (const char* file : {"lumora.exe", "lumora-cli.exe", "README.txt", "uninstall.exe"}) {
      EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + file)) << file;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(menu + c.entry + ".lnk"));
    const CliResult record = RunReg({"query", key});
    EXPECT_EQ(record.exitCode, 0) << record.err;
    for (const std::string& value : std::vector<std::string>{
             "DisplayName    REG_SZ    Lumora", "DisplayVersion    REG_SZ    " + version,
             "Publisher    REG_SZ    Lumora",
             "UninstallString    REG_SZ    \"" + installedFolder + "\\uninstall.exe\"",
             "QuietUninstallString    REG_SZ    \"" + installedFolder + "\\uninstall.exe\" /S"}) {
      EXPECT_NE(record.out.find(value), std::string::npos) << value << "\n" << record.out;
    }

    const CliResult title =
        RunWindows(WindowsProgram(kDriver), {"--gtest_filter=Window.StartsAndShowsItsTitle"},
                   std::chrono::seconds(120),
                   {"LUMORA_WINDOW_EXE=" + installedWindow, "LUMORA_TEST_DIR=" + WindowsPath(dir)});
    EXPECT_NE(title.out.find("[  PASSED  ] 1 test"), std::string::npos) << title.out << title.err;

    // The uninstaller runs from a copy of itself, so that it can remove its
    // own file: the folder goes a moment after it returns.
    const CliResult uninstall =
        RunWindows(installedFolder + R"(\uninstall.exe)", {"/S"}, std::chrono::seconds(120), env);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(menu + c.entry + ".lnk"));
    EXPECT_NE(RunReg({"query", key}).exitCode, 0) << "the record is still there";
  }
}

// The installer's first page, clicked through by the driver: "Only me" keeps
// the user's own programs folder and record, "Every user" moves the install
// to Program Files and its record to HKLM; each install is then removed
// silently.
TEST(WineInstaller, FirstPageChoiceDecidesWhereItGoes) {
  struct Case {
    const char* choice;  // the radio button's text
    std::string folder;  // as Windows names it
    std::string folderOnDriveC;
    const char* key;
  };
  const std::string user = "users/" + WineUserName();
  const Case cases[] = {
      {"Only me (no administrator rights needed)",
       R"(C:\users\)" + WineUserName() + R"(\AppData\Local\Programs\Lumora)",
       user + "/AppData/Local/Programs/Lumora",
       R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora)"},
      {"Every user of this computer (administrator rights needed)", R"(C:\Program Files\Lumora)",
       "Program Files/Lumora",
       R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora)"},
  };
  const lumora::testing::TempDir dir;
  const WindowsPackages packages = PackWindowsPrograms(dir.path());
  ASSERT_TRUE(packages.ok) << packages.output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    const std::string folder = WineDriveC() + "/" + c.folderOnDriveC;
    const CliResult driven = RunWindows(
        WindowsProgram(kDriver),
        {"--gtest_filter=Installer.FirstPageChoosesWhoItIsForAndTheFolderFollows"},
        std::chrono::seconds(240),
        {"LC_ALL=C.UTF-8", kNoDesktopMenus, "LUMORA_SETUP_EXE=" + WindowsPath(packages.setup),
         std::string("LUMORA_INSTALL_FOR=") + c.choice, "LUMORA_EXPECT_FOLDER=" + c.folder});
    EXPECT_NE(driven.out.find("[  PASSED  ] 1 test"), std::string::npos)
        << driven.out << driven.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/lumora.exe"));
    EXPECT_EQ(RunReg({"query", c.key}).exitCode, 0) << "no record " << c.key;

    const CliResult uninstall = RunWindows(c.folder + R"(\uninstall.exe)", {"/S"},
                                           std::chrono::seconds(120), {kNoDesktopMenus});
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

}  // namespace
}  // namespace lumora::winetest
