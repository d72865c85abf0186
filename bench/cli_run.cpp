/*
 * Forks and executes the program, waits for it to end, then reads its two output files back.
 * Because the output goes to files rather than pipes, the child cannot stall on a full pipe while
 * the parent only waits.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "tool_paths.h"

namespace lumora::bench {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::string& dir) {
  CliRun run;
  const std::string outPath = dir + "/cli.out";
  const std::string errPath = dir + "/cli.err";
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    // _exit skips the exit handlers and stdio buffers that fork copied from the parent. The caller
    // sees 126 here, or 127 after a failed execv, as an ordinary exit code.
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(kCliPath)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kCliPath, argv.data());
    ::_exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // Taken before the output files are read, so that reading them is not counted.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A child ended by a signal gives -1, the same as a failed fork.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.userSeconds = Seconds(usage.ru_utime);
  run.systemSeconds = Seconds(usage.ru_stime);
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

}  // namespace lumora::bench
