// The hint after a refused open: joining the port's group is offered only
// when that group may read and write the port; otherwise the hint says who
// can (root) and how to give access. From given owners and modes, and from a
// real file's.
#include "serial/port_permission_hint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

struct HintCase {
  const char* name;
  PortAccess access;
  std::string hint;
};

PortAccess Port(const char* owner, const char* group, unsigned mode,
                std::vector<std::string> userGroups = {"tech"},
                std::vector<std::string> sessionGroups = {"tech"}) {
  return {
      "/dev/ttyS0", owner, group, mode, "tech", std::move(userGroups), std::move(sessionGroups)};
}

const std::string kRootGives =
    ". Run the command as root, or give your user access as root: 'sudo chown $USER /dev/ttyS0' "
    "(until the port is made again; a udev rule keeps it).";

// The hint for a port of root's whose group may not read and write it.
std::string OnlyRoot(const std::string& group, const std::string& mode) {
  return "Only root can open /dev/ttyS0 (owner root, group " + group + ", mode " + mode +
         "); its group may not read and write it" + kRootGives;
}

TEST(PermissionHint, JoinTheGroupOnlyWhenTheGroupMayReadAndWrite) {
  const HintCase cases[] = {
      {"a serial port of the group dialout", Port("root", "dialout", 0660),
       "Your user may not open this port: add it to the port's group (dialout) with 'sudo "
       "usermod -aG dialout $USER', then log in again."},
      {"root:root 600: no group to join (was: join dialout)", Port("root", "root", 0600),
       OnlyRoot("root", "600")},
      {"root:tty 620: the group may only write (was: join tty)", Port("root", "tty", 0620),
       OnlyRoot("tty", "620")},
      {"root:root 660: nobody is told to join root's own group", Port("root", "root", 0660),
       "Only root and the members of the group root can open /dev/ttyS0 (owner root, group root, "
       "mode 660)" +
           kRootGives},
      {"another user's port", Port("alice", "alice", 0600),
       "Only alice (its owner) and root can open /dev/ttyS0 (owner alice, group alice, mode "
       "600); its group may not read and write it" +
           kRootGives},
      {"joined the group after this session began",
       Port("root", "dialout", 0660, {"tech", "dialout"}, {"tech"}),
       "Your user is in the port's group (dialout), but this session began before it joined: "
       "log in again (or start a shell in the group with 'newgrp dialout')."},
      {"the user's own port without read and write", Port("tech", "tty", 0220),
       "You own /dev/ttyS0 (owner tech, group tty, mode 220) but may not read and write it: "
       "'chmod u+rw /dev/ttyS0' gives you access."},
      {"the mode allows it: something else refused",
       Port("root", "dialout", 0660, {"tech", "dialout"}, {"tech", "dialout"}),
       "Its owner, group and mode let this program read and write /dev/ttyS0 (owner root, group "
       "dialout, mode 660): the system refused it for another reason (a security policy, a "
       "container)."},
  };
  for (const HintCase& c : cases) EXPECT_EQ(PermissionHint(c.access), c.hint) << c.name;
}

// A path a shell would split is quoted in the commands to paste.
TEST(PermissionHint, CommandsQuoteThePort) {
  PortAccess access = Port("root", "root", 0600);
  access.port = "/dev/serial/by-id/usb-My Adapter";
  EXPECT_NE(PermissionHint(access).find("'sudo chown $USER '/dev/serial/by-id/usb-My Adapter''"),
            std::string::npos)
      << PermissionHint(access);
}

// The owner, group and mode come from the port itself, through a link to it.
TEST(PortAccessOfAFile, ReadsOwnerGroupAndModeThroughALink) {
  const testing::TempDir folder;
  const std::string port = folder.File("ttyS9");
  WriteTestFile(port, "");
  ASSERT_EQ(::chmod(port.c_str(), 0620), 0);
  std::filesystem::create_symlink(port, folder.File("by-id"));
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(port.c_str(), 65534, 0), 0);
  }

  PortAccess access;
  ASSERT_TRUE(ReadPortAccess(folder.File("by-id"), access));
  EXPECT_EQ(access.port, std::filesystem::canonical(port).string());
  EXPECT_EQ(access.mode, 0620u);
  if (root) {
    EXPECT_EQ(access.owner, "nobody");
    EXPECT_EQ(access.group, "root");
    EXPECT_EQ(access.user, "root");
    // A refused open of it: nobody's port, whose group may only write.
    EXPECT_EQ(PortPermissionHint(folder.File("by-id"), EACCES),
              "Only nobody (its owner) and root can open " + access.port +
                  " (owner nobody, group root, mode 620); its group may not read and write it. "
                  "Run the command as root, or give your user access as root: 'sudo chown $USER " +
                  access.port +
                  "' (until the port is made again; a udev rule keeps it). 'lumora-cli doctor' "
                  "checks everything else that stands in the way.");
  }
  EXPECT_FALSE(access.sessionGroups.empty());

  EXPECT_EQ(PortPermissionHint(port, ENOENT), "");
  EXPECT_EQ(PortPermissionHint(port, EBUSY), "");
  PortAccess missing;
  EXPECT_FALSE(ReadPortAccess(folder.File("gone"), missing));
}

}  // namespace
}  // namespace lumora
