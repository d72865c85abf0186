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

// The last maxChars characters of UTF-8 text (a character: a lead byte and
// the continuation bytes after it).
std::string LastCharacters(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  size_t at = text.size();
  while (at > 0) {
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (++chars > maxChars) break;
    at = start;
  }
  return text.substr(at);
}

}  // namespace

PortGlassLines GlassLinesOfPort(const std::string& port, const PortDescription& d) {
  std::string adapter;
  if (d.simulator) {
    adapter = "lumora-sim";
  } else if (d.usb) {
    adapter = d.product.empty() ? d.vendor : d.product;
    if (!d.serial.empty()) adapter += (adapter.empty() ? "" : " ") + d.serial;
  }
  return {LastCharacters(Printable(port), kGlassLineChars),
          LastCharacters(Printable(adapter), kGlassLineChars)};
}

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
