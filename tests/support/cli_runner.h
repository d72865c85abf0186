#pragma once
// Runs the built lumora-cli as a person or a script would, and collects its
// exit code and output.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::clitest {

struct CliResult {
  int exitCode = -1;  // -1: did not exit normally (killed, crashed, timed out)
  std::string out;
  std::string err;
};

// Starts lumora-cli (kCliPath) with args (stdin empty, not a terminal) and
// XDG_CONFIG_HOME set to configHome, so no user's lumora.json is read, and
// XDG_STATE_HOME to configHome/state (where a run keeps its journal). Kills
// it after timeout.
CliResult RunCli(const std::vector<std::string>& args, const std::string& configHome,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));

// RunCli with stdin on a pseudo-terminal, on which typed (for example "n\n")
// waits to be read, as if a person had typed it.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& configHome,
                           const std::string& typed,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30));

// RunCli with stdout on a pseudo-terminal (raw: what the program writes
// comes as it is), as when a person runs it in a terminal window.
CliResult RunCliWithStdoutOnTerminal(const std::vector<std::string>& args,
                                     const std::string& configHome,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

// RunCli with the NAME=VALUE entries of env in its environment (LUMORA_PORT
// and LUMORA_BAUD are empty unless env sets them).
CliResult RunCliWithEnv(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        const std::string& configHome,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));

// RunCli that calls whileRunning(pid of the program) on a thread of its own
// once the program has started, for a test that signals it; returns after
// both have ended.
CliResult RunCliWhile(const std::vector<std::string>& args, const std::string& configHome,
                      const std::function<void(pid_t)>& whileRunning,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// What a program that still runs has written so far, for a test that waits
// on its output (a line that says it is ready) before it acts.
class LiveOutput {
 public:
  using Check = std::function<bool(const std::string& out, const std::string& err)>;
  // Waits until check holds for the output so far; false when timeout
  // passes first or the program ended without it.
  bool WaitFor(const Check& check, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits until stdout holds text at least times times.
  bool WaitForOut(const std::string& text, size_t times = 1,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
  std::string Out();
  std::string Err();

  // For the runner: output read, and the end of the program's output.
  void Add(bool err, const char* data, size_t size);
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  bool closed_ = false;
};

// How often text occurs in haystack.
size_t Occurrences(const std::string& haystack, const std::string& text);

// RunCliWhile whose whileRunning also sees the output so far.
CliResult RunCliWatching(const std::vector<std::string>& args, const std::string& configHome,
                         const std::function<void(pid_t, LiveOutput&)>& whileRunning,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Starts argv[0] (looked up in PATH) the same way, with the NAME=VALUE
// entries of env added to or replacing those of this process.
CliResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& configHome,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The same as the user "nobody" (uid and gid 65534, no other groups), for a
// user who lacks the right to open a port. Only root can do this. Runs a
// copy of the program from a folder under /tmp, so that it works wherever
// the build tree lies.
CliResult RunCliAsNobody(const std::vector<std::string>& args, const std::string& configHome,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// What a column listing of lumora-cli (`ports`, the summary of a run on
// several ports) says of PORT: its line without the name and the blanks that
// pad the names to one column, as wide as the longest name listed (which
// depends on the ports the tests beside this one have open); empty when no
// line starts with PORT.
std::string PortListing(const std::string& out, const std::string& port);

}  // namespace lumora::clitest
