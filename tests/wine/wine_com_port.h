#pragma once
// A lumora-sim behind the Wine COM port COM9, and the Windows programs run
// under Wine against it.
//
// The Wine session (wine_session.sh, started once per test run) maps COM9 to
// a symbolic link; each WineComPort points that link at its own simulator's
// pseudo-terminal, so only one can exist at a time (the tests hold the ctest
// resource lock wine_com9).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sim_process.h"

namespace lumora::winetest {

using clitest::CliResult;

inline constexpr const char* kComPort = "COM9";

// A program of the Windows build tree, by its path inside the tree.
std::string WindowsProgram(const std::string& pathInBuild);
inline const std::string kCliExe = "src/cli/lumora-cli.exe";
// The path as a Windows program names it: drive Z: is the Linux root.
std::string WindowsPath(const std::string& linuxPath);
// The session's drive C:, as a Linux path.
std::string WineDriveC();
// The name of the user whose profile Wine keeps under drive C:'s users/.
std::string WineUserName();
// For a program that makes Start menu entries: Wine makes them on the Linux
// desktop as well, in the caller's home folder, unless told not to.
inline const std::string kNoDesktopMenus = "WINEDLLOVERRIDES=winemenubuilder.exe=d";
// A path where no device is; COM9 leads there between tests.
std::string NoDevice();
// A Windows program's output with its CRLF line ends as LF, so that it
// compares with the texts of the Linux build.
std::string Lf(const std::string& text);

// Runs program under Wine in the test session, with the NAME=VALUE entries of
// env added to its environment; its output with LF line ends.
CliResult RunWindows(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60),
                     const std::vector<std::string>& env = {});
// Runs Wine's reg.exe with args: how the tests set up and read the registry.
CliResult RunReg(const std::vector<std::string>& args);

// scripts/package-windows.sh run into dir/dist, with the NAME=VALUE entries
// of env in its environment (LUMORA_SIGN_CERT, ...): the zip's and the
// installer's paths, or the script's output when it failed.
struct WindowsPackages {
  bool ok = false;
  std::string zip;
  std::string setup;
  std::string output;
};
WindowsPackages PackWindowsPrograms(const std::string& dir,
                                    const std::vector<std::string>& env = {});

class WineComPort {
 public:
  // Starts lumora-sim with simArgs and points COM9 at it.
  explicit WineComPort(std::vector<std::string> simArgs = {});
  // Points COM9 at NoDevice() again.
  ~WineComPort();
  WineComPort(const WineComPort&) = delete;
  WineComPort& operator=(const WineComPort&) = delete;

  // lumora-cli.exe --port COM9 [--config tool settings] args...
  CliResult Cli(const std::vector<std::string>& args,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // lumora-cli.exe args... as given
  CliResult CliBare(const std::vector<std::string>& args,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Tool settings (a JSON text) that every later Cli call passes with --config.
  void UseToolSettings(const std::string& json);

  SimProcess& sim() { return *sim_; }

 private:
  std::unique_ptr<SimProcess> sim_;
  std::string config_;
};

}  // namespace lumora::winetest
