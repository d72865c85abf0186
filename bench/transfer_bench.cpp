// Transfer benchmark: one 102400-byte font item (row 6, "CP850") into a
// lumora-sim that gives every byte its wire time at 115200 baud, once with the
// receive watch's pause at 50 ms and once at 0, each with the processes kept
// on one CPU and then spread over all (see cpu_placement.h). A relay between
// tool and simulator times the item on the line.
//
// Printed per run:
//   transfer time  from the start-download command to the download end
//   wire time      of the bytes exchanged in that span (10 bits a byte)
//   ratio          transfer time / wire time
//   share          wire time / transfer time: the share of the line's limit
//   tool CPU       user + system time of this process over the whole run
//   turnaround     the tool's own work per block: from the last byte of a
//                  block request to the first byte of its answer
//
//   lumora-bench-transfer [--size BYTES] [--no-line-rate] [--pause MS]...
//                         [--latency MS]... [--one-cpu | --all-cpus] [--repeat N]
//
// --repeat runs each setting N times and ends it with the shares of all runs
// and their median: on a shared or virtual machine single runs scatter.
//
// --latency runs each setting once per adapter latency (lumora-sim
// --reply-latency MS: a USB adapter's latency timer) and ends with a table of
// the share at each latency beside the best any tool can do there: the wire
// time plus the latency once per block request and once for the download
// end, since the display asks for a block only after the one before it came.
// The figures, at the watch's pause 0 (--fast):
//   lumora-bench-transfer --pause 0 --all-cpus --latency 0 --latency 1
//                         --latency 4 --latency 16 --repeat 3
//
// A 20 MB item without wire timing (sent whole, every block answered):
//   lumora-bench-transfer --size 20971520 --no-line-rate --pause 0
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_host.h"
#include "child_process.h"
#include "common/tool_settings.h"
#include "cpu_placement.h"
#include "download/download_engine.h"
#include "serial/serial_context.h"
#include "tool_paths.h"
#include "wire_relay.h"

