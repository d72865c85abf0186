// Font run benchmark: a whole "Font Download" (lumora-cli --port P fonts) into
// a lumora-sim that gives every byte its wire time (--line-rate). The tool
// starts at the user's speed (9600 baud) for the device check and the model
// query, switches the display to 115200 baud for the 74 font sets and back at
// the end.
//
// Printed:
//   total time    from starting lumora-cli to its exit
//   wire time     of every byte exchanged, 10 bits a byte at the speed it
//                 went at (the simulator counts them per speed)
//   ratio         total time / wire time
// and whether the run ended as it must: "Done! [Succeed 74 / Failed 0]",
// rows 2 and 17 logged as not supported, and every built-in image in the
// simulator's flash at its catalogue address with its length.
//
//   lumora-bench-font-run [--paced] [--fast] [--pause MS] [--no-line-rate]
//                         [--one-cpu]
//
// One run prints the paced default and lumora-cli --fast one after the other;
// --paced or --fast alone runs only that one. --pause sets the tool's
// watch_pause_ms instead (a single run). --one-cpu keeps the tool and the
// simulator on one CPU (see cpu_placement.h).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli_run.h"
#include "common/hex.h"
#include "cpu_placement.h"
#include "download/flash_catalogue.h"
#include "fonts/font_images.h"
#include "tool_paths.h"

