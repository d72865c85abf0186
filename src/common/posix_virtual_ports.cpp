#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/file_io.h"
#include "common/virtual_ports.h"

namespace lumora {

namespace {

std::string OwnEntryPath() { return VirtualPortDir() + "/" + std::to_string(::getpid()); }

// A process id as the whole of an entry's name, or -1 (other files are not ours).
pid_t PidFromName(const char* name) {
  if (*name == '\0' || std::strlen(name) > 10) return -1;
  long value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  return value > 0 && value <= 0x7FFFFFFF ? static_cast<pid_t>(value) : -1;
}

// kill(pid, 0) fails with ESRCH only when no such process exists; EPERM means
// it exists under another user.
bool ProcessAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The folder may lie in the shared /tmp: it counts only when it is a real
// folder (not a link) that belongs to this user and that others cannot write, so
// no one else can plant port entries in it.
bool IsOwnFolder(const std::string& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string VirtualPortDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/lumora-ports";
  return "/tmp/lumora-ports-" + std::to_string(::getuid());
}

bool RegisterVirtualPort(const std::string& devicePath, std::string& err) {
  if (devicePath.empty() || devicePath.find('\n') != std::string::npos) {
    err = "cannot register virtual port: the device path is empty or holds a line break";
    return false;
  }
  const std::string dir = VirtualPortDir();
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    err = "cannot create folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!IsOwnFolder(dir)) {
    err = "cannot use folder " + dir + ": not a folder of this user";
    return false;
  }
  return WriteFileAtomic(OwnEntryPath(), devicePath + "\n", err);
}

void UnregisterVirtualPort() { ::unlink(OwnEntryPath().c_str()); }

std::vector<std::string> ListVirtualPorts() {
  std::vector<std::string> ports;
  const std::string dir = VirtualPortDir();
  if (!IsOwnFolder(dir)) return ports;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return ports;
  while (const dirent* entry = ::readdir(d)) {
    const pid_t pid = PidFromName(entry->d_name);
    if (pid < 0) continue;
    const std::string path = dir + "/" + entry->d_name;
    if (!ProcessAlive(pid)) {
      ::unlink(path.c_str());
      continue;
    }
    const std::string device = FirstLine(ReadFileBytes(path));
    if (!device.empty()) ports.push_back(device);
  }
  ::closedir(d);
  std::sort(ports.begin(), ports.end());  // the folder's order is arbitrary
  return ports;
}

}  // namespace lumora
