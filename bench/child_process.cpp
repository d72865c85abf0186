/*
 * Runs a program with its stdout on a pipe and reads it in two stages: ReadLine takes a line while
 * the child runs, StopAndReadRest ends the child and drains what follows. Both work on pending_,
 * so bytes read past a newline are kept for the next call.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::bench {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  out_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
}

std::string ChildProcess::ReadLine() {
  while (pending_.find('\n') == std::string::npos) {
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) break;
    pending_.append(buffer, static_cast<size_t>(n));
  }
  // At the end of output without a newline, the whole remainder is the line and the buffer is
  // emptied.
  const size_t end = pending_.find('\n');
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
  return line;
}

std::string ChildProcess::StopAndReadRest() {
  if (pid_ <= 0) return {};
  ::kill(pid_, SIGTERM);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out_, buffer, sizeof buffer)) > 0)
    pending_.append(buffer, static_cast<size_t>(n));
  ::waitpid(pid_, nullptr, 0);
  // The child is reaped and its pid may be reused, so the destructor must not signal it.
  pid_ = -1;
  std::string rest;
  rest.swap(pending_);
  return rest;
}

}  // namespace lumora::bench