namespace lumora::bench {
namespace {

using nlohmann::json;

// One way of running lumora-cli: its settings file's pause and its own flags.
struct Mode {
  std::string name;
  std::optional<int> pauseMs;
  std::vector<std::string> cliFlags;
};

struct Options {
  std::vector<Mode> modes;
  bool lineRate = true;
  Placement placement = Placement::kAllCpus;
};

const Mode kPaced{"paced (the default)", std::nullopt, {}};
const Mode kFast{"--fast", std::nullopt, {"--fast"}};

// The simulator writes its state file a moment after the last change.
json WaitForState(const std::string& path, int flashItems) {
  json state;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(path);
    state = json::parse(in, nullptr, false);
    if (!state.is_discarded() && state["flash"].size() == static_cast<size_t>(flashItems) &&
        state["mode"] == "display" && state["baud"] == 9600) {
      break;
    }
    ::usleep(100'000);
  }
  return state;
}

// The font rows' images in flash, by catalogue address: "" when all are
// right, else what is wrong.
std::string CheckFlash(const json& state) {
  std::map<std::string, size_t> lengths;
  for (const json& item : state["flash"]) lengths[item["addr"]] = item["len"];
  std::string wrong;
  int images = 0;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (!IsDownRowSupported(row)) continue;
    ++images;
    const std::string name = DownFiles(row).DownName;
    const auto it = lengths.find(IntToHexDigits(FlashAddress(row), 8));
    const size_t want = FontImageView(name).size();
    if (it == lengths.end()) {
      wrong += " " + name + " missing;";
    } else if (it->second != want) {
      wrong += " " + name + " has " + std::to_string(it->second) + " bytes;";
    }
  }
  if (lengths.size() != static_cast<size_t>(images)) {
    wrong += " " + std::to_string(lengths.size()) + " flash items;";
  }
  return wrong;
}

const char* Verdict(bool ok) { return ok ? "yes" : "NO"; }

int Run(const Options& options, const Mode& mode) {
  char dirTemplate[] = "/tmp/lumora-bench-fonts-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  const std::string config = dir + "/tool.json";
  {
    json settings = json::object();
    if (mode.pauseMs) settings["watch_pause_ms"] = *mode.pauseMs;
    std::ofstream(config) << settings.dump();
  }
  const std::string statePath = dir + "/state.json";
  std::vector<std::string> simArgs = {"--baud", "9600", "--state", statePath, "--config", config};
  if (options.lineRate) simArgs.push_back("--line-rate");
  ChildProcess sim(kSimPath, simArgs);
  const std::string port = sim.ReadLine();
  if (port.empty()) {
    std::fprintf(stderr, "lumora-sim did not start\n");
    return 1;
  }

  // The flags are the fonts command's own, so they follow it.
  std::vector<std::string> cliArgs = {"--port", port, "--config", config, "fonts"};
  cliArgs.insert(cliArgs.end(), mode.cliFlags.begin(), mode.cliFlags.end());
  const CliRun run = RunCli(cliArgs, dir);
  const json state = WaitForState(statePath, 74);

  double wire = 0;
  long bytes = 0;
  std::string perSpeed;
  for (const json& speed : state["wire"]) {
    const long baud = speed["baud"];
    const long count = speed["rx"].get<long>() + speed["tx"].get<long>();
    bytes += count;
    wire += count * 10.0 / static_cast<double>(baud);
    perSpeed += "  " + std::to_string(count) + " at " + std::to_string(baud);
  }
  const bool done = run.out.find("Done! [Succeed 74 / Failed 0]\n") != std::string::npos;
  const bool unsupported =
      run.err.find("FAILED CP437_40x40 [Failed]:not suport\n") != std::string::npos &&
      run.err.find("FAILED CP936_GBK [Failed]:not suport\n") != std::string::npos;
  const std::string flashWrong = CheckFlash(state);

  std::printf("Font Download, tool at 9600 baud switching to 115200%s, %s, %s:\n",
              options.lineRate ? "" : " (no line rate)", mode.name.c_str(),
              PlacementName(options.placement).c_str());
  std::printf("  total time    %8.3f s  (lumora-cli exit code %d)\n", run.seconds, run.exitCode);
  std::printf("  wire time     %8.3f s  (%ld bytes:%s baud)\n", wire, bytes, perSpeed.c_str());
  std::printf("  ratio         %8.3f\n", wire > 0 ? run.seconds / wire : 0.0);
  std::printf("  \"Done! [Succeed 74 / Failed 0]\"        %s\n", Verdict(done));
  std::printf("  rows 2 and 17 logged as not supported  %s\n", Verdict(unsupported));
  std::printf("  74 images in flash at their addresses  %s%s\n", Verdict(flashWrong.empty()),
              flashWrong.c_str());
  std::fflush(stdout);
  if (!done) std::fprintf(stderr, "lumora-cli's output:\n%s%s", run.out.c_str(), run.err.c_str());

  sim.StopAndReadRest();
  for (const char* name : {"/tool.json", "/state.json", "/cli.out", "/cli.err"}) {
    std::remove((dir + name).c_str());
  }
  ::rmdir(dir.c_str());
  return done && unsupported && flashWrong.empty() ? 0 : 1;
}

}  // namespace
}  // namespace lumora::bench

int main(int argc, char** argv) {
  using namespace lumora::bench;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pause" && i + 1 < argc) {
      const int pause = std::atoi(argv[++i]);
      options.modes.push_back({"watch pause " + std::to_string(pause) + " ms", pause, {}});
    } else if (arg == "--paced") {
      options.modes.push_back(kPaced);
    } else if (arg == "--fast") {
      options.modes.push_back(kFast);
    } else if (arg == "--no-line-rate") {
      options.lineRate = false;
    } else if (arg == "--one-cpu") {
      options.placement = Placement::kOneCpu;
    } else {
      std::fprintf(stderr,
                   "usage: lumora-bench-font-run [--paced] [--fast] [--pause MS] "
                   "[--no-line-rate] [--one-cpu]\n");
      return 2;
    }
  }
  if (options.modes.empty()) options.modes = {kPaced, kFast};
  if (!Place(options.placement)) {
    std::fprintf(stderr, "cannot run %s\n", PlacementName(options.placement).c_str());
    return 1;
  }
  int result = 0;
  for (const Mode& mode : options.modes) result = Run(options, mode) != 0 ? 1 : result;
  return result;
}
