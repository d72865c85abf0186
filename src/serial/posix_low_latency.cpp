#include "serial/posix_low_latency.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace lumora {

namespace {

namespace fs = std::filesystem;

// The timer value the run sets, in ms: the smallest the driver takes that
// still lets the adapter fill a packet while bytes keep coming.
constexpr int kLowLatencyTimerMs = 1;

// The first line of a small sysfs attribute; nullopt when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[32];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0) return std::nullopt;
  std::string text(buffer, static_cast<size_t>(n));
  text.erase(std::min(text.find('\n'), text.size()));
  return text;
}

// Replaces an existing attribute's value; never creates the file (a device
// that is gone has none, and nothing is made in its place).
bool WriteAttribute(const std::string& file, const std::string& value) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
  return ::close(fd) == 0 && written;
}

std::optional<int> Milliseconds(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void SetSerialLowLatency(int fd, const PosixSysCalls& sys, LowLatencyChanges& changes) {
  // Pseudo-terminals and drivers without serial flags answer ENOTTY or
  // EINVAL; any refusal leaves the port as it is.
  serial_struct info{};
  if (sys.ioctlSerial(fd, TIOCGSERIAL, &info) != 0) return;
  if (info.flags & ASYNC_LOW_LATENCY) return;
  const int before = info.flags;
  info.flags |= ASYNC_LOW_LATENCY;
  if (sys.ioctlSerial(fd, TIOCSSERIAL, &info) == 0) changes.serialFlags = before;
}

void SetLatencyTimer(const std::string& devicePath, const PosixSysCalls& sys,
                     LowLatencyChanges& changes) {
  const std::string file = LatencyTimerFile(sys.usbSerialDevices, devicePath);
  if (file.empty()) return;
  const std::optional<std::string> before = ReadAttribute(file);
  if (!before) return;  // not an FTDI adapter
  const std::optional<int> ms = Milliseconds(*before);
  if (!ms || *ms <= kLowLatencyTimerMs) return;
  if (!WriteAttribute(file, std::to_string(kLowLatencyTimerMs))) return;  // not ours to write
  changes.latencyTimerFile = file;
  changes.latencyTimerBefore = *before;
}

}  // namespace

std::string LatencyTimerFile(const std::string& usbSerialDevices, const std::string& devicePath) {
  std::error_code ec;
  fs::path device = fs::canonical(devicePath, ec);
  if (ec) device = fs::path(devicePath);
  const std::string name = device.filename().string();
  if (name.empty()) return {};
  return (fs::path(usbSerialDevices) / name / "latency_timer").string();
}

LowLatencyChanges EnterLowLatency(int fd, const std::string& devicePath, const PosixSysCalls& sys) {
  LowLatencyChanges changes;
  SetSerialLowLatency(fd, sys, changes);
  SetLatencyTimer(devicePath, sys, changes);
  return changes;
}

void LeaveLowLatency(int fd, LowLatencyChanges& changes, const PosixSysCalls& sys) {
  if (changes.serialFlags) {
    // The flags as they are now, with the earlier ones put back: whatever
    // else the driver keeps in the structure stays.
    serial_struct info{};
    if (sys.ioctlSerial(fd, TIOCGSERIAL, &info) == 0) {
      info.flags = *changes.serialFlags;
      sys.ioctlSerial(fd, TIOCSSERIAL, &info);
    }
  }
  if (!changes.latencyTimerFile.empty()) {
    WriteAttribute(changes.latencyTimerFile, changes.latencyTimerBefore);
  }
  changes = {};
}

}  // namespace lumora
