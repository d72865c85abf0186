#include "serial/port_description.h"

namespace lumora {

namespace {

// The texts come from the device and its driver: a control character (an
// escape sequence, a line break) would act on the terminal or break the line.
std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

std::string PortDescriptionText(const PortDescription& d) {
  if (d.simulator) return "lumora-sim (simulated display)";
  std::string text;
  const auto add = [&text](const std::string& part, const char* separator) {
    if (part.empty()) return;
    if (!text.empty()) text += separator;
    text += Printable(part);
  };
  add(d.friendlyName, ", ");
  if (d.usb) {
    add("USB", ", ");
    add(d.usbId, " ");
    add(d.vendor, " ");
    add(d.product, " ");
    if (!d.serial.empty()) add("serial " + d.serial, ", ");
  } else if (d.uart) {
    add("built-in serial port", ", ");
  } else {
    add(d.vendor, ", ");  // the maker of a port known by its name only
  }
  add(d.byId, ", ");
  return text;
}

}  // namespace lumora
