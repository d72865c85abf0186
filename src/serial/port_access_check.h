#pragma once
// What stands between a user and a serial port on this machine, for
// `lumora-cli doctor`: who may open the port (mode, owner, group, ACL, the
// user's groups and whether a new login is needed), what else touches it
// (ModemManager, brltty), and its latency. The facts are read below a root
// folder (normally "/": /dev, /sys, /proc, /run/udev, /etc, /usr/lib/udev)
// so that a made-up machine can stand in for this one; the checks on them
// are plain functions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The folder that stands for "/", and the system's paths below it.
struct SystemRoot {
  std::string prefix;  // "" for this machine itself
  // path (absolute, as the system names it) below the root.
  std::string Path(const std::string& path) const;
  // A path read below the root, as the system names it (the prefix taken off).
  std::string SystemName(const std::string& path) const;
};

// One entry of a POSIX access ACL (the system.posix_acl_access attribute).
struct AclEntry {
  enum class Tag : uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
  };
  Tag tag = Tag::kOther;
  unsigned perm = 0;  // r 4, w 2, x 1
  uint32_t id = 0;    // the user or group of kUser and kGroup
};

// The entries of an ACL attribute's value (version 2, little-endian entries
// of tag, permissions and id); false on anything else.
bool ParseAclAttribute(const std::string& bytes, std::vector<AclEntry>& entries);

// Users and groups as /etc/passwd and /etc/group list them.
struct AccountDatabase {
  struct Group {
    std::string name;
    uint32_t gid = 0;
    std::vector<std::string> members;
  };
  struct User {
    std::string name;
    uint32_t uid = 0;
    uint32_t gid = 0;  // the primary group
  };
  std::vector<User> users;
  std::vector<Group> groups;
  std::string UserName(uint32_t uid) const;   // the name, or the number
  std::string GroupName(uint32_t gid) const;  // the name, or the number
  // The groups a new login of uid gets: the primary one and every group
  // that lists the user.
  std::vector<uint32_t> LoginGroups(uint32_t uid) const;
};
// The lines of /etc/passwd and /etc/group ("name:x:id:..."); lines that do
// not parse are passed over.
void ReadPasswdText(const std::string& text, AccountDatabase& accounts);
void ReadGroupText(const std::string& text, AccountDatabase& accounts);

// Who runs this program, as /proc/self/status tells.
struct ProcessIdentity {
  uint32_t uid = 0;              // effective
  std::vector<uint32_t> groups;  // effective group and supplementary ones
};
// From the text of /proc/PID/status (its Uid:, Gid: and Groups: lines).
bool ReadProcessStatus(const std::string& text, ProcessIdentity& identity);

// The facts of one port.
struct PortFacts {
  std::string port;  // as the user names it
  bool found = false;
  std::string notFoundReason;  // the system's reason when not found
  uint32_t ownerUid = 0;
  uint32_t groupGid = 0;
  unsigned mode = 0;          // permission bits
  bool aclRead = false;       // the ACL attribute could be read (or is known absent)
  std::vector<AclEntry> acl;  // empty: no ACL beyond the mode
  std::string description;    // PortDescriptionText
  bool usb = false;
  std::string usbId;       // "0403:6001"
  std::string udevRecord;  // the udev database file, as the system names it
  bool udevRecordFound = false;
  bool modemManagerIgnores = false;  // ID_MM_DEVICE_IGNORE=1 in udev's record
  bool seatAccessTag = false;        // the tag uaccess in udev's record
  std::string latencyTimerFile;      // as the system names it; empty when none
  std::optional<int> latencyTimerMs;
  bool latencyTimerWritable = false;  // by this user
  std::optional<int> openError;       // the result of an open (0: opened); none: not tried
  std::optional<bool> lowLatency;     // ASYNC_LOW_LATENCY, where the driver reports it
};

// The facts of the machine that every port shares.
struct MachineFacts {
  ProcessIdentity identity;
  AccountDatabase accounts;
  bool identityRead = false;
  bool modemManagerRunning = false;
  bool brlttyRunning = false;
  bool brlttyUdevRule = false;             // brltty's udev rule, which starts it for a CH340
  bool lumoraUdevRule = false;             // this package's rule is installed
  std::vector<std::string> ch340Adapters;  // USB devices 1a86:7523, as sysfs names them
};

// What one check found.
struct DoctorFinding {
  enum class Level : uint8_t { kOk, kNote, kProblem };
  std::string subject;  // the port, or "settings", or "system"
  std::string check;    // "access", "modemmanager", "brltty", "latency", ...
  Level level = Level::kOk;
  std::string text;
  std::string fix;  // the command (or step) that mends a problem
};

// Whether the user uid with groups may have the access bits wanted (r 4,
// w 2) to a file of facts' owner, group, mode and ACL, as the kernel decides
// it: the owner's bits, else a named user's ACL entry, else the group
// class (the owning group and the ACL's named groups, under the ACL's
// mask), else the others' bits. Root may.
bool MayAccess(const PortFacts& facts, uint32_t uid, const std::vector<uint32_t>& groups,
               unsigned wanted);

// The checks of one port.
std::vector<DoctorFinding> CheckPort(const MachineFacts& machine, const PortFacts& port);
// The checks that concern the whole machine (brltty and CH340 adapters).
std::vector<DoctorFinding> CheckMachine(const MachineFacts& machine);

// Reading the facts (posix_port_access_check.cpp). On Windows the checks of
// this file do not apply (false) and nothing is read.
bool MachineChecksApply();
MachineFacts ReadMachineFacts(const SystemRoot& root);
// The serial ports below the root, as ListCommPorts names them.
std::vector<std::string> ListPortsBelow(const SystemRoot& root);
PortFacts ReadPortFacts(const SystemRoot& root, const MachineFacts& machine,
                        const std::string& port);

}  // namespace lumora
