// Settings-file benchmark: loading a hand-made settings file whose object
// holds many members the format does not know, as "Load Setting" and
// `lumora-cli settings download FILE` load it (LoadSettingsFile: the read,
// the parse, the warnings, the record shown in the controls).
//
// For each count of unknown members a file is written ("u0000001": 1, ...,
// then "Comm_No": 7) into a folder of its own and loaded a few times. Printed
// per file: its size, the best and the median wall-clock time of a load, and
// the number of warnings the load gave (the first few members are named, the
// others counted in one line). The largest default count is about what the
// 32 MB limit of a settings file allows.
//
//   lumora-bench-settings-load [--rounds N] [COUNT...]   (default 3 rounds;
//                                                          40000 300000 2000000)
//
// Measured on the shared 15-processor build machine (best of 3, wall clock):
//
//   unknown members   file      before (names looked up in a list)   now
//   40 000            0.6 MB    1.27 s (1 round)                      0.028 s
//   300 000           4.5 MB    65.2 s (1 round)                      0.24 s
//   2 000 000         30.0 MB   (not run: about an hour)              2.6 s
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/settings_controls.h"
#include "settings/settings_file.h"
#include "settings/settings_json.h"

namespace lumora::bench {
namespace {

std::string FileOfUnknownMembers(size_t count) {
  std::string text = "{";
  text.reserve(count * 16 + 32);
  char name[32];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "\"u%07zu\": 1,\n", i);
    text += name;
  }
  return text + "\"Comm_No\": 7}\n";
}

int Run(int rounds, const std::vector<size_t>& counts) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("lumora-bench-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("%12s %10s %10s %10s %9s\n", "unknown", "file MB", "best s", "median s", "warnings");
  for (const size_t count : counts) {
    const std::string path = (dir / ("unknown-" + std::to_string(count) + ".ini")).string();
    { std::ofstream(path, std::ios::binary) << FileOfUnknownMembers(count); }
    std::vector<double> seconds;
    size_t warnings = 0;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
      TDisplayInfo info;
      SettingsControls controls;
      LoadDefaultSettings(info, controls);
      std::string err;
      const auto start = std::chrono::steady_clock::now();
      const SettingsFileResult result = LoadSettingsFile(path, info, controls, err);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ok = ok && result.ok && info.Comm_No == 7;
      warnings = result.warnings.size();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%12zu %10.1f %10.3f %10.3f %9zu%s\n", count,
                static_cast<double>(fs::file_size(path)) / 1e6, seconds.front(),
                seconds[seconds.size() / 2], warnings, ok ? "" : "  (load failed)");
    std::fflush(stdout);
    fs::remove(path);
  }
  fs::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace lumora::bench

int main(int argc, char** argv) {
  int rounds = 3;
  std::vector<size_t> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      counts.push_back(static_cast<size_t>(std::strtoull(argv[i], nullptr, 10)));
    }
  }
  if (counts.empty()) counts = {40000, 300000, 2000000};
  return lumora::bench::Run(rounds, counts);
}
