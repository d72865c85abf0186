/*
 * Collects what decides whether this program can use a serial port. ReadMachineFacts runs first:
 * the identity it finds lets ReadPortFacts work out access to a port and to its latency timer. For
 * a port the ownership comes first, then its device name with links resolved, which leads to sysfs
 * and udev's record, and last a trial open. Paths are read through SystemRoot, and with a prefix
 * the listing and description come from the tree below it instead of the running system's own
 * functions.
 */
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "serial/port_access_check.h"
#include "serial/port_description.h"
#include "serial/posix_low_latency.h"
#include "serial/posix_port_description.h"
#include "serial/posix_port_list.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAclAttribute = "system.posix_acl_access";
constexpr const char* kCh340Id = "1a86:7523";

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AllDigits(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The ACL of path; false when it could not be read for a reason other than
// there being none (or none possible on its file system).
bool ReadAcl(const std::string& path, std::vector<AclEntry>& acl) {
  std::string value(1024, '\0');
  const ssize_t n = ::getxattr(path.c_str(), kAclAttribute, value.data(), value.size());
  // No ACL, or a file system without them, counts as read with no entries added; another error,
  // such as ERANGE for a value above 1024 bytes, makes the ACL unknown.
  if (n < 0) return errno == ENODATA || errno == ENOTSUP;
  value.resize(static_cast<size_t>(n));
  return ParseAclAttribute(value, acl);
}

// Owner, group, mode and ACL of path into facts; false (errno set) when it
// cannot be looked at.
bool ReadOwnership(const std::string& path, PortFacts& facts, struct stat& info) {
  // stat follows links, so a by-id name gives the owner and mode of the device it leads to, not of
  // the link.
  if (::stat(path.c_str(), &info) != 0) return false;
  facts.ownerUid = info.st_uid;
  facts.groupGid = info.st_gid;
  facts.mode = info.st_mode & 07777u;
  facts.aclRead = ReadAcl(path, facts.acl);
  return true;
}

// "188:0" of the tty named name: sysfs's dev file, else the node's own.
std::string DeviceNumbers(const SystemRoot& root, const std::string& name,
                          const struct stat& info) {
  std::string numbers = SysfsAttribute(root.Path("/sys/class/tty/" + name + "/dev"));
  // st_rdev holds device numbers only for a device node; a plain file standing at the path leaves
  // the result empty.
  if (numbers.empty() && S_ISCHR(info.st_mode)) {
    numbers = std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
  }
  return numbers;
}

// What udev's database says of the port: the E: (property) and G:/Q: (tag)
// lines of its record.
void ReadUdevRecord(const SystemRoot& root, const std::string& numbers, PortFacts& facts) {
  if (numbers.empty()) return;
  // The recorded name is the system's own, such as /run/udev/data/c188:0, and stays set when no
  // such file can be opened.
  facts.udevRecord = "/run/udev/data/c" + numbers;
  std::ifstream in(root.Path(facts.udevRecord));
  if (!in) return;
  facts.udevRecordFound = true;
  std::string line;
  while (std::getline(in, line)) {
    // Whole lines are compared, so a value of 0 does not set the flag.
    if (line == "E:ID_MM_DEVICE_IGNORE=1") facts.modemManagerIgnores = true;
    if (line == "G:uaccess" || line == "Q:uaccess") facts.seatAccessTag = true;
  }
}

void ReadLatencyTimer(const SystemRoot& root, const MachineFacts& machine,
                      const std::string& device, PortFacts& facts) {
  const std::string file = LatencyTimerFile(root.Path("/sys/bus/usb-serial/devices"), device);
  std::error_code ec;
  if (file.empty() || !fs::exists(file, ec)) return;
  const std::string text = SysfsAttribute(file);
  int ms = 0;
  std::istringstream in(text);
  // A text that does not start with a number leaves the timer facts untouched.
  if (!(in >> ms)) return;
  facts.latencyTimerMs = ms;
  facts.latencyTimerFile = root.SystemName(file);
  // A scratch record takes the timer file's owner, group, mode and ACL, which would otherwise
  // overwrite those of the port in facts.
  PortFacts timer;
  struct stat info {};
  if (ReadOwnership(file, timer, info)) {
    facts.latencyTimerWritable =
        MayAccess(timer, machine.identity.uid, machine.identity.groups, 02u);
  }
}

// Opens the port for reading, without becoming its controlling terminal and
// without waiting for a carrier, to learn whether the system lets it open
// and the driver's low-latency flag; closed again at once, nothing written.
void TryOpen(const std::string& path, PortFacts& facts) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    facts.openError = errno;
    return;
  }
  facts.openError = 0;
  serial_struct info{};
  // A driver without serial flags refuses this call, and lowLatency keeps its value.
  if (::ioctl(fd, TIOCGSERIAL, &info) == 0)
    facts.lowLatency = (info.flags & ASYNC_LOW_LATENCY) != 0;
  ::close(fd);
}

