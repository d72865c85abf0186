// On Windows a COM port has no owner, group or ACL that a user could mend,
// and neither ModemManager nor brltty exists: only the ports are listed.
#include "serial/port_access_check.h"
#include "serial/port_description.h"
#include "serial/serial_link.h"

namespace lumora {

bool MachineChecksApply() { return false; }

MachineFacts ReadMachineFacts(const SystemRoot& /*root*/) { return {}; }

std::vector<std::string> ListPortsBelow(const SystemRoot& /*root*/) {
  std::vector<std::string> ports;
  std::string err;
  ListCommPorts(ports, err);
  return ports;
}

PortFacts ReadPortFacts(const SystemRoot& /*root*/, const MachineFacts& /*machine*/,
                        const std::string& port) {
  PortFacts f;
  f.port = port;
  f.found = true;
  const PortDescription d = DescribePort(port);
  f.description = PortDescriptionText(d);
  f.usb = d.usb;
  f.usbId = d.usbId;
  return f;
}

}  // namespace lumora
