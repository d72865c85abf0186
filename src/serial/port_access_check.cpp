/*
 * Judges from facts already gathered whether a user can work with a serial port, and words each
 * result as a finding with its remedy. The parsers turn account files, process status and ACL
 * bytes into the structures the checks read. CheckPort stops at a port that is not there;
 * otherwise it looks at access, then at ModemManager for USB ports, then at latency. The access
 * check asks MayAccess with the session's groups and, if refused, again with those a new login
 * would get, so that a missing login can be told from a missing membership.
 */
#include "serial/port_access_check.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <sstream>

#include "common/shell_word.h"
#include "serial/port_permission_hint.h"

namespace lumora {
namespace {

constexpr unsigned kRead = 4;
constexpr unsigned kWrite = 2;
constexpr unsigned kReadWrite = kRead | kWrite;
constexpr uint32_t kAclVersion = 2;
constexpr size_t kAclEntrySize = 8;  // tag (2), perm (2), id (4)

// Goes from the highest byte down, so 02 00 00 00 gives 2. The caller must have made sure that at
// + count lies within bytes. The cast keeps a byte above 7F from being widened as a negative
// number.
uint32_t LittleEndian(const std::string& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool HoldsId(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The whole text must be one decimal number that fits 32 bits: "20" gives 20, while "", "20x" and
// "-1" give nullopt.
std::optional<uint32_t> Number(const std::string& text) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  // getline yields no empty field after a final separator. Without this line "dialout:x:20:" would
  // give three fields instead of four.
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

std::string PermText(unsigned perm) {
  std::string text = "---";
  if (perm & kRead) text[0] = 'r';
  if (perm & kWrite) text[1] = 'w';
  if (perm & 1u) text[2] = 'x';
  return text;
}

// nullopt when the ACL has no mask entry; the callers then use 07, which takes nothing away.
std::optional<unsigned> AclMask(const std::vector<AclEntry>& acl) {
  for (const AclEntry& e : acl) {
    if (e.tag == AclEntry::Tag::kMask) return e.perm;
  }
  return std::nullopt;
}

// The owning group's bits: with an ACL the mode's group bits are its mask,
// and the group's own are those of its entry.
unsigned OwningGroupPerm(const PortFacts& f) {
  for (const AclEntry& e : f.acl) {
    if (e.tag == AclEntry::Tag::kGroupObj) return e.perm;
  }
  // Mode 660 (octal) shifted by three is 66, and its last digit, 6, is the group's rw-.
  return (f.mode >> 3) & 07u;
}

// The named groups of the ACL (and the owning group) whose entry, under the
// mask, lets its members read and write, by group id.
std::vector<uint32_t> GroupsThatMayReadWrite(const PortFacts& f) {
  const unsigned mask = AclMask(f.acl).value_or(07u);
  std::vector<uint32_t> ids;
  // Both bits must survive the mask: an entry rw- (6) under a mask r-- (4) leaves 4, so that group
  // is not listed.
  if ((OwningGroupPerm(f) & mask & kReadWrite) == kReadWrite) ids.push_back(f.groupGid);
  for (const AclEntry& e : f.acl) {
    if (e.tag == AclEntry::Tag::kGroup && (e.perm & mask & kReadWrite) == kReadWrite) {
      ids.push_back(e.id);
    }
  }
  return ids;
}

// Ids that share a name show it once, and an empty list reads "none".
std::string Names(const AccountDatabase& accounts, const std::vector<uint32_t>& gids) {
  std::vector<std::string> names;
  for (uint32_t gid : gids) {
    const std::string name = accounts.GroupName(gid);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// "owner root, group dialout, mode 660; ACL user tech rw-, mask rw-"
std::string WhoMayText(const AccountDatabase& accounts, const PortFacts& f) {
  std::string text = "owner " + accounts.UserName(f.ownerUid) + ", group " +
                     accounts.GroupName(f.groupGid) + ", mode " + OctalMode(f.mode);
  // Leaves before the entries are looked at, since an empty list would otherwise be shown as "no
  // ACL".
  if (!f.aclRead) return text + "; its ACL could not be read, so only the mode counts here";
  std::string entries;
  for (const AclEntry& e : f.acl) {
    std::string entry;
    if (e.tag == AclEntry::Tag::kUser) entry = "user " + accounts.UserName(e.id);
    if (e.tag == AclEntry::Tag::kGroup) entry = "group " + accounts.GroupName(e.id);
    if (e.tag == AclEntry::Tag::kMask) entry = "mask";
    if (entry.empty()) continue;  // the owner, group and others entries are the mode
    // The permissions shown are the entry's own, not cut down by the mask: "user tech rw-, mask
    // r--" means that tech may only read.
    entries += (entries.empty() ? "" : ", ") + entry + " " + PermText(e.perm);
  }
  return text + (entries.empty() ? "; no ACL" : "; ACL " + entries);
}

DoctorFinding Finding(const std::string& subject, const std::string& check,
                      DoctorFinding::Level level, std::string text, std::string fix = {}) {
  return DoctorFinding{subject, check, level, std::move(text), std::move(fix)};
}

constexpr auto kOk = DoctorFinding::Level::kOk;
constexpr auto kNote = DoctorFinding::Level::kNote;
constexpr auto kProblem = DoctorFinding::Level::kProblem;

// A clause to be set into the middle of a fix text, hence no capital letter and no full stop.
const char* const kRuleAdvice =
    "the lumora package's udev rule (/usr/lib/udev/rules.d/70-lumora.rules) does this for the "
    "common USB adapters";

// Permission comes first, then the result of the trial open, because a refusal or a busy port
// means something different once the bits are known to allow access. When they do not, the
// remedies run from the mildest up: a new login, joining a group, changing the owner.
DoctorFinding AccessFinding(const MachineFacts& m, const PortFacts& f) {
  const std::string& port = f.port;
  const std::string user = m.accounts.UserName(m.identity.uid);
  const std::string who = WhoMayText(m.accounts, f);
  if (MayAccess(f, m.identity.uid, m.identity.groups, kReadWrite)) {
    // openError is empty when no open was tried, and the finding then rests on the permission bits
    // alone.
    if (f.openError && (*f.openError == EACCES || *f.openError == EPERM)) {
      return Finding(port, "access", kProblem,
                     "the system refused " + user + " the port although its owner, group, mode " +
                         "and ACL allow it (" + who + "): a security policy or a container",
                     "ask the administrator which policy (AppArmor, SELinux, the container's "
                     "device rules) holds the port back");
    }
    if (f.openError && *f.openError == EBUSY) {
      return Finding(port, "access", kProblem, "another program holds the port now (" + who + ")",
                     "close it: 'fuser -v " + ShellWord(port) + "' names it");
    }
    return Finding(port, "access", kOk, user + " may read and write it (" + who + ")");
  }
  const std::vector<uint32_t> login = m.accounts.LoginGroups(m.identity.uid);
  const std::vector<uint32_t> granting = GroupsThatMayReadWrite(f);
  const std::string groups = "; " + user + "'s groups now: " + Names(m.accounts, m.identity.groups);
  // The same question with the groups of a fresh login. If /etc/group lists the user in dialout
  // (20) but the session holds only 1000, the first call refuses a port of group 20 and this one
  // allows it.
  if (MayAccess(f, m.identity.uid, login, kReadWrite)) {
    std::string group = "its group";
    for (uint32_t gid : granting) {
      // A granting group that the login has and the session lacks is the one to name; with
      // several, the last one is named. "its group" stays when there is none.
      if (HoldsId(login, gid) && !HoldsId(m.identity.groups, gid))
        group = m.accounts.GroupName(gid);
    }
    return Finding(port, "access", kProblem,
                   user + " joined the group " + group + " after this session began, so it " +
                       "does not count yet (" + who + groups + ")",
                   "log in again (or start a shell in the group: 'newgrp " + group + "')");
  }
  const std::string text = user + " may not read and write it (" + who + groups + ")";
  // The rule is suggested only for a USB port on a machine where it is not yet installed.
  std::string extra = f.usb && !m.lumoraUdevRule
                          ? " (or, for the user at the machine's own screen and keyboard: " +
                                std::string(kRuleAdvice) + ")"
                          : "";
  for (uint32_t gid : granting) {
    const std::string group = m.accounts.GroupName(gid);
    // Root's group is passed over by number and by name, as membership in it reaches far beyond
    // this port. The first other group that grants both bits is proposed.
    if (gid != 0 && group != "root") {
      return Finding(port, "access", kProblem, text,
                     "sudo usermod -aG " + group + " $USER, then log in again" + extra);
    }
  }
  // Reached when no group may read and write the port, or only root's, so joining a group is no
  // remedy.
  return Finding(port, "access", kProblem, text + "; no group but root's may read and write it",
                 "sudo chown $USER " + ShellWord(port) +
                     " (until the port is made again: a udev rule keeps it" +
                     (f.usb && !m.lumoraUdevRule ? "; " + std::string(kRuleAdvice) : "") + ")");
}

DoctorFinding ModemManagerFinding(const MachineFacts& m, const PortFacts& f) {
  if (!m.modemManagerRunning)
    return Finding(f.port, "modemmanager", kOk, "ModemManager is not running");
  if (f.modemManagerIgnores) {
    return Finding(f.port, "modemmanager", kOk,
                   "ModemManager is running and leaves this port alone (ID_MM_DEVICE_IGNORE=1 in " +
                       f.udevRecord + ")");
  }
  // modemManagerIgnores alone does not tell a record without the property from a missing record,
  // so the text says which it is.
  const std::string record =
      f.udevRecordFound ? "its udev record " + f.udevRecord + " has no ID_MM_DEVICE_IGNORE=1"
                        : "udev has no record of it at " + f.udevRecord;
  return Finding(f.port, "modemmanager", kProblem,
                 "ModemManager is running and may probe this port with AT commands, garbage on "
                 "the display and a broken transfer (" +
                     record + ")",
                 "sudo systemctl stop ModemManager (for good: 'sudo systemctl disable "
                 "ModemManager'; " +
                     std::string(kRuleAdvice) + ")");
}

// Adds up to two findings, and none when neither the timer nor the flag could be learned.
void LatencyFindings(const PortFacts& f, std::vector<DoctorFinding>& out) {
  if (f.latencyTimerMs) {
    const int ms = *f.latencyTimerMs;
    const std::string text =
        "latency timer " + std::to_string(ms) + " ms (" + f.latencyTimerFile + ")";
    // A timer of 16 ms is a mere note when the user may write it, because the tool lowers it
    // itself, and a problem when not. 1 ms or less is fine either way.
    if (ms <= 1) {
      out.push_back(Finding(f.port, "latency", kOk, text));
    } else if (f.latencyTimerWritable) {
      out.push_back(Finding(f.port, "latency", kNote,
                            text + "; lumora-cli sets it to 1 ms while it uses the port"));
    } else {
      out.push_back(Finding(
          f.port, "latency", kProblem,
          text + ": every block of a transfer waits up to " + std::to_string(ms) +
              " ms for the display's request, and this user may not lower it",
          "echo 1 | sudo tee " + f.latencyTimerFile +
              " (until the adapter is plugged in again; the lumora package's udev rule sets it "
              "for good)"));
    }
  }
  if (f.lowLatency) {
    out.push_back(Finding(f.port, "low_latency", kNote,
                          *f.lowLatency ? "the driver's low-latency flag is set"
                                        : "the driver's low-latency flag is not set; lumora-cli "
                                          "sets it while it uses the port"));
  }
}

}  // namespace

// With prefix "/tmp/m", "/dev/ttyUSB0" becomes "/tmp/m/dev/ttyUSB0"; a slash is put between only
// when path does not begin with one.
std::string SystemRoot::Path(const std::string& path) const {
  if (prefix.empty()) return path;
  return prefix + (path.empty() || path.front() != '/' ? "/" : "") + path;
}

// The reverse of Path: "/tmp/m/dev/ttyUSB0" becomes "/dev/ttyUSB0" again and the prefix itself
// becomes "/". A path that does not begin with the prefix comes back unchanged.
std::string SystemRoot::SystemName(const std::string& path) const {
  if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0) return path;
  const std::string rest = path.substr(prefix.size());
  return rest.empty() ? "/" : rest;
}

bool ParseAclAttribute(const std::string& bytes, std::vector<AclEntry>& entries) {
  // A 4-byte version, then whole entries: 44 bytes hold (44 - 4) / 8 = 5 of them, and 4 bytes
  // alone are a valid empty list. This also keeps the reads below within bytes.
  if (bytes.size() < 4 || (bytes.size() - 4) % kAclEntrySize != 0) return false;
  if (LittleEndian(bytes, 0, 4) != kAclVersion) return false;
  std::vector<AclEntry> read;
  for (size_t at = 4; at < bytes.size(); at += kAclEntrySize) {
    const uint32_t tag = LittleEndian(bytes, at, 2);
    // The tag is checked before it is cast to the enum; one unknown tag rejects the whole
    // attribute.
    switch (tag) {
      case 0x01:
      case 0x02:
      case 0x04:
      case 0x08:
      case 0x10:
      case 0x20:
        break;
      default:
        return false;
    }
    read.push_back(AclEntry{static_cast<AclEntry::Tag>(tag), LittleEndian(bytes, at + 2, 2) & 07u,
                            LittleEndian(bytes, at + 4, 4)});
  }
  // Handed over only once every entry has parsed, so on false the caller's list is as it was.
  entries = std::move(read);
  return true;
}

std::string AccountDatabase::UserName(uint32_t uid) const {
  for (const User& u : users) {
    if (u.uid == uid) return u.name;
  }
  return std::to_string(uid);
}

std::string AccountDatabase::GroupName(uint32_t gid) const {
  for (const Group& g : groups) {
    if (g.gid == gid) return g.name;
  }
  return std::to_string(gid);
}

// Works from the account files, not from the running session. The primary group comes first, and a
// uid that is not listed gives an empty list.
std::vector<uint32_t> AccountDatabase::LoginGroups(uint32_t uid) const {
  std::vector<uint32_t> ids;
  std::string name;
  for (const User& u : users) {
    if (u.uid == uid) {
      name = u.name;
      ids.push_back(u.gid);
      break;
    }
  }
  if (name.empty()) return ids;
  for (const Group& g : groups) {
    // The primary group may list the user as a member as well; the second test keeps it from
    // appearing twice.
    if (std::find(g.members.begin(), g.members.end(), name) != g.members.end() &&
        !HoldsId(ids, g.gid)) {
      ids.push_back(g.gid);
    }
  }
  return ids;
}

// Adds to the users already in accounts and does not clear them. The name is field 0, the uid
// field 2 and the primary gid field 3; a line without both numbers is skipped.
void ReadPasswdText(const std::string& text, AccountDatabase& accounts) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line, ':');
    if (f.size() < 4 || f[0].empty()) continue;
    const std::optional<uint32_t> uid = Number(f[2]);
    const std::optional<uint32_t> gid = Number(f[3]);
    if (uid && gid) accounts.users.push_back({f[0], *uid, *gid});
  }
}

void ReadGroupText(const std::string& text, AccountDatabase& accounts) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line, ':');
    // Three fields are enough, since a group need not have members: "dialout:x:20:ann,bob" gives
    // gid 20 with two members, "dialout:x:20" gives none.
    if (f.size() < 3 || f[0].empty()) continue;
    const std::optional<uint32_t> gid = Number(f[2]);
    if (!gid) continue;
    AccountDatabase::Group group{f[0], *gid, {}};
    if (f.size() > 3) {
      for (const std::string& member : Fields(f[3], ',')) {
        if (!member.empty()) group.members.push_back(member);
      }
    }
    accounts.groups.push_back(std::move(group));
  }
}

