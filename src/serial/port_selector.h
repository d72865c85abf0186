#pragma once
// A port named by what it is rather than by its device name: the USB adapter's
// ids (usb:VID:PID, usb:VID:PID:SERIAL), its serial number alone
// (serial:SERIAL) or the system's stable link (/dev/serial/by-id/...). Such a
// name is resolved through the port listing to the one listed port it names,
// so that every message and the run's table show the real device.
#include <string>
#include <vector>

#include "serial/port_description.h"

namespace lumora {

// One port of the listing with what is known of it.
struct ListedPort {
  std::string name;  // as ListCommPorts gives it
  PortDescription description;
};

// The prefix of a stable link's name on Linux.
inline constexpr const char* kByIdFolder = "/dev/serial/by-id/";

// True for a selector (usb:, serial:, a by-id link); any other --port value is
// a device name and is used as it stands.
bool IsPortSelector(const std::string& text);

struct PortChoice {
  bool ok = false;
  std::string port;   // the listed port's name when ok
  std::string error;  // why not: the selector, what went wrong, the candidates
};

// The one port of listing that selector names. A USB selector matches the
// adapter's vendor and product (hex, 1 to 4 digits, either case) and, when
// given, its serial number; serial: the serial number alone. Serial numbers
// are compared ignoring case, since Windows reports them in upper case and
// Linux as the adapter gives them. A by-id selector matches the port
// linkTarget names (the device its link leads to; empty when it leads
// nowhere, which matches none).
// A malformed selector, none or several matches: not ok, with an error that
// lists the candidates (the ports matched, or every port when none is), each
// with its USB ids and serial number.
PortChoice ChoosePortBySelector(const std::string& selector, const std::string& linkTarget,
                                const std::vector<ListedPort>& listing);

// The ports of this computer described (ListCommPorts, DescribePort); false
// with err when the list cannot be read.
bool ListDescribedPorts(std::vector<ListedPort>& listing, std::string& err);

// Replaces every selector in ports by the port it names, through the
// system's listing (read once, only when a selector is there). False with
// err (the first selector that fails) and ports unchanged otherwise.
bool ResolvePortSelectors(std::vector<std::string>& ports, std::string& err);

}  // namespace lumora
