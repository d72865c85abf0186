// The installer of scripts/package-windows.sh, signed with a throw-away
// certificate (make_test_certificate.sh), under Wine, silently in each of its
// modes: for the current user (the default, no administrator rights: its
// folder under %LOCALAPPDATA%\Programs, its Start menu entry and its record
// in HKCU, and nothing in HKLM or Program Files) and for every user
// (/ALLUSERS: Program Files, the Start menu of all users, HKLM). The
// installed programs and the uninstaller carry the signature, and the quiet
// uninstall leaves the prefix's files and both registry hives as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "case_names.h"
#include "common/bytes.h"
#include "temp_dir.h"
#include "test_files.h"
#include "wine_com_port.h"

namespace lumora::winetest {
namespace {

namespace fs = std::filesystem;

// What an install can leave behind: the files and folders of drive C: (less
// Windows' own folder and the temporary ones, where the uninstaller runs a
// copy of itself) and the lines of both hives' Software keys as reg export
// writes them.
struct PrefixState {
  std::set<std::string> files;
  std::set<std::string> machine;
  std::set<std::string> user;
};

std::set<std::string> ExportedLines(const std::string& key, const std::string& file) {
  const CliResult exported = RunReg({"export", key, WindowsPath(file), "/y"});
  EXPECT_EQ(exported.exitCode, 0) << key << "\n" << exported.out << exported.err;
  // UTF-16LE with a byte order mark.
  const std::string bytes = ReadTestFile(file);
  Text text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  // Each key's line, and each value's line after the key's, so that a
  // value is told apart from the same value of another key.
  std::set<std::string> lines;
  std::istringstream in(TextToUtf8(text));
  std::string key;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.starts_with("[")) {
      key = line;
      lines.insert(key);
    } else {
      lines.insert(key + " " + line);
    }
  }
  return lines;
}

PrefixState StateOfPrefix(const std::string& scratch) {
  PrefixState state;
  const fs::path drive = WineDriveC();
  for (auto it = fs::recursive_directory_iterator(drive); it != fs::end(it); ++it) {
    const std::string relative = fs::relative(it->path(), drive).string();
    const std::string name = it->path().filename().string();
    if (relative == "windows" || name == "Temp") {
      it.disable_recursion_pending();
      continue;
    }
    state.files.insert(relative);
  }
  // HKLM\Software\Classes, the file types, takes Wine seconds to export, and
  // the installer registers none.
  const CliResult keys = RunReg({"query", R"(HKLM\Software)"});
  EXPECT_EQ(keys.exitCode, 0) << keys.out << keys.err;
  std::istringstream listing(keys.out);
  for (std::string key; std::getline(listing, key);) {
    if (!key.starts_with("HKEY_LOCAL_MACHINE\\Software\\") ||
        key == R"(HKEY_LOCAL_MACHINE\Software\Classes)") {
      continue;
    }
    state.machine.merge(ExportedLines(key, scratch + "/machine.reg"));
  }
  state.user = ExportedLines(R"(HKCU\Software)", scratch + "/user.reg");
  return state;
}

std::set<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