// Collects into a local record, so identity changes only when a Uid: line was found. Missing
// groups are no failure.
bool ReadProcessStatus(const std::string& text, ProcessIdentity& identity) {
  std::istringstream in(text);
  std::string line;
  bool haveUid = false;
  ProcessIdentity read;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    std::vector<uint32_t> numbers;
    // Stops at the first word that is not a number, so lines of text simply give an empty list.
    for (uint32_t n = 0; fields >> n;) numbers.push_back(n);
    // Uid: and Gid: list the real, effective, saved and file-system ids.
    if (key == "Uid:" && numbers.size() >= 2) {
      // The second number is the effective id, the one that access to files is decided by.
      read.uid = numbers[1];
      haveUid = true;
    } else if (key == "Gid:" && numbers.size() >= 2) {
      // The effective group goes to the front and is not repeated: Gid 1000 followed by Groups 20
      // 1000 gives 1000, 20.
      if (!HoldsId(read.groups, numbers[1])) read.groups.insert(read.groups.begin(), numbers[1]);
    } else if (key == "Groups:") {
      for (uint32_t gid : numbers) {
        if (!HoldsId(read.groups, gid)) read.groups.push_back(gid);
      }
    }
  }
  if (!haveUid) return false;
  identity = std::move(read);
  return true;
}

