// Fault soak: runs lumora-cli flash and display commands against lumora-sim,
// each run with a fault picked at random, and checks every run:
//   - the exit code and the message the fault must give;
//   - after a run that succeeded, the data in the simulator's flash (or its
//     screen) exactly as sent;
//   - the port free afterwards: the tool has closed it and the next command
//     (clear, at the display's speed of the moment) works;
//   - no process left behind;
//   - the tool's peak memory and open file descriptors steady across runs.
// Prints a table of faults x outcomes and ends "N passed, M failed"; exits 0
// when every run passed, 1 when one failed, 2 when it cannot start.
//   lumora-soak [RUNS]             (default 200)
// SOAK_SEED=n repeats a soak; SOAK_FAULTS="stall busy-port" picks from those
// only; SOAK_JOBS=n runs n at a time (default 3: most of a run is waiting on
// the line).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "pty_number_hold.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kAllFaults = {
    "none",         "silent",     "stall",         "wrong-crc",    "split-frames",  "stray-bytes",
    "repeat-block", "wrong-auth", "unknown-model", "model-no-nul", "port-vanishes", "busy-port"};

// A hung tool is a failed run, not a hung soak.
constexpr seconds kToolTimeout{60};

// A font row the display takes, from the flash catalogue.
struct FontRow {
  int row;
  std::string name;
  std::string addr;  // 8 hex digits, as the simulator's state names it
};

std::vector<FontRow> FontRows() {
  std::vector<FontRow> rows;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (IsDownRowSupported(row)) {
      rows.push_back({row, DownFiles(row).DownName, IntToHexDigits(FlashAddress(row), 8)});
    }
  }
  return rows;
}

// The peaks a sampler saw of the tool while it ran.
struct Peaks {
  long kb = 0;      // VmHWM
  long fds = 0;     // entries of /proc/PID/fd
  int samples = 0;  // looks at the tool after its exec
};

// Samples the tool every 20 ms until it has ended (a zombie has no VmHWM
// and no descriptors, and is not reaped before the sampler returns). Until
// its exec the child is a copy of this program, whose figures are not the
// tool's.
void SamplePeaks(pid_t pid, Peaks& peaks) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (;; std::this_thread::sleep_for(milliseconds(20))) {
    std::string comm;
    std::getline(std::ifstream(proc + "/comm"), comm);
    if (comm.empty()) return;
    if (comm != "lumora-cli") continue;
    std::ifstream status(proc + "/status");
    std::string line;
    bool alive = false;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) {
        alive = true;
        peaks.kb = std::max(peaks.kb, std::atol(line.c_str() + 6));
      }
    }
    if (!alive) return;
    std::error_code ec;
    long fds = 0;
    for (std::filesystem::directory_iterator it(proc + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
      ++fds;
    }
    peaks.fds = std::max(peaks.fds, fds);
    ++peaks.samples;
  }
}

// Another program holding the port: the lock every serial program takes.
class PortLock {
 public:
  explicit PortLock(const std::string& port)
      : fd_(::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) Release();
  }
  ~PortLock() { Release(); }
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// What one run did; reason empty when every check held.
struct RunResult {
  int index = 0;
  std::string fault;
  std::string command;
  Peaks peaks;
  long ms = 0;
  int exitCode = 0;
  std::string toolErr;
  std::string reason;
};

class SoakRun {
 public:
  SoakRun(int index, std::string fault, unsigned seed, const std::vector<FontRow>& rows,
          const std::string& config)
      : rows_(rows), config_(config), random_(seed) {
    result_.index = index;
    result_.fault = std::move(fault);
  }

  RunResult Run() {
    const auto started = Clock::now();
    try {
      RunChecked();
    } catch (const std::exception& e) {
      Expect(std::string("error: ") + e.what(), false);
    }
    result_.ms = std::chrono::duration_cast<milliseconds>(Clock::now() - started).count();
    return result_;
  }

 private:
  int Random(int below) { return static_cast<int>(random_() % static_cast<unsigned>(below)); }

  // The first check that fails is the run's reason.
  void Expect(const std::string& what, bool held) {
    if (!held && result_.reason.empty()) result_.reason = what;
  }

  // A flash of a random font row with a file of size random bytes; --force
  // takes a font file of another size than its set.
  void PickFlash(int size) {
    const FontRow& row = rows_[Random(static_cast<int>(rows_.size()))];
    name_ = row.name;
    addr_ = row.addr;
    file_.clear();
    for (int i = 0; i < size; ++i) file_ += static_cast<char>(random_() & 0xFF);
    command_ = {"flash", "--force", std::to_string(row.row), "@file"};
  }

