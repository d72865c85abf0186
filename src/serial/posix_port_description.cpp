#include "serial/posix_port_description.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/virtual_ports.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

std::string Attribute(const fs::path& file) { return SysfsAttribute(file.string()); }

// The USB device above a tty's device: the first folder upwards that carries
// an idVendor (the interface, and for ttyUSB the port, lie below it).
fs::path UsbDeviceOf(const fs::path& ttyEntry) {
  std::error_code ec;
  fs::path dir = fs::canonical(ttyEntry / "device", ec);
  if (ec) return {};
  for (int level = 0; level < 4 && dir.has_relative_path(); ++level, dir = dir.parent_path()) {
    if (fs::exists(dir / "idVendor", ec)) return dir;
  }
  return {};
}

// The link in byIdDir that leads to devicePath; empty when there is none.
std::string ByIdLink(const std::string& byIdDir, const std::string& devicePath) {
  std::error_code ec;
  const fs::path wanted = fs::path(devicePath).lexically_normal();
  std::string found;
  for (const fs::directory_entry& entry : fs::directory_iterator(byIdDir, ec)) {
    fs::path target = fs::read_symlink(entry.path(), ec);
    if (ec) continue;
    if (target.is_relative()) target = fs::path(byIdDir) / target;
    // The smallest name, should several links lead there (a fixed choice).
    if (target.lexically_normal() == wanted && (found.empty() || entry.path().string() < found)) {
      found = entry.path().string();
    }
  }
  return found;
}

bool IsUart(const fs::path& ttyEntry) {
  const std::string name = ttyEntry.filename().string();
  return name.rfind("ttyS", 0) == 0;
}

}  // namespace

std::string SysfsAttribute(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

PortDescription DescribeSysfsPort(const std::string& ttyClassDir, const std::string& byIdDir,
                                  const std::string& devicePath) {
  PortDescription d;
  const fs::path entry = fs::path(ttyClassDir) / fs::path(devicePath).filename();
  if (const fs::path usb = UsbDeviceOf(entry); !usb.empty()) {
    d.usb = true;
    const std::string vendorId = Attribute(usb / "idVendor");
    const std::string productId = Attribute(usb / "idProduct");
    if (!vendorId.empty() && !productId.empty()) d.usbId = vendorId + ":" + productId;
    d.vendor = Attribute(usb / "manufacturer");
    d.product = Attribute(usb / "product");
    d.serial = Attribute(usb / "serial");
  } else {
    std::error_code ec;
    d.uart = IsUart(entry) && fs::exists(entry, ec);
  }
  d.byId = ByIdLink(byIdDir, devicePath);
  return d;
}

PortDescription DescribePort(const std::string& path) {
  const std::vector<std::string> simulators = ListVirtualPorts();
  if (std::find(simulators.begin(), simulators.end(), path) != simulators.end()) {
    PortDescription d;
    d.simulator = true;
    return d;
  }
  return DescribeSysfsPort("/sys/class/tty", "/dev/serial/by-id", path);
}

}  // namespace lumora
