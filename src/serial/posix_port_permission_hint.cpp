#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "serial/port_permission_hint.h"

namespace lumora {
namespace {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr && user->pw_name != nullptr ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* found = ::getgrgid(gid);
  return found != nullptr && found->gr_name != nullptr ? found->gr_name : std::to_string(gid);
}

std::vector<std::string> GroupNames(const std::vector<gid_t>& ids) {
  std::vector<std::string> names;
  for (gid_t id : ids) names.push_back(GroupName(id));
  return names;
}

// The groups of the user in the group database, which a new login gets.
std::vector<gid_t> DatabaseGroups(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  if (user == nullptr || user->pw_name == nullptr) return {};
  const std::string name = user->pw_name;
  const gid_t primary = user->pw_gid;
  std::vector<gid_t> ids(64);
  for (int tries = 0; tries < 4; ++tries) {
    int count = static_cast<int>(ids.size());
    if (::getgrouplist(name.c_str(), primary, ids.data(), &count) >= 0) {
      ids.resize(static_cast<size_t>(count));
      return ids;
    }
    ids.resize(static_cast<size_t>(count) > ids.size() ? static_cast<size_t>(count)
                                                       : ids.size() * 2);
  }
  return {primary};
}

// The groups this process runs with.
std::vector<gid_t> SessionGroups() {
  std::vector<gid_t> ids(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(ids.size()), ids.data());
  ids.resize(static_cast<size_t>(std::max(count, 0)));
  ids.push_back(::getegid());
  return ids;
}

}  // namespace

bool ReadPortAccess(const std::string& port, PortAccess& access) {
  struct stat info {};
  if (::stat(port.c_str(), &info) != 0) return false;
  char resolved[PATH_MAX];
  access.port = ::realpath(port.c_str(), resolved) != nullptr ? resolved : port;
  access.owner = UserName(info.st_uid);
  access.group = GroupName(info.st_gid);
  access.mode = info.st_mode & 07777u;
  access.user = UserName(::geteuid());
  access.userGroups = GroupNames(DatabaseGroups(::geteuid()));
  access.sessionGroups = GroupNames(SessionGroups());
  return true;
}

std::string PortPermissionHint(const std::string& port, int systemError) {
  if (systemError != EACCES && systemError != EPERM) return {};
  // Both front ends show this; doctor goes on from where the hint stops
  // (ACLs, ModemManager, a login that predates the group).
  const std::string doctor = " 'lumora-cli doctor' checks everything else that stands in the way.";
  PortAccess access;
  if (!ReadPortAccess(port, access)) {
    return "Your user may not open this port: ask the administrator which group may use it." +
           doctor;
  }
  return PermissionHint(access) + doctor;
}

}  // namespace lumora
