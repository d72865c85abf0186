#include "sim_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "temp_dir.h"
#include "tool_paths.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kPollStep{10};

// The simulators a test program starts register in a port list of the
// program's own, which they inherit from its environment: a test beside it
// then never sees them. Otherwise a form picking the first listed port, a
// port-list check or a pseudo-terminal number freed by one test and taken by
// another could reach into another test's display.
class OwnPortRegistry {
 public:
  OwnPortRegistry() { ::setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1); }

 private:
  testing::TempDir folder_;
};
const OwnPortRegistry ownPortRegistry;

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, so pattern ends up as
  // the real path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumora-sim-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error(std::string("cannot create a temporary folder: ") +
                             std::strerror(errno));
  }
  return pattern;
}

// Reads the first line from fd within the time left; empty on time-out or EOF.
std::string ReadFirstLine(int fd, Clock::time_point deadline) {
  std::string line;
  for (;;) {
    // Worked out anew for each byte, so a line that trickles in cannot stretch the deadline.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {};
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
}

// Runs in the forked child and never returns: execv replaces the process, or _exit ends it without
// running the test program's exit handlers there.
[[noreturn]] void RunSim(const std::vector<std::string>& args, int stdoutFd) {
  // The simulator must not outlive a test program that dies.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ::dup2(stdoutFd, STDOUT_FILENO);
  // Nothing of the test program's (other simulators' ports, its own line)
  // stays open in the simulator.
  ::close_range(3, ~0U, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
  ::_exit(127);
}

}  // namespace

SimProcess::SimProcess(std::vector<std::string> args, milliseconds startTimeout) {
  tempDir_ = MakeTempDir();
  statePath_ = tempDir_ + "/state.json";
  args.insert(args.begin(), {kSimPath, "--state", statePath_});
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  pid_ = ::fork();
  if (pid_ == 0) RunSim(args, fds[1]);
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  portPath_ = ReadFirstLine(fds[0], Clock::now() + startTimeout);
  // The simulator writes nothing more to its output.
  ::close(fds[0]);
  if (portPath_.empty()) {
    Kill();
    std::filesystem::remove_all(tempDir_);
    throw std::runtime_error("lumora-sim did not report its port (see its messages above)");
  }
}

SimProcess::~SimProcess() {
  if (Running()) Stop();
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

nlohmann::json SimProcess::State() const {
  std::ifstream in(statePath_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a missing or half-written file gives a discarded value, so pollers see an
  // empty object and look again.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  return doc.is_discarded() ? nlohmann::json::object() : doc;
}

bool SimProcess::WaitForState(const std::function<bool(const nlohmann::json&)>& pred,
                              milliseconds timeout, nlohmann::json* last) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    nlohmann::json state = State();
    // A predicate that reads a member the state lacks fails, it does not throw.
    bool ok = false;
    try {
      ok = pred(state);
    } catch (const nlohmann::json::exception&) {
    }
    // The predicate is tried before the time is checked, so even a zero timeout gets one look.
    if (ok || Clock::now() >= deadline) {
      if (last) *last = std::move(state);
      return ok;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

bool SimProcess::WaitReceived(const std::string& hex, nlohmann::json* last,
                              milliseconds timeout) const {
  return WaitForState(
      [&](const nlohmann::json& s) { return s.value("rx_hex", std::string()) == hex; }, timeout,
      last);
}

nlohmann::json ExpectReceived(const SimProcess& sim, const std::string& hex) {
  nlohmann::json state;
  EXPECT_TRUE(sim.WaitReceived(hex, &state))
      << "expected " << hex << "\n     got " << state.value("rx_hex", std::string());
  return state;
}

void SimProcess::Reap(int options) {
  if (pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, options);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG, 0 means still running and changes nothing. ECHILD means there is no child left
  // to collect, so its status is unknown and stays -1. Otherwise the raw status is kept: exit code
  // 3 reads as 768.
  if (r == pid_ || (r < 0 && errno == ECHILD)) {
    status_ = r == pid_ ? status : -1;
    pid_ = -1;
  }
}

bool SimProcess::Running() {
  Reap(WNOHANG);
  return pid_ > 0;
}

int SimProcess::WaitExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Running()) {
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
  return status_;
}

int SimProcess::Stop() {
  if (!Running()) return status_;
  ::kill(pid_, SIGTERM);
  // WaitExit gives -1 for a time-out and for an unknown status alike, so Running decides whether
  // SIGKILL is needed.
  if (WaitExit(std::chrono::seconds(5)) == -1 && Running()) Kill();
  return status_;
}

void SimProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  Reap(0);
}

}  // namespace lumora
