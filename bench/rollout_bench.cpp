// Rollout benchmark: one profile (settings block, character set and code
// page, brightness, two large font sets) applied by lumora-cli apply to one
// lumora-sim, then to 8 at once, every simulator giving each byte its wire
// time (--line-rate). The displays start at 9600 baud; the font sets go at
// the transfer speed.
//
// Printed for each run:
//   total time      from starting lumora-cli to its exit
//   processor time  lumora-cli's own, user and system (getrusage of the child)
//   and whether every display ended as the profile says
// and the 8 displays' total time against one display's (the goal: within 1.1).
//
//   lumora-bench-rollout [--displays N] [--one-cpu]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli_run.h"
#include "common/hex.h"
#include "cpu_placement.h"
#include "download/flash_catalogue.h"
#include "settings/catalogue.h"
#include "tool_paths.h"

namespace lumora::bench {
namespace {

using nlohmann::json;

// The two large sets: 256 glyphs of 40 x 80 dots, 102400 bytes each.
const char* const kFontSets[] = {"CP866", "CP437"};

struct Display {
  std::unique_ptr<ChildProcess> sim;
  std::string port;
  std::string statePath;
};

// What is wrong with a display after the profile was applied ("" when
// nothing): its state file, rewritten a moment after the last change.
std::string CheckDisplay(const Display& display) {
  std::set<std::string> want;
  for (const char* name : kFontSets) {
    want.insert(IntToHexDigits(FlashAddress(FindDownRow(name)), 8));
  }
  std::string wrong;
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(display.statePath);
    const json state = json::parse(in, nullptr, false);
    wrong.clear();
    if (state.is_discarded()) {
      wrong = " no state;";
    } else {
      std::set<std::string> written;
      for (const json& item : state["flash"]) written.insert(item["addr"].get<std::string>());
      if (written != want) wrong += " font sets in flash: " + json(written).dump() + ";";
      if (state["interchar"] != InterChars[FindInterCharByName("Russia")].InterCharNo) {
        wrong += " interchar " + state["interchar"].dump() + ";";
      }
      if (state["codepage"] != CodePages[FindCodePageByName("CP866")].CodePageNoNew) {
        wrong += " codepage " + state["codepage"].dump() + ";";
      }
      if (state["brightness"] != 3) wrong += " brightness " + state["brightness"].dump() + ";";
      if (state["settings_block_hex"] == "") wrong += " no settings block;";
      if (state["mode"] != "display" || state["baud"] != 9600) wrong += " not back at 9600;";
    }
    if (wrong.empty()) break;
    ::usleep(100'000);
  }
  return wrong;
}

struct Figures {
  double seconds = 0;
  bool ok = false;
};

Figures ApplyTo(const std::vector<Display>& displays, size_t count, const std::string& profile,
                const std::string& dir) {
  std::vector<std::string> args;
  for (size_t i = 0; i < count; ++i) {
    args.push_back("--port");
    args.push_back(displays[i].port);
  }
  args.insert(args.end(), {"--config", dir + "/tool.json", "apply", profile});
  const CliRun run = RunCli(args, dir);
  bool ok = run.exitCode == 0;
  std::printf("%zu display%s at once:\n", count, count == 1 ? "" : "s");
  std::printf("  total time      %8.3f s  (lumora-cli exit code %d)\n", run.seconds, run.exitCode);
  std::printf("  processor time  %8.3f s  (user %.3f s, system %.3f s)\n",
              run.userSeconds + run.systemSeconds, run.userSeconds, run.systemSeconds);
  for (size_t i = 0; i < count; ++i) {
    const std::string wrong = CheckDisplay(displays[i]);
    ok = ok && wrong.empty();
    if (!wrong.empty()) std::printf("  %s:%s\n", displays[i].port.c_str(), wrong.c_str());
  }
  std::printf("  every display as the profile says  %s\n", ok ? "yes" : "NO");
  std::fflush(stdout);
  if (!ok) std::fprintf(stderr, "lumora-cli's output:\n%s%s", run.out.c_str(), run.err.c_str());
  return {run.seconds, ok};
}

int Run(size_t count, Placement placement) {
  char dirTemplate[] = "/tmp/lumora-bench-rollout-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  std::ofstream(dir + "/tool.json") << "{}";
  const std::string profile = dir + "/profile.json";
  json fonts = json::array();
  for (const char* name : kFontSets) fonts.push_back(name);
  std::ofstream(profile) << json{
      {"lumora_profile", 1},
      {"description", "rollout benchmark"},
      {"settings", {{"Baud_Rate", 0}, {"Comm_No", 255}}},
      {"charset", {{"interchar", "Russia"}, {"codepage", "CP866"}}},
      {"brightness", 60},
      {"fonts", fonts}}.dump(2);
  std::vector<Display> displays(count);
  for (size_t i = 0; i < count; ++i) {
    Display& display = displays[i];
    display.statePath = dir + "/state" + std::to_string(i) + ".json";
    display.sim = std::make_unique<ChildProcess>(
        kSimPath, std::vector<std::string>{"--baud", "9600", "--line-rate", "--state",
                                           display.statePath, "--config", dir + "/tool.json"});
    display.port = display.sim->ReadLine();
    if (display.port.empty()) {
      std::fprintf(stderr, "lumora-sim did not start\n");
      return 1;
    }
  }
  std::printf(
      "Profile: settings block, Russia and CP866, 60 %%, font sets CP866 and CP437 "
      "(2 x 102400 bytes); displays at 9600 baud with line rate, %s\n",
      PlacementName(placement).c_str());
  const Figures one = ApplyTo(displays, 1, profile, dir);
  const Figures all = ApplyTo(displays, count, profile, dir);
  if (one.seconds > 0) {
    std::printf("%zu displays against one: %.3f (goal: at most 1.1)\n", count,
                all.seconds / one.seconds);
  }
  for (Display& display : displays) {
    display.sim->StopAndReadRest();
    std::remove(display.statePath.c_str());
  }
  for (const char* name : {"/tool.json", "/profile.json", "/cli.out", "/cli.err"}) {
    std::remove((dir + name).c_str());
  }
  ::rmdir(dir.c_str());
  return one.ok && all.ok ? 0 : 1;
}

}  // namespace
}  // namespace lumora::bench

int main(int argc, char** argv) {
  using namespace lumora::bench;
  size_t count = 8;
  Placement placement = Placement::kAllCpus;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--displays" && i + 1 < argc) {
      count = static_cast<size_t>(std::max(1, std::atoi(argv[++i])));
    } else if (arg == "--one-cpu") {
      placement = Placement::kOneCpu;
    } else {
      std::fprintf(stderr, "usage: lumora-bench-rollout [--displays N] [--one-cpu]\n");
      return 2;
    }
  }
  if (!Place(placement)) {
    std::fprintf(stderr, "cannot run %s\n", PlacementName(placement).c_str());
    return 1;
  }
  return Run(count, placement);
}