namespace lumora::bench {
namespace {

constexpr int kCp850Row = 6;
constexpr double kBaud = 115200.0;

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string SelfPath() {
  char path[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

struct Options {
  size_t size = 102400;
  bool lineRate = true;
  std::vector<int> pauses = {50, 0};
  std::vector<Placement> placements = {Placement::kOneCpu, Placement::kAllCpus};
  std::vector<int> latencies = {0};
  int repeat = 1;
};

// What one run measured on the line.
struct RunFigures {
  double transfer = 0;  // s, from the start-download command to the download end
  double wire = 0;      // s, the wire time of the bytes exchanged in that span
  size_t requests = 0;  // block requests answered
  double Share() const { return wire / transfer; }
};

// The item's figures, or nullopt when the run failed.
std::optional<RunFigures> RunOnce(const Options& options, int pauseMs, int latencyMs,
                                  Placement placement, const std::string& file) {
  if (!Place(placement)) {
    std::fprintf(stderr, "cannot run %s\n", PlacementName(placement).c_str());
    return std::nullopt;
  }
  std::vector<std::string> simArgs = {"--baud", "9600"};
  if (options.lineRate) simArgs.push_back("--line-rate");
  if (latencyMs > 0) {
    simArgs.push_back("--reply-latency");
    simArgs.push_back(std::to_string(latencyMs));
  }
  ChildProcess sim(kSimPath, simArgs);
  const std::string simPort = sim.ReadLine();
  if (simPort.empty()) {
    std::fprintf(stderr, "lumora-sim did not start\n");
    return std::nullopt;
  }
  ChildProcess relay(SelfPath(), {"--relay", simPort});
  const std::string toolPort = relay.ReadLine();
  if (toolPort.empty()) {
    std::fprintf(stderr, "the relay did not start\n");
    return std::nullopt;
  }

  SerialContext ctx;
  ctx.SelectedPort = toolPort;
  ctx.SelectedBaud = 9600;
  ToolSettings settings = DefaultToolSettings();
  settings.watch_pause_ms = pauseMs;
  BenchHost host;
  DownloadEngine engine(ctx, settings, host, host, host);
  host.Attach(engine);

  const double cpuBefore = CpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  if (engine.DownloadSingle(kCp850Row, file)) host.RunUntilIdle(std::chrono::minutes(30));
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = CpuSeconds() - cpuBefore;

  long long itemUs = 0, bytes = 0, meanUs = 0, medianUs = 0, p99Us = 0, maxUs = 0;
  size_t blocks = 0;
  std::istringstream(relay.StopAndReadRest()) >> itemUs >> bytes >> blocks >> meanUs >> medianUs >>
      p99Us >> maxUs;

  const double transfer = itemUs / 1e6;
  const double wire = bytes * 10.0 / kBaud;
  std::printf("watch pause %d ms, adapter latency %d ms, %zu bytes%s, %s:\n", pauseMs, latencyMs,
              options.size, options.lineRate ? " at 115200 baud" : " (no line rate)",
              PlacementName(placement).c_str());
  for (const std::string& m : host.Messages()) std::printf("  %s\n", m.c_str());
  std::printf("  progress        %d of %d at the end, %ld steps\n", host.ProgressPos(),
              host.ProgressMax(), host.ProgressSteps());
  std::printf("  transfer time   %8.3f s\n", transfer);
  std::printf("  wire time       %8.3f s  (%lld bytes exchanged)\n", wire, bytes);
  std::printf("  ratio           %8.3f\n", wire > 0 ? transfer / wire : 0.0);
  std::printf("  share           %8.3f  of the line's limit\n",
              transfer > 0 ? wire / transfer : 0.0);
  const double toolTurnaround = meanUs * static_cast<double>(blocks) / 1e6;
  std::printf("  off the wire    %8.3f s  (tool's turnaround %.3f s, the display's %.3f s)\n",
              transfer - wire, toolTurnaround, transfer - wire - toolTurnaround);
  std::printf("  whole run       %8.3f s  (with the protocol's fixed pauses)\n", wall);
  std::printf("  tool CPU time   %8.3f s\n", cpu);
  std::printf(
      "  turnaround      mean %.3f ms, median %.3f ms, 99%% %.3f ms, max %.3f ms "
      "over %zu blocks\n",
      meanUs / 1e3, medianUs / 1e3, p99Us / 1e3, maxUs / 1e3, blocks);
  std::fflush(stdout);
  if (transfer <= 0) return std::nullopt;
  return RunFigures{transfer, wire, blocks};
}

// The run of median share among runs (the lower middle one of an even count).
RunFigures MedianRun(std::vector<RunFigures> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const RunFigures& a, const RunFigures& b) { return a.Share() < b.Share(); });
  return runs[(runs.size() - 1) / 2];
}

void PrintShares(const std::vector<RunFigures>& runs) {
  std::printf("  shares of %zu runs:", runs.size());
  for (const RunFigures& run : runs) std::printf(" %.3f", run.Share());
  std::printf("\n  median share    %8.3f\n", MedianRun(runs).Share());
  std::fflush(stdout);
}

struct LatencyRow {
  int pauseMs;
  int latencyMs;
  Placement placement;
  RunFigures run;  // the median run
};

// The share at each latency beside the best possible there, as a Markdown
// table.
void PrintLatencyTable(const std::vector<LatencyRow>& rows) {
  std::printf(
      "\n| Adapter latency | Watch pause | CPUs | Transfer time | Wire time | Share of the line | "
      "Best possible: wire + latency per block | Its share |\n"
      "|---|---|---|---|---|---|---|---|\n");
  for (const LatencyRow& row : rows) {
    // A latency for each block request and one for the download end.
    const double best =
        row.run.wire + row.latencyMs / 1e3 * static_cast<double>(row.run.requests + 1);
    std::printf("| %d ms | %d ms | %s | %.2f s | %.2f s | %.3f | %.2f s | %.3f |\n", row.latencyMs,
                row.pauseMs, PlacementName(row.placement).c_str(), row.run.transfer, row.run.wire,
                row.run.Share(), best, row.run.wire / best);
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace lumora::bench

int main(int argc, char** argv) {
  using namespace lumora::bench;
  if (argc == 3 && std::strcmp(argv[1], "--relay") == 0) return RunWireRelay(argv[2]);

  Options options;
  std::vector<int> pauses;
  std::vector<int> latencies;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      options.size = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--no-line-rate") {
      options.lineRate = false;
    } else if (arg == "--one-cpu") {
      options.placements = {Placement::kOneCpu};
    } else if (arg == "--all-cpus") {
      options.placements = {Placement::kAllCpus};
    } else if (arg == "--repeat" && i + 1 < argc) {
      options.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--pause" && i + 1 < argc) {
      pauses.push_back(std::atoi(argv[++i]));
    } else if (arg == "--latency" && i + 1 < argc) {
      latencies.push_back(std::clamp(std::atoi(argv[++i]), 0, 255));
    } else {
      std::fprintf(stderr,
                   "usage: lumora-bench-transfer [--size BYTES] [--no-line-rate] [--pause MS]... "
                   "[--latency MS]... [--one-cpu | --all-cpus] [--repeat N]\n");
      return 2;
    }
  }
  if (!pauses.empty()) options.pauses = pauses;
  if (!latencies.empty()) options.latencies = latencies;

  char dir[] = "/tmp/lumora-bench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string file = std::string(dir) + "/850_80x40.bin";
  {
    std::string data(options.size, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + i / 256);
    std::ofstream(file, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  bool ok = true;
  std::vector<LatencyRow> rows;
  for (int pause : options.pauses) {
    for (int latency : options.latencies) {
      for (Placement placement : options.placements) {
        std::vector<RunFigures> runs;
        for (int run = 0; run < options.repeat; ++run) {
          const std::optional<RunFigures> figures =
              RunOnce(options, pause, latency, placement, file);
          ok = figures.has_value() && ok;
          if (figures) runs.push_back(*figures);
        }
        if (options.repeat > 1 && !runs.empty()) PrintShares(runs);
        if (!runs.empty()) rows.push_back({pause, latency, placement, MedianRun(runs)});
      }
    }
  }
  if (!latencies.empty()) PrintLatencyTable(rows);
  std::remove(file.c_str());
  ::rmdir(dir);
  return ok ? 0 : 1;
}