bool AnyRuleNamed(const SystemRoot& root, const std::string& part) {
  for (const char* dir : {"/usr/lib/udev/rules.d", "/lib/udev/rules.d", "/etc/udev/rules.d"}) {
    std::error_code ec;
    // A folder that does not exist yields an empty iteration through ec instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(root.Path(dir), ec)) {
      if (entry.path().filename().string().find(part) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

bool MachineChecksApply() { return true; }

MachineFacts ReadMachineFacts(const SystemRoot& root) {
  MachineFacts m;
  m.identityRead = ReadProcessStatus(FileText(root.Path("/proc/self/status")), m.identity);
  ReadPasswdText(FileText(root.Path("/etc/passwd")), m.accounts);
  ReadGroupText(FileText(root.Path("/etc/group")), m.accounts);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root.Path("/proc"), ec)) {
    if (!AllDigits(entry.path().filename().string())) continue;
    const std::string name = SysfsAttribute((entry.path() / "comm").string());
    if (name == "ModemManager") m.modemManagerRunning = true;
    if (name == "brltty") m.brlttyRunning = true;
  }
  m.brlttyUdevRule = AnyRuleNamed(root, "brltty");
  m.lumoraUdevRule = AnyRuleNamed(root, "70-lumora.rules");
  for (const fs::directory_entry& entry :
       fs::directory_iterator(root.Path("/sys/bus/usb/devices"), ec)) {
    const std::string id = SysfsAttribute((entry.path() / "idVendor").string()) + ":" +
                           SysfsAttribute((entry.path() / "idProduct").string());
    if (id == kCh340Id) m.ch340Adapters.push_back("USB device " + entry.path().filename().string());
  }
  // Directory order is unspecified; sorting gives the same output for the same adapters.
  std::sort(m.ch340Adapters.begin(), m.ch340Adapters.end());
  return m;
}

std::vector<std::string> ListPortsBelow(const SystemRoot& root) {
  std::vector<std::string> ports;
  std::string err;
  if (root.prefix.empty()) {
    ListCommPorts(ports, err);
    return ports;
  }
  ListSysfsSerialPorts(root.Path("/sys/class/tty"), root.Path("/dev"), ports);
  for (std::string& port : ports) port = root.SystemName(port);
  std::sort(ports.begin(), ports.end());
  return ports;
}

PortFacts ReadPortFacts(const SystemRoot& root, const MachineFacts& machine,
                        const std::string& port) {
  PortFacts f;
  f.port = port;
  const std::string path = root.Path(port);
  struct stat info {};
  if (!ReadOwnership(path, f, info)) {
    // No other system call may come between the failed stat and this line, or errno could change.
    f.notFoundReason = std::strerror(errno);
    return f;
  }
  f.found = true;
  std::error_code ec;
  // A by-id link becomes a path such as /dev/ttyUSB0 here, whose last part is the name sysfs uses;
  // f.port keeps the name that was asked for.
  fs::path device = fs::canonical(path, ec);
  if (ec) device = path;
  PortDescription d;
  if (root.prefix.empty()) {
    d = DescribePort(port);
  } else {
    d = DescribeSysfsPort(root.Path("/sys/class/tty"), root.Path("/dev/serial/by-id"),
                          device.string());
    d.byId = root.SystemName(d.byId);
  }
  f.description = PortDescriptionText(d);
  f.usb = d.usb;
  f.usbId = d.usbId;
  ReadUdevRecord(root, DeviceNumbers(root, device.filename().string(), info), f);
  ReadLatencyTimer(root, machine, device.string(), f);
  // Read and write (06) are both required although TryOpen only reads, since use of the port needs
  // both. When the identity is unknown or access is denied, openError is left as it was.
  if (machine.identityRead && MayAccess(f, machine.identity.uid, machine.identity.groups, 06u)) {
    TryOpen(path, f);
  }
  return f;
}

}  // namespace lumora