  // The fault's simulator options, command and what the run must give.
  void Plan() {
    const std::string& fault = result_.fault;
    if (fault == "none") {
      if (Random(2) == 0) {
        PickFlash(Random(1500) + 1);
        expectMsg_ = name_ + " [Succeed]";
        check_ = "flash";
      } else {
        text_ = "SOAK " + std::to_string(Random(32768));
        command_ = {"text", text_};
        check_ = "screen";
      }
    } else if (fault == "silent") {
      simArgs_ = {"--silent"};
      expectRc_ = 1;
      if (Random(2) == 0) {
        command_ = {"version"};
        expectMsg_ = "Read Version Error !";
      } else {
        PickFlash(300);
        expectMsg_ = "Check failed : Time out !";
      }
    } else if (fault == "stall") {
      const int n = Random(3);
      simArgs_ = {"--stall-after-blocks", std::to_string(n)};
      PickFlash((n + 1) * 256 + Random(512) + 1);
      expectRc_ = 1;
      expectMsg_ = "Time Out!";
    } else if (fault == "wrong-crc") {
      simArgs_ = {"--wrong-crc"};
      PickFlash(Random(1200) + 1);
      expectRc_ = 1;
      expectMsg_ = "FAILED " + name_ + " [Failed]:CRC check error";
    } else if (fault == "split-frames" || fault == "stray-bytes") {
      simArgs_ = {"--" + fault};
      PickFlash(Random(1500) + 1);
      expectMsg_ = name_ + " [Succeed]";
      check_ = "flash";
    } else if (fault == "repeat-block") {
      const int blocks = Random(4) + 2;
      simArgs_ = {"--repeat-block", std::to_string(Random(blocks))};
      PickFlash((blocks - 1) * 256 + Random(256) + 1);
      expectMsg_ = name_ + " [Succeed]";
      check_ = "flash";
    } else if (fault == "wrong-auth") {
      simArgs_ = {"--wrong-auth"};
      PickFlash(300);
      expectRc_ = 1;
      expectMsg_ = "Check failed !";
    } else if (fault == "unknown-model") {
      simArgs_ = {"--model", "HV999-XX"};
      PickFlash(300);
      expectRc_ = 1;
      expectMsg_ = "Not found the devies!Unknown model !";
    } else if (fault == "model-no-nul") {
      simArgs_ = {"--model-no-nul"};
      PickFlash(300);
      expectRc_ = 1;
      expectMsg_ = "Not found the devies!Not found Device : Time out !";
    } else if (fault == "port-vanishes") {
      const int n = Random(3) + 1;
      simArgs_ = {"--exit-after-blocks", std::to_string(n)};
      PickFlash((n + 1) * 256 + Random(256));
      expectRc_ = 1;
    } else if (fault == "busy-port") {
      command_ = {"clear"};
      expectRc_ = 1;
      expectMsg_ = "busy";
    }
  }

