#pragma once
// Virtual serial ports that a running lumora-sim registers so that the port
// list finds them. One file per port in VirtualPortDir(): its name is the
// simulator's process id, its first line the port's device path.
#include <string>
#include <vector>

namespace lumora {

// $XDG_RUNTIME_DIR/lumora-ports, or /tmp/lumora-ports-<uid> without it.
std::string VirtualPortDir();
// Registers devicePath for this process; returns false with err on failure.
bool RegisterVirtualPort(const std::string& devicePath, std::string& err);
void UnregisterVirtualPort();
// Device paths of the registered ports whose process is still alive (stale
// entries are removed).
std::vector<std::string> ListVirtualPorts();

}  // namespace lumora
