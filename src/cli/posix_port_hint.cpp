/*
 * Turns the system error of a failed port open into advice for the user. A missing device points
 * to the port listing, any other error but a busy port goes to PortPermissionHint. Only EBUSY
 * starts the search through /proc, which compares the open descriptors of the other processes with
 * the port's resolved path.
 */
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/port_hint.h"
#include "serial/port_permission_hint.h"

namespace lumora {
namespace {

// The links under /proc/PID/fd name the real device node, so a port given through a symlink would
// match none of them unresolved. A path that cannot be resolved is used as given.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

bool AllDigits(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// Whether process pid has device open (one of its /proc/PID/fd links).
bool HoldsDevice(const std::string& pid, const std::string& device) {
  const std::string folder = "/proc/" + pid + "/fd";
  DIR* fds = ::opendir(folder.c_str());
  if (fds == nullptr) return false;
  bool holds = false;
  while (const dirent* fd = ::readdir(fds)) {
    char target[PATH_MAX];
    const std::string link = folder + "/" + fd->d_name;
    // readlink adds no terminating zero, so the text is built from the length; for "." and "..",
    // which are no links, it returns -1 and they are passed over.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, static_cast<size_t>(length)) == device) {
      holds = true;
      break;
    }
  }
  ::closedir(fds);
  return holds;
}

// "NAME (process PID)" of every other process that has port open, as /proc
// tells (only the user's own processes unless run as root); empty if none.
std::string HoldersOf(const std::string& port) {
  const std::string device = RealPath(port);
  const std::string self = std::to_string(::getpid());
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return {};
  std::string holders;
  while (const dirent* entry = ::readdir(proc)) {
    if (!AllDigits(entry->d_name) || entry->d_name == self) continue;
    if (!HoldsDevice(entry->d_name, device)) continue;
    std::string name;
    // If the process has ended since its descriptors were read, name stays empty and "a program"
    // stands in.
    std::getline(std::ifstream("/proc/" + std::string(entry->d_name) + "/comm"), name);
    if (!holders.empty()) holders += ", ";
    holders += (name.empty() ? "a program" : name) + " (process " + entry->d_name + ")";
  }
  ::closedir(proc);
  return holders;
}

}  // namespace

std::string OpenFailureHint(const std::string& port, int systemError) {
  switch (systemError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "No such port here: 'lumora-cli ports' lists the serial ports.";
    case EBUSY: {
      const std::string holders = HoldersOf(port);
      return "Another program holds the port" + (holders.empty() ? "" : ": " + holders) +
             "; close it and try again.";
    }
    default:
      return PortPermissionHint(port, systemError);
  }
}

}  // namespace lumora