  void RunChecked() {
    Plan();
    std::vector<std::string> simArgs = {"--config", config_, "--state-bytes"};
    simArgs.insert(simArgs.end(), simArgs_.begin(), simArgs_.end());
    std::unique_ptr<SimProcess> sim;
    try {
      sim = std::make_unique<SimProcess>(simArgs);
    } catch (const std::exception& e) {
      Expect(std::string("simulator did not start: ") + e.what(), false);
      return;
    }
    const std::string port = sim->PortPath();
    const std::string file = sim->TempDir() + "/item.bin";
    for (std::string& arg : command_) {
      if (arg == "@file") arg = file;
    }
    if (!file_.empty()) std::ofstream(file, std::ios::binary) << file_;
    result_.command = command_.front();
    if (result_.fault == "port-vanishes") expectMsg_ = "the serial port " + port + " was lost";

    // The tool waits for a vanished port to come back: its number must not
    // come back as another run's simulator.
    std::optional<PtyNumberHold> vanished;
    if (result_.fault == "port-vanishes") vanished.emplace(port);
    std::optional<PortLock> holder;
    if (result_.fault == "busy-port") {
      holder.emplace(port);
      Expect("the port could not be held for the busy-port fault", holder->Held());
    }
    std::vector<std::string> args = {"--port", port, "--config", config_};
    args.insert(args.end(), command_.begin(), command_.end());
    const clitest::CliResult tool = clitest::RunCliWhile(
        args, sim->TempDir(), [this](pid_t pid) { SamplePeaks(pid, result_.peaks); }, kToolTimeout);
    result_.exitCode = tool.exitCode;
    result_.toolErr = tool.err;
    Expect("exit code " + std::to_string(tool.exitCode) + ", expected " + std::to_string(expectRc_),
           tool.exitCode == expectRc_);
    if (!expectMsg_.empty()) {
      Expect("message \"" + expectMsg_ + "\" missing",
             (tool.err + tool.out).find(expectMsg_) != std::string::npos);
    }
    Expect("the tool ended with an error report", tool.err.find("Sanitizer") == std::string::npos);
    holder.reset();

    if (result_.fault == "port-vanishes") {
      // The display is gone: nothing to talk to, but nothing may be left.
      Expect("process left behind: lumora-sim", sim->WaitExit(seconds(10)) != -1);
      return;
    }
    CheckPortFree(*sim);
    sim->Stop();
    Expect("process left behind: lumora-sim", !sim->Running());
    if (check_ == "flash") {
      const json state = sim->State();
      const std::string hex = BytesToHex(file_);
      bool found = false;
      for (const json& item : state.value("flash", json::array())) {
        std::string got = item.value("hex", "");
        std::transform(got.begin(), got.end(), got.begin(), ::toupper);
        found = found || (item.value("addr", "") == addr_ && got == hex);
      }
      Expect("flash differs from the file", found);
    }
  }

  // The tool has closed the port, the screen shows the text, and the next
  // command at the display's speed of the moment reaches the display.
  void CheckPortFree(const SimProcess& sim) {
    Expect("port still open after the tool ended",
           sim.WaitForState([](const json& s) { return s["tty"]["open"] == false; }));
    if (check_ == "screen") {
      Expect("screen does not show the text", sim.WaitForState([&](const json& s) {
        return s["screen"][0].get<std::string>().rfind(text_, 0) == 0;
      }));
    }
    const json state = sim.State();
    const auto clears = [](const json& s) {
      return std::count_if(s["frames"].begin(), s["frames"].end(),
                           [](const json& f) { return f["kind"] == "clear"; });
    };
    const long before = state.contains("frames") ? clears(state) : 0;
    const clitest::CliResult next =
        clitest::RunCli({"--port", sim.PortPath(), "--baud", std::to_string(state.value("baud", 0)),
                         "--config", config_, "clear"},
                        sim.TempDir(), kToolTimeout);
    Expect("next command failed: " + next.err.substr(0, 200), next.exitCode == 0);
    Expect("next command did not reach the display", sim.WaitForState([&](const json& s) {
      return s.contains("frames") && clears(s) > before && s["tty"]["open"] == false;
    }));
  }