// The first class that fits the user decides, even if a later one would grant more. The order of
// the tests is therefore part of the result and must stay.
bool MayAccess(const PortFacts& f, uint32_t uid, const std::vector<uint32_t>& groups,
               unsigned wanted) {
  if (uid == 0) return true;
  // All wanted bits must be there together. The AND also drops the higher mode bits, so callers
  // need not trim perm.
  const auto grants = [wanted](unsigned perm) { return (perm & wanted) == wanted; };
  // The mask does not apply to the owner. With mode 060 the owner is refused although the group
  // may read and write.
  if (uid == f.ownerUid) return grants(f.mode >> 6);
  const unsigned mask = AclMask(f.acl).value_or(07u);
  for (const AclEntry& e : f.acl) {
    // A named user's entry is final: rw- under a mask r-- leaves 6 & 4 = 4, which refuses read and
    // write without a look at the groups.
    if (e.tag == AclEntry::Tag::kUser && e.id == uid) return grants(e.perm & mask);
  }
  // The group class: any matching entry that grants is enough; a match that
  // grants nothing denies, without the others' bits.
  bool matched = false;
  // Each group entry is weighed alone: one that gives only r and another that gives only w do not
  // add up to rw.
  if (HoldsId(groups, f.groupGid)) {
    matched = true;
    if (grants(OwningGroupPerm(f) & mask)) return true;
  }
  for (const AclEntry& e : f.acl) {
    if (e.tag == AclEntry::Tag::kGroup && HoldsId(groups, e.id)) {
      matched = true;
      if (grants(e.perm & mask)) return true;
    }
  }
  if (matched) return false;
  // Others' bits are the lowest three of the mode, and the mask does not touch them.
  return grants(f.mode);
}

