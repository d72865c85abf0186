/*
 * Joins the known parts of a port description into one line; simulator outranks usb, and usb
 * outranks uart.
 */
#include "serial/port_description.h"

namespace lumora {

std::string PortDescriptionText(const PortDescription& d) {
  if (d.simulator) return "lumora-sim (simulated display)";
  std::string text;
  // The separator needs earlier text, so a byId alone gets no leading comma.
  const auto add = [&text](const std::string& part, const char* separator) {
    if (part.empty()) return;
    if (!text.empty()) text += separator;
    text += part;
  };
  if (d.usb) {
    text = "USB";
    add(d.usbId, " ");
    add(d.vendor, " ");
    add(d.product, " ");
    if (!d.serial.empty()) add("serial " + d.serial, ", ");
  } else if (d.uart) {
    text = "built-in serial port";
  }
  add(d.byId, ", ");
  return text;
}

}  // namespace lumora
