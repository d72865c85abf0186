#pragma once
// The sysfs side of DescribePort, on folders given by the caller so that a
// recorded tree can stand in for the system's.
#include <string>

#include "serial/port_description.h"

namespace lumora {

// The first line of a sysfs attribute (or any small file), without the
// line end; empty when there is none.
std::string SysfsAttribute(const std::string& file);

// Describes devicePath from ttyClassDir (normally /sys/class/tty, whose
// entry's "device" link leads to the USB device's idVendor, idProduct,
// manufacturer, product and serial) and byIdDir (normally
// /dev/serial/by-id, links to the devices). Leaves simulator false.
PortDescription DescribeSysfsPort(const std::string& ttyClassDir, const std::string& byIdDir,
                                  const std::string& devicePath);

}  // namespace lumora
