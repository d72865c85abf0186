/*
 * Forks and execs a program, usually lumora-cli, with a chosen environment, stdin, stdout and
 * user, and gathers what it writes. The functions that start a program prepare those choices and
 * hand them to Run, which starts the child, drains its stdout and stderr until both close or the
 * deadline passes, and then reaps it. A callback may run on a thread of its own meanwhile; a
 * mutex-guarded LiveOutput passes it the output as it is read. Two text helpers count matches and
 * pick a port's line out of a listing.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "tool_paths.h"

extern char** environ;

namespace lumora::clitest {
namespace {

// The environment of this process with the NAME=VALUE entries of overrides
// replacing those of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current(*entry);
    // The name keeps its "=", so an override "LUMORA_PORT=x" replaces LUMORA_PORT but leaves an
    // entry such as LUMORA_PORTS alone.
    const std::string name = current.substr(0, current.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : overrides) replaced = replaced || o.rfind(name, 0) == 0;
    if (!replaced) env.push_back(current);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are used. The null at the end is what exec needs to find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both pipes until they close or the deadline passes.
bool Drain(int outFd, int errFd, CliResult& result, std::chrono::steady_clock::time_point deadline,
           LiveOutput* live) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // Worked out anew each round, so the timeout covers the whole run and not each read. The cast
    // drops fractions: with 0.4 ms left the count is 0 and the wait ends.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // When poll times out it returns 0 with no revents set; the loop below then does nothing and
    // the next round finds the deadline passed.
    const int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    for (int i = 0; i < 2; ++i) {
      // A hang-up without POLLIN also leads to a read, which is how the end of the stream is
      // noticed.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
        if (live != nullptr) live->Add(i == 1, buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // End of stream, or an error other than an interruption; on Linux a pseudo-terminal's
        // master reports its closed slave as EIO, not as 0 bytes. poll skips a negative
        // descriptor, so the other stream is read on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

// Starts the program with stdin from stdinPath and stdout/stderr into the
// pipes; as nobody when dropPrivileges. Returns the child's pid or -1.
pid_t StartChild(std::vector<std::string>& argv, std::vector<std::string>& env, int outFd,
                 int errFd, bool dropPrivileges, const std::string& stdinPath) {
  // Both arrays are built before fork: allocating in the child could hang on a heap lock that
  // another thread held at that moment.
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // In the child only async-signal-safe calls until exec.
  const int input = open(stdinPath.c_str(), O_RDONLY);
  // The copies made by dup2 lose the close-on-exec flag, so 0, 1 and 2 outlive exec while the
  // pipe's own descriptors do not. A failure here ends in 127, the same code as a failed exec.
  if (input < 0 || dup2(input, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
  // Only these three: a descriptor another thread of a test opened without
  // O_CLOEXEC (a file stream, a held port) must not live on in the program.
  close_range(3, ~0U, 0);
  // The user id goes last, since after setuid the process no longer has the right to change its
  // groups.
  if (dropPrivileges) {
    const gid_t nogroup = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(65534) != 0) _exit(126);
  }
  // A name without a slash is looked up in the PATH of this process, not in one that env may
  // carry.
  execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
  _exit(127);
}

// A copy of the program in a fresh folder under /tmp that every user may
// enter: the build tree may lie where "nobody" cannot reach it (a clone in
// root's own home folder of mode 0700). Removed with the object.
class ReachableCopy {
 public:
  ReachableCopy() {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X's in place, hence a string that can be changed.
    std::string pattern = "/tmp/lumora-cli-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    path_ = dir_ + "/lumora-cli";
    fs::copy_file(kCliPath, path_);
    constexpr auto kReadAndRun = fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
    // mkdtemp makes the folder with mode 0700; 0755 on both the folder and the copy lets another
    // user enter the one and run the other.
    fs::permissions(dir_, kReadAndRun);
    fs::permissions(path_, kReadAndRun);
  }
  ~ReachableCopy() {
    // With an error_code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ReachableCopy(const ReachableCopy&) = delete;
  ReachableCopy& operator=(const ReachableCopy&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
};

// A pseudo-terminal for the program's stdout, raw so that its bytes come
// through as written (no "\r\n" for "\n").
struct StdoutTerminal {
  int master = -1;
  // -1 means not held here: Run takes the slave over and sets this back, so the destructor closes
  // it only if no run took it.
  int slave = -1;
  StdoutTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal");
    }
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal's slave");
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~StdoutTerminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  StdoutTerminal(const StdoutTerminal&) = delete;
  StdoutTerminal& operator=(const StdoutTerminal&) = delete;
};

// All starts end here. argv comes by value because exec wants writable strings. whileRunning must
// not throw, since an exception that leaves a thread's function ends the whole test program.
CliResult Run(std::vector<std::string> argv, const std::vector<std::string>& environment,
              std::chrono::milliseconds timeout, bool dropPrivileges,
              const std::function<void(pid_t)>& whileRunning = {},
              const std::string& stdinPath = "/dev/null", StdoutTerminal* terminal = nullptr,
              LiveOutput* live = nullptr) {
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (terminal != nullptr) {
    // The program writes into the terminal; the test reads its master side.
    close(outPipe[0]);
    close(outPipe[1]);
    // Only the program may keep the slave side open: its end is the end of
    // what the master reads.
    outPipe[0] = dup(terminal->master);
    // The master was duplicated, so closing outPipe[0] leaves the terminal's own one open; the
    // slave changes owner and is closed below with the write ends.
    outPipe[1] = terminal->slave;
    terminal->slave = -1;
  }
  std::vector<std::string> env = ChildEnvironment(environment);
  const pid_t pid = StartChild(argv, env, outPipe[1], errPipe[1], dropPrivileges, stdinPath);
  // The parent's write ends must go before Drain, or the pipes would stay open after the child's
  // end and each run would last until its timeout.
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  CliResult result;
  // Joined before the child is reaped, so its pid stays its own meanwhile.
  std::thread helper;
  if (whileRunning) helper = std::thread([&whileRunning, pid] { whileRunning(pid); });
  const bool drained =
      Drain(outPipe[0], errPipe[0], result, std::chrono::steady_clock::now() + timeout, live);
  if (!drained) kill(pid, SIGKILL);
  // Closed before the join, so that a helper still waiting in WaitFor wakes now and not after its
  // own timeout.
  if (live != nullptr) live->Close();
  if (helper.joinable()) helper.join();
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that calls exit(3) gives 3 and one ended by a signal gives -1. After a timeout it is
  // -1 too, even if the child managed to exit with 0 just before the kill.
  result.exitCode = drained && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The program's state (a run's journal) stays in the test's own folder.
std::string StateHome(const std::string& configHome) {
  return "XDG_STATE_HOME=" + configHome + "/state";
}

std::vector<std::string> CliArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kCliPath};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

CliResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& configHome, std::chrono::milliseconds timeout) {
  std::vector<std::string> all = env;
  all.push_back("XDG_CONFIG_HOME=" + configHome);
  all.push_back(StateHome(configHome));
  return Run(argv, all, timeout, false);
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& configHome,
                 std::chrono::milliseconds timeout) {
  // The user's own defaults of --port and --baud must not reach a test.
  return RunCliWithEnv(args, {}, configHome, timeout);
}

CliResult RunCliWhile(const std::vector<std::string>& args, const std::string& configHome,
                      const std::function<void(pid_t)>& whileRunning,
                      std::chrono::milliseconds timeout) {
  // An empty value still replaces an inherited one, so a port set in the tester's shell does not
  // reach the program.
  std::vector<std::string> env = {"LUMORA_PORT=", "LUMORA_BAUD=", "XDG_CONFIG_HOME=" + configHome,
                                  StateHome(configHome)};
  return Run(CliArgv(args), env, timeout, false, whileRunning);
}

CliResult RunCliWatching(const std::vector<std::string>& args, const std::string& configHome,
                         const std::function<void(pid_t, LiveOutput&)>& whileRunning,
                         std::chrono::milliseconds timeout) {
  std::vector<std::string> env = {"LUMORA_PORT=", "LUMORA_BAUD=", "XDG_CONFIG_HOME=" + configHome,
                                  StateHome(configHome)};
  // The callback holds a reference to this object, which stays valid because Run joins the helper
  // before it returns.
  LiveOutput live;
  return Run(
      CliArgv(args), env, timeout, false, [&](pid_t pid) { whileRunning(pid, live); }, "/dev/null",
      nullptr, &live);
}

// check runs with the mutex held, so it must use only its two arguments; calling Out or Err on the
// same object from it would lock the mutex twice.
bool LiveOutput::WaitFor(const Check& check, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return closed_ || check(out_, err_); });
  // Asked once more after the wait, so the output decides and not the reason for waking: a program
  // that prints its ready line and ends at once still gives true.
  return check(out_, err_);
}

bool LiveOutput::WaitForOut(const std::string& text, size_t times,
                            std::chrono::milliseconds timeout) {
  return WaitFor(
      [&](const std::string& out, const std::string&) { return Occurrences(out, text) >= times; },
      timeout);
}

// Returns a copy made under the lock, as the draining thread may append at any time.
std::string LiveOutput::Out() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string LiveOutput::Err() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

void LiveOutput::Add(bool err, const char* data, size_t size) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    (err ? err_ : out_).append(data, size);
  }
  // Notified after the lock is released, so a woken waiter can take the mutex at once.
  changed_.notify_all();
}

void LiveOutput::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

// Matches do not overlap: "aa" occurs twice in "aaaa" and once in "aaa". text must not be empty,
// because the search moves on by its length.
size_t Occurrences(const std::string& haystack, const std::string& text) {
  size_t count = 0;
  for (size_t at = haystack.find(text); at != std::string::npos;
       at = haystack.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& configHome,
                           const std::string& typed, std::chrono::milliseconds timeout) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master) != 0 ||
      unlockpt(master) != 0) {
    if (master >= 0) close(master);
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  // Copied at once, since ptsname may reuse its buffer on the next call. The child opens the slave
  // by this path as its stdin.
  const std::string terminal = ptsname(master);
  // The terminal keeps the line until the program reads it.
  const bool written =
      write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  std::vector<std::string> env = {"LUMORA_PORT=", "LUMORA_BAUD=", "XDG_CONFIG_HOME=" + configHome,
                                  StateHome(configHome)};
  // If the typed text was not taken whole, nothing is started and the result keeps its exit code
  // of -1 with empty output.
  CliResult result = written ? Run(CliArgv(args), env, timeout, false, {}, terminal) : CliResult{};
  // Held open until the run is over; closing the master earlier would hang up the program's stdin.
  close(master);
  return result;
}

CliResult RunCliWithStdoutOnTerminal(const std::vector<std::string>& args,
                                     const std::string& configHome,
                                     std::chrono::milliseconds timeout) {
  std::vector<std::string> env = {"LUMORA_PORT=", "LUMORA_BAUD=", "XDG_CONFIG_HOME=" + configHome,
                                  StateHome(configHome)};
  StdoutTerminal terminal;
  return Run(CliArgv(args), env, timeout, false, {}, "/dev/null", &terminal);
}

CliResult RunCliWithEnv(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        const std::string& configHome, std::chrono::milliseconds timeout) {
  std::vector<std::string> all = env;
  for (const std::string name : {"LUMORA_PORT=", "LUMORA_BAUD="}) {
    // An entry "LUMORA_PORT=" with no value counts as given too, so the name is not added twice.
    const bool given = std::any_of(env.begin(), env.end(), [&](const std::string& entry) {
      return entry.rfind(name, 0) == 0;
    });
    if (!given) all.push_back(name);
  }
  return RunProgram(CliArgv(args), all, configHome, timeout);
}

CliResult RunCliAsNobody(const std::vector<std::string>& args, const std::string& configHome,
                         std::chrono::milliseconds timeout) {
  // Lives until Run has reaped the child, so the copy is not removed while the program runs.
  const ReachableCopy program;
  std::vector<std::string> argv = {program.Path()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, {"XDG_CONFIG_HOME=" + configHome, StateHome(configHome)}, timeout, true);
}

std::string PortListing(const std::string& out, const std::string& port) {
  // The added line break lets the first line match like the others, and the blank after the port
  // keeps "P1" from matching "P10".
  const std::string listed = "\n" + out;
  const size_t at = listed.find("\n" + port + " ");
  if (at == std::string::npos) return {};
  // For "P1   open" and port "P1" the match is at 0, the search starts at 3 and the text at 6,
  // which gives "open". A last line without a line break runs to the end of the string.
  const size_t text = listed.find_first_not_of(' ', at + 1 + port.size());
  return listed.substr(text, listed.find('\n', text) - text);
}

}  // namespace lumora::clitest