std::string Listed(const std::set<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

// Each difference between two states, by what it is, for a failure's text.
std::string Differences(const PrefixState& was, const PrefixState& is) {
  std::string out;
  const auto part = [&](const char* what, const std::set<std::string>& a,
                        const std::set<std::string>& b) {
    const std::set<std::string> gone = Minus(a, b);
    const std::set<std::string> added = Minus(b, a);
    if (!gone.empty()) out += std::string(what) + " gone:\n" + Listed(gone);
    if (!added.empty()) out += std::string(what) + " added:\n" + Listed(added);
  };
  part("files", was.files, is.files);
  part("HKLM lines", was.machine, is.machine);
  part("HKCU lines", was.user, is.user);
  return out;
}

bool Verifies(const std::string& file, const std::string& ca, std::string* output) {
  const CliResult r = clitest::RunProgram({"osslsigncode", "verify", "-CAfile", ca, "-in", file},
                                          {}, fs::path(ca).parent_path().string());
  *output = r.out + r.err;
  return r.exitCode == 0 && r.out.find("Signature verification: ok") != std::string::npos;
}

struct InstallMode {
  const char* name;
  std::vector<std::string> args;  // after /S
  std::string folder;             // under drive C:
  std::string menu;               // the Start menu's Programs folder, under drive C:
  const char* key;                // the uninstall record
  const char* otherKey;           // where the record must not be
};
void PrintTo(const InstallMode& m, std::ostream* os) { *os << m.name; }

const std::string kUninstallKey = R"(\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora)";

std::vector<InstallMode> Modes() {
  const std::string user = "users/" + WineUserName();
  return {
      {"CurrentUser",
       {},
       user + "/AppData/Local/Programs/Lumora",
       user + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs",
       "HKCU",
       "HKLM"},
      {"AllUsers",
       {"/ALLUSERS"},
       "Program Files/Lumora",
       "ProgramData/Microsoft/Windows/Start Menu/Programs",
       "HKLM",
       "HKCU"},
  };
}

std::string WindowsOnDriveC(const std::string& underDrive) {
  std::string path = "C:\\" + underDrive;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// One signed packing for every case of this process.
struct SignedPackages {
  lumora::testing::TempDir dir;
  WindowsPackages packages;
  std::string certificateError;
};
const SignedPackages& Packed() {
  static const std::unique_ptr<SignedPackages> packed = [] {
    auto made = std::make_unique<SignedPackages>();
    const std::string password = made->dir.File("password");
    WriteTestFile(password, "throw-away password");
    ::chmod(password.c_str(), 0600);
    const CliResult cert = clitest::RunProgram(
        {"bash", std::string(LUMORA_SOURCE_DIR) + "/tests/wine/make_test_certificate.sh",
         made->dir.path(), password},
        {}, made->dir.path());
    if (cert.exitCode != 0) {
      made->certificateError = cert.out + cert.err;
      return made;
    }
    made->packages =
        PackWindowsPrograms(made->dir.path(), {"LUMORA_SIGN_CERT=" + made->dir.File("signer.p12"),
                                               "LUMORA_SIGN_PASSWORD=throw-away password"});
    return made;
  }();
  return *packed;
}

class WineInstallerTest : public ::testing::TestWithParam<InstallMode> {};

TEST_P(WineInstallerTest, InstallsInItsPlacesAndUninstallsWithoutATrace) {
  const InstallMode& mode = GetParam();
  const SignedPackages& packed = Packed();
  ASSERT_EQ(packed.certificateError, "");
  ASSERT_TRUE(packed.packages.ok) << packed.packages.output;
  const std::string ca = packed.dir.File("ca.pem");
  const lumora::testing::TempDir scratchDir;
  const std::string scratch = scratchDir.path();
  const std::string folder = WineDriveC() + "/" + mode.folder;
  const std::string entry = mode.menu + "/Lumora.lnk";
  const PrefixState before = StateOfPrefix(scratch);
  ASSERT_FALSE(before.files.contains(mode.folder)) << "an earlier install is left in the prefix";

  std::vector<std::string> args = {"/S"};
  args.insert(args.end(), mode.args.begin(), mode.args.end());
  const CliResult install =
      RunWindows(packed.packages.setup, args, std::chrono::seconds(120), {kNoDesktopMenus});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  // Its folder, the programs in it, the entry; nothing else (the folder that
  // holds a user's programs, when this install made it).
  const PrefixState installed = StateOfPrefix(scratch);
  std::set<std::string> expected = {mode.folder, entry};
  for (const char* file : {"lumora.exe", "lumora-cli.exe", "README.txt", "uninstall.exe"}) {
    expected.insert(mode.folder + "/" + file);
  }
  const std::string parent = fs::path(mode.folder).parent_path().string();
  if (!before.files.contains(parent)) expected.insert(parent);
  EXPECT_EQ(Minus(installed.files, before.files), expected) << Differences(before, installed);
  EXPECT_EQ(Minus(before.files, installed.files), std::set<std::string>{});
  // The other hive untouched: for the current user, nothing in HKLM.
  EXPECT_EQ(std::string(mode.key) == "HKCU" ? installed.machine : installed.user,
            std::string(mode.key) == "HKCU" ? before.machine : before.user)
      << Differences(before, installed);

  const std::string windowsFolder = WindowsOnDriveC(mode.folder);
  const CliResult record = RunReg({"query", mode.key + kUninstallKey});
  EXPECT_EQ(record.exitCode, 0) << record.out << record.err;
  for (const std::string& value : std::vector<std::string>{
           "DisplayName    REG_SZ    Lumora", "InstallLocation    REG_SZ    " + windowsFolder,
           "UninstallString    REG_SZ    \"" + windowsFolder + "\\uninstall.exe\"",
           "QuietUninstallString    REG_SZ    \"" + windowsFolder + "\\uninstall.exe\" /S"}) {
    EXPECT_NE(record.out.find(value), std::string::npos) << value << "\n" << record.out;
  }
  EXPECT_NE(RunReg({"query", mode.otherKey + kUninstallKey}).exitCode, 0);

  for (const char* file : {"uninstall.exe", "lumora.exe", "lumora-cli.exe"}) {
    std::string output;
    EXPECT_TRUE(Verifies(folder + "/" + file, ca, &output)) << file << "\n" << output;
  }
  const CliResult help = RunWindows(folder + "/lumora-cli.exe", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;

  const CliResult uninstall = RunWindows(windowsFolder + "\\uninstall.exe", {"/S"},
                                         std::chrono::seconds(120), {kNoDesktopMenus});
  EXPECT_EQ(uninstall.exitCode, 0) << uninstall.out << uninstall.err;
  // The uninstaller runs from a copy of itself, so that it can remove its
  // own file: it ends a moment after it returns.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fs::exists(folder) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // It removes the record after the folder.
  std::string left = Differences(before, StateOfPrefix(scratch));
  while (!left.empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    left = Differences(before, StateOfPrefix(scratch));
  }
  EXPECT_EQ(left, "");
}

INSTANTIATE_TEST_SUITE_P(Installer, WineInstallerTest, ::testing::ValuesIn(Modes()), CaseName());

// Windows starts the installer without asking for administrator rights: its
// manifest asks for the rights of whoever runs it.
TEST(WineInstallerManifest, AsksForNoAdministratorRights) {
  const SignedPackages& packed = Packed();
  ASSERT_TRUE(packed.packages.ok) << packed.certificateError << packed.packages.output;
  const std::string setup = ReadTestFile(packed.packages.setup);
  EXPECT_NE(setup.find(R"(<requestedExecutionLevel level="asInvoker")"), std::string::npos);
  EXPECT_EQ(setup.find("requireAdministrator"), std::string::npos);
}

}  // namespace
}  // namespace lumora::winetest