  const std::vector<FontRow>& rows_;
  const std::string& config_;
  std::mt19937 random_;
  RunResult result_;
  std::vector<std::string> simArgs_;
  std::vector<std::string> command_;
  int expectRc_ = 0;
  std::string expectMsg_;
  std::string check_;  // "flash", "screen" or nothing
  std::string text_;
  std::string name_;
  std::string addr_;
  Bytes file_;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

long EnvNumber(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atol(value) : fallback;
}

// The peaks of the first and last run of each kind (a fault and a command):
// runs of different kinds need different amounts (a flash holds its port
// twice and its file in memory, a text neither), so only runs of one kind
// are compared; a run too short for the sampler to see it twice says
// nothing about growth (one look may come just after the exec, before the
// program has loaded: 4 kB and its three standard descriptors). The last run of each kind may need
// no more than its first, with a margin for what the machine's load changes
// between them.
std::vector<std::string> GrowthFailures(const std::vector<RunResult>& results) {
  std::map<std::string, std::pair<Peaks, Peaks>> firstAndLast;
  for (const RunResult& r : results) {
    if (r.peaks.samples < 2) continue;
    const std::string kind = r.fault + " " + r.command;
    auto [it, added] = firstAndLast.try_emplace(kind, r.peaks, r.peaks);
    if (!added) it->second.second = r.peaks;
  }
  std::vector<std::string> failures;
  for (const auto& [kind, peaks] : firstAndLast) {
    const auto& [first, last] = peaks;
    if (last.kb > first.kb * 5 / 4 + 2048 || last.fds > first.fds + 2) {
      failures.push_back("tool grew in its runs of " + kind + ": peak memory " +
                         std::to_string(first.kb) + " kB -> " + std::to_string(last.kb) +
                         " kB, descriptors " + std::to_string(first.fds) + " -> " +
                         std::to_string(last.fds));
    }
  }
  return failures;
}

int Soak(int runs) {
  const unsigned seed = static_cast<unsigned>(EnvNumber("SOAK_SEED", std::time(nullptr)));
  const int jobs = static_cast<int>(std::max(1L, EnvNumber("SOAK_JOBS", 3)));
  const char* faultsEnv = std::getenv("SOAK_FAULTS");
  const std::vector<std::string> faults = faultsEnv && *faultsEnv ? Words(faultsEnv) : kAllFaults;
  for (const std::string& f : faults) {
    if (std::find(kAllFaults.begin(), kAllFaults.end(), f) == kAllFaults.end()) {
      std::cerr << "soak: no fault \"" << f << "\"\n";
      return 2;
    }
  }
  const std::vector<FontRow> rows = FontRows();

  // Shared by the tool and the simulator (same keys); a short reply timer
  // keeps the stalled runs short.
  const testing::TempDir top;
  const std::string config = top.File("lumora.json");
  std::ofstream(config) << "{\"reply_timeout_ms\": 1000}\n";

  std::mt19937 pick(seed);
  std::vector<std::string> planned;
  for (int i = 0; i < runs; ++i) planned.push_back(faults[pick() % faults.size()]);

  std::cout << "soak: " << runs << " runs, seed " << seed << ", " << jobs << " at a time"
            << std::endl;
  std::vector<RunResult> results(runs);
  std::atomic<int> next{0};
  std::mutex printing;
  std::vector<std::thread> workers;
  for (int j = 0; j < std::min(jobs, runs); ++j) {
    workers.emplace_back([&] {
      for (int i; (i = next++) < runs;) {
        RunResult r = SoakRun(i + 1, planned[i], seed + i + 1, rows, config).Run();
        if (!r.reason.empty()) {
          std::string firstLines;
          std::istringstream err(r.toolErr);
          std::string line;
          for (int n = 0; n < 3 && std::getline(err, line); ++n) firstLines += line + " ";
          std::lock_guard<std::mutex> lock(printing);
          std::cerr << "run " << r.index << " (" << r.fault << ") FAILED: " << r.reason << "\n"
                    << "  tool: exit " << r.exitCode << "; " << firstLines << "\n";
        }
        results[i] = std::move(r);
      }
    });
  }
  for (std::thread& w : workers) w.join();

  std::map<std::string, int> passed, failed;
  std::map<std::string, long> ms;
  Peaks most;
  std::vector<std::string> failures;
  for (const RunResult& r : results) {
    ++(r.reason.empty() ? passed : failed)[r.fault];
    if (!r.reason.empty()) {
      failures.push_back("run " + std::to_string(r.index) + " (" + r.fault + "): " + r.reason);
    }
    ms[r.fault] += r.ms;
    most.kb = std::max(most.kb, r.peaks.kb);
    most.fds = std::max(most.fds, r.peaks.fds);
  }
  const std::vector<std::string> growth = GrowthFailures(results);
  failures.insert(failures.end(), growth.begin(), growth.end());

  std::printf("\n%-15s %7s %7s %9s\n", "fault", "passed", "failed", "s a run");
  int totalPassed = 0;
  int totalFailed = static_cast<int>(growth.size());
  for (const std::string& fault : faults) {
    const int p = passed[fault];
    const int f = failed[fault];
    const int n = p + f;
    char perRun[32] = "";
    if (n > 0) std::snprintf(perRun, sizeof perRun, "%.1f", ms[fault] / 1000.0 / n);
    std::printf("%-15s %7d %7d %9s\n", fault.c_str(), p, f, perRun);
    totalPassed += p;
    totalFailed += f;
  }
  std::printf("\ntool peak memory at most %ld kB, open descriptors at most %ld\n", most.kb,
              most.fds);
  for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
  std::printf("%d passed, %d failed\n", totalPassed, totalFailed);
  return totalFailed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace lumora

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  if (argc > 2 || runs <= 0) {
    std::cerr << "usage: lumora-soak [RUNS]\n";
    return 2;
  }
  try {
    return lumora::Soak(runs);
  } catch (const std::exception& e) {
    std::cerr << "soak: " << e.what() << "\n";
    return 2;
  }
}
