/*
 * Runs Windows programs under Wine in a shared test session and routes their COM9 to a simulator.
 * A WineComPort starts its simulator, repoints the session's link at that simulator's terminal,
 * and leads the link back to a path without a device at its end. Its calls pass from Cli through
 * CliBare to RunWindows, which sets the environment and normalises line ends; RunReg takes the
 * same route for the registry. Since the link belongs to the session and not to the object, a
 * second live WineComPort would take COM9 away from the first.
 */
#include "wine_com_port.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lumora::winetest {

namespace {

// The link that the session's registry names as COM9.
std::string Com9Link() { return std::string(LUMORA_WINE_SESSION_DIR) + "/com9"; }

// Replaces the link in one step, so a program opening COM9 never finds none.
void PointCom9At(const std::string& target) {
  const std::string link = Com9Link();
  const std::string fresh = link + ".new";
  // create_symlink throws when the name exists, so a leftover from an interrupted run must go
  // first; removing an absent file is no error.
  std::filesystem::remove(fresh);
  std::filesystem::create_symlink(target, fresh);
  std::filesystem::rename(fresh, link);
}

}  // namespace

std::string WineDriveC() { return std::string(LUMORA_WINE_SESSION_DIR) + "/prefix/drive_c"; }

std::string WineUserName() {
  const passwd* user = ::getpwuid(::getuid());
  return user ? user->pw_name : "";
}

std::string NoDevice() { return std::string(LUMORA_WINE_SESSION_DIR) + "/no-device"; }

std::string WindowsProgram(const std::string& pathInBuild) {
  return std::string(LUMORA_WINDOWS_BUILD_DIR) + "/" + pathInBuild;
}

// linuxPath must be absolute: /tmp/f.bin becomes Z:/tmp/f.bin, with its forward slashes kept.
std::string WindowsPath(const std::string& linuxPath) { return "Z:" + linuxPath; }

std::string Lf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only directly before an LF: "a\r\r\nb" becomes "a\r\nb", and a lone or final CR
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

CliResult RunWindows(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::milliseconds timeout, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {"wine", program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string session = LUMORA_WINE_SESSION_DIR;
#ifdef LUMORA_WINE_KEEPS_DISPLAY
  // The window's tests run on the X server of their session.
  const char* display = std::getenv("DISPLAY");
  const std::string displayEntry = "DISPLAY=" + std::string(display ? display : "");
#else
  const std::string displayEntry = "DISPLAY=";
#endif
  std::vector<std::string> all = {"WINEPREFIX=" + session + "/prefix", "WINEDEBUG=-all",
                                  "LD_PRELOAD=" + std::string(LUMORA_WINE_PRELOAD), displayEntry,
                                  "WAYLAND_DISPLAY="};
  all.insert(all.end(), env.begin(), env.end());
  CliResult result = clitest::RunProgram(argv, all, session, timeout);
  result.out = Lf(result.out);
  result.err = Lf(result.err);
  return result;
}

CliResult RunReg(const std::vector<std::string>& args) {
  // On a loaded machine Wine's loader now and then fails to start its own
  // reg.exe ("Application could not be started, ..."): a fault of the setup,
  // not of the program under test, so the call is made again.
  CliResult result = RunWindows("reg", args);
  // At most three runs in all; a failure without that message, such as a refused key, is returned
  // at once.
  for (int retry = 0; retry < 2 && result.exitCode != 0 &&
                      result.out.find("Application could not be started") != std::string::npos;
       ++retry) {
    result = RunWindows("reg", args);
  }
  return result;
}

WindowsPackages PackWindowsPrograms(const std::string& dir, const std::vector<std::string>& env) {
  const std::string script = std::string(LUMORA_SOURCE_DIR) + "/scripts/package-windows.sh";
  const CliResult pack = clitest::RunProgram(
      {"bash", script, LUMORA_WINDOWS_BUILD_DIR, dir + "/dist"}, env, dir, std::chrono::minutes(3));
  WindowsPackages packages;
  packages.output = pack.out + pack.err;
  const size_t firstLineEnd = pack.out.find('\n');
  if (pack.exitCode != 0 || firstLineEnd == std::string::npos) return packages;
  packages.zip = pack.out.substr(0, firstLineEnd);
  const size_t secondLineEnd = pack.out.find('\n', firstLineEnd + 1);
  // With "a.zip\nb.exe\n" the line ends are at 5 and 11, so this takes 11 - 5 - 1 = 5 characters
  // from 6. Without a second line end the count is huge and substr stops at the end of the text.
  packages.setup = pack.out.substr(firstLineEnd + 1, secondLineEnd - firstLineEnd - 1);
  packages.ok = true;
  return packages;
}

WineComPort::WineComPort(std::vector<std::string> simArgs)
    : sim_(std::make_unique<SimProcess>(std::move(simArgs))) {
  PointCom9At(sim_->PortPath());
}

WineComPort::~WineComPort() {
  // An exception leaving a destructor would end the whole test program. sim_ is destroyed only
  // after this body, so COM9 leaves the terminal first.
  try {
    PointCom9At(NoDevice());
  } catch (const std::exception&) {
    // The next test's WineComPort replaces the link anyway.
  }
}

void WineComPort::UseToolSettings(const std::string& json) {
  config_ = sim_->TempDir() + "/tool.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // later Cli call names the file.
  std::ofstream(config_) << json;
}

CliResult WineComPort::Cli(const std::vector<std::string>& args,
                           std::chrono::milliseconds timeout) {
  std::vector<std::string> all = {"--port", kComPort};
  if (!config_.empty()) all.insert(all.end(), {"--config", WindowsPath(config_)});
  all.insert(all.end(), args.begin(), args.end());
  return CliBare(all, timeout);
}

CliResult WineComPort::CliBare(const std::vector<std::string>& args,
                               std::chrono::milliseconds timeout) {
  return RunWindows(WindowsProgram(kCliExe), args, timeout);
}

}  // namespace lumora::winetest
