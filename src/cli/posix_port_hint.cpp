#include <grp.h>
#include <sys/stat.h>

#include <cerrno>

#include "cli/port_hint.h"

namespace lumora {
namespace {

std::string GroupOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  const struct group* group = getgrgid(info.st_gid);
  return group != nullptr && group->gr_name != nullptr ? group->gr_name : std::string();
}

}  // namespace

std::string OpenFailureHint(const std::string& port, int systemError) {
  if (systemError != EACCES && systemError != EPERM) return {};
  std::string group = GroupOfFile(port);
  if (group.empty() || group == "root") group = "dialout";
  return "Your user may not open this port: add it to the port's group (" + group +
         ") with 'sudo usermod -aG " + group + " $USER', then log in again.";
}

}  // namespace lumora
