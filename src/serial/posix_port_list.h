#pragma once
// Serial devices of a Linux system, found in sysfs.
#include <string>
#include <vector>

namespace lumora {

// The device paths (devDir + "/" + name) of the serial devices listed in
// ttyClassDir (normally /sys/class/tty): every ttyUSB<n> and ttyACM<n>, and a
// ttyS<n> only when a UART is really there (its "type" is not 0, the unknown
// port type of the always-present placeholders; without a "type" file, when it
// has a device with a driver). False when ttyClassDir cannot be read.
bool ListSysfsSerialPorts(const std::string& ttyClassDir, const std::string& devDir,
                          std::vector<std::string>& paths);

}  // namespace lumora
