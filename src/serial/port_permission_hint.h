#pragma once
// What a user whom the system refused a port can do about it. On POSIX
// systems the hint follows from who may read and write the port (its owner,
// group and mode) and the user's groups: joining the port's group helps only
// when that group may read and write it. On Windows a refused COM port is
// nearly always held by another program.
#include <string>
#include <vector>

namespace lumora {

// Who may open a port, and who asked.
struct PortAccess {
  std::string port;                        // the port's path, as the hint's commands name it
  std::string owner;                       // the port's owner (a user name, or its number)
  std::string group;                       // the port's group (a group name, or its number)
  unsigned mode = 0;                       // the port's permission bits (0660)
  std::string user;                        // the user who was refused
  std::vector<std::string> userGroups;     // the user's groups, as the group database has them
  std::vector<std::string> sessionGroups;  // the groups this program runs with
};

// The permission bits as ls and chmod write them: "660".
std::string OctalMode(unsigned mode);

// The hint for a user whom access was refused, a sentence or two: join the
// port's group (dialout) when that group may read and write it; log in again
// when the user joined it after this session began; otherwise who can open
// the port (root) and how to give the user access.
std::string PermissionHint(const PortAccess& access);

// The port's owner, group and mode and the user's groups, as the system has
// them now. False (access untouched) when the port cannot be looked at; on
// Windows always false.
bool ReadPortAccess(const std::string& port, PortAccess& access);

// For an open of port that the system refused with systemError (errno, or a
// Windows error code on Windows): the hint when the error is a refusal of
// access; empty for any other error.
std::string PortPermissionHint(const std::string& port, int systemError);

}  // namespace lumora
