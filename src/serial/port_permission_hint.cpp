/*
 * Turns a port's permission bits, owner and group into advice for a user who was refused.
 * PermissionHint tests each class of bits for read and write together, then goes from the case
 * where access should have worked, through ownership and group membership, to advice that needs
 * root. The first case that fits returns.
 */
#include "serial/port_permission_hint.h"

#include <algorithm>
#include <cstdio>

#include "common/shell_word.h"

namespace lumora {
namespace {

// Read and write, the two an open of a serial port needs.
bool ReadsAndWrites(unsigned bits) { return (bits & 06u) == 06u; }

bool Holds(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::string OctalMode(unsigned mode) {
  char text[8];
  // The mask drops file type and special bits, so 0100660 gives "660", and the padding keeps 0040
  // as "040".
  std::snprintf(text, sizeof text, "%03o", mode & 0777u);
  return text;
}

std::string PermissionHint(const PortAccess& a) {
  // With mode 0640 the owner's digit 6 passes while the group's 4 fails, since reading alone does
  // not count.
  const bool ownerCan = ReadsAndWrites(a.mode >> 6);
  const bool groupCan = ReadsAndWrites(a.mode >> 3);
  const bool othersCan = ReadsAndWrites(a.mode);
  const std::string port = ShellWord(a.port);
  const std::string what =
      " (owner " + a.owner + ", group " + a.group + ", mode " + OctalMode(a.mode) + ")";
  if (othersCan || (a.user == a.owner && ownerCan) ||
      (groupCan && Holds(a.sessionGroups, a.group))) {
    return "Its owner, group and mode let this program read and write " + a.port + what +
           ": the system refused it for another reason (a security policy, a container).";
  }
  // POSIX judges an owner by the owner's bits alone, so being in the group would not help here.
  if (a.user == a.owner) {
    return "You own " + a.port + what + " but may not read and write it: 'chmod u+rw " + port +
           "' gives you access.";
  }
  // The group root is root's own: nobody is told to join it.
  if (groupCan && a.group != "root") {
    // The session lacks this group, or the first case would have returned.
    if (Holds(a.userGroups, a.group)) {
      return "Your user is in the port's group (" + a.group +
             "), but this session began before it joined: log in again (or start a shell in the "
             "group with 'newgrp " +
             a.group + "').";
    }
    return "Your user may not open this port: add it to the port's group (" + a.group +
           ") with 'sudo usermod -aG " + a.group + " $USER', then log in again.";
  }
  std::string who = ownerCan && a.owner != "root" ? a.owner + " (its owner) and root" : "root";
  if (groupCan) who += " and the members of the group " + a.group;
  const std::string why = groupCan ? "" : "; its group may not read and write it";
  return "Only " + who + " can open " + a.port + what + why +
         ". Run the command as root, or give your user access as root: 'sudo chown $USER " + port +
         "' (until the port is made again; a udev rule keeps it).";
}

}  // namespace lumora