std::vector<DoctorFinding> CheckPort(const MachineFacts& m, const PortFacts& f) {
  std::vector<DoctorFinding> out;
  // The remaining facts mean nothing for a port that was not found, so this is its only finding.
  if (!f.found) {
    out.push_back(Finding(f.port, "access", kProblem,
                          "the port is not there (" + f.notFoundReason + ")",
                          "plug the adapter in; 'lumora-cli ports' lists the serial ports"));
    return out;
  }
  // An identity that was not read still has uid 0, which MayAccess takes for root and lets
  // through; the access check must not run on it.
  if (m.identityRead) {
    out.push_back(AccessFinding(m, f));
  } else {
    out.push_back(Finding(f.port, "access", kNote,
                          "who runs this program could not be read (/proc/self/status), so its "
                          "access was not checked"));
  }
  if (f.usb) out.push_back(ModemManagerFinding(m, f));
  LatencyFindings(f, out);
  return out;
}

std::vector<DoctorFinding> CheckMachine(const MachineFacts& m) {
  std::vector<DoctorFinding> out;
  const bool brltty = m.brlttyRunning || m.brlttyUdevRule;
  // When brltty runs and its rule is installed too, the running program is what gets named.
  const std::string how = m.brlttyRunning ? "brltty is running" : "brltty's udev rule is installed";
  // A problem only while a CH340 adapter is plugged in; without one, the same brltty is a note
  // about what would happen.
  if (brltty && !m.ch340Adapters.empty()) {
    std::string adapters;
    for (const std::string& a : m.ch340Adapters) adapters += (adapters.empty() ? "" : ", ") + a;
    out.push_back(Finding("system", "brltty", kProblem,
                          how + " and a CH340 adapter (USB 1a86:7523) is plugged in (" + adapters +
                              "): brltty takes it for a braille display and its serial port goes "
                              "away",
                          "sudo apt remove brltty, then plug the adapter in again (where a braille "
                          "display is used: 'sudo systemctl mask brltty-udev.service')"));
  } else if (brltty) {
    out.push_back(Finding("system", "brltty", kNote,
                          how + ": it would take a CH340 adapter (USB 1a86:7523) plugged in ('sudo "
                                "apt remove brltty' where no braille display is used)"));
  } else {
    out.push_back(Finding("system", "brltty", kOk, "brltty is not running"));
  }
  return out;
}

}  // namespace lumora
