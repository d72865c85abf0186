#include "serial/posix_port_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "common/virtual_ports.h"
#include "serial/serial_backend.h"

namespace lumora {

namespace {

// name is prefix followed by one or more decimal digits.
bool IsNumbered(const std::string& name, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (name.size() <= length || name.compare(0, length, prefix) != 0) return false;
  return name.find_first_not_of("0123456789", length) == std::string::npos;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A ttyS entry stands for a real UART: its port type is known (not 0,
// PORT_UNKNOWN), or, where the kernel gives no type, a driver is bound.
bool HasRealUart(const std::string& entryDir) {
  std::ifstream typeFile(entryDir + "/type");
  int type = 0;
  if (typeFile && typeFile >> type) return type != 0;
  return !typeFile.is_open() && Exists(entryDir + "/device/driver");
}

bool IsSerialDevice(const std::string& ttyClassDir, const std::string& name) {
  if (IsNumbered(name, "ttyUSB") || IsNumbered(name, "ttyACM")) return true;
  return IsNumbered(name, "ttyS") && HasRealUart(ttyClassDir + "/" + name);
}

}  // namespace

bool ListSysfsSerialPorts(const std::string& ttyClassDir, const std::string& devDir,
                          std::vector<std::string>& paths) {
  DIR* dir = ::opendir(ttyClassDir.c_str());
  if (!dir) return false;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsSerialDevice(ttyClassDir, name)) found.push_back(devDir + "/" + name);
  }
  ::closedir(dir);
  paths = std::move(found);
  return true;
}

bool ListSerialDevices(std::vector<std::string>& names) {
  std::vector<std::string> found;
  if (!ListSysfsSerialPorts("/sys/class/tty", "/dev", found)) return false;
  for (std::string& path : ListVirtualPorts()) found.push_back(std::move(path));
  names = std::move(found);
  return true;
}

}  // namespace lumora
