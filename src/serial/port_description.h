#pragma once
// What a listed serial port is, for the person choosing one: a running
// simulated display, a USB adapter (its IDs, maker, product and serial number
// and the system's stable name for it), or a built-in UART; on Windows also
// the name Device Manager shows for it.
#include <cstddef>
#include <string>

namespace lumora {

struct PortDescription {
  bool simulator = false;  // a running lumora-sim's port
  bool usb = false;
  bool uart = false;         // a serial port of the machine itself
  std::string friendlyName;  // Windows: "USB Serial Port (COM3)"
  std::string usbId;         // "0403:6001" (vendor:product)
  std::string vendor;        // the maker, as the adapter or its driver names it
  std::string product;       // the adapter's own texts, as it reports them
  std::string serial;
  std::string byId;  // the /dev/serial/by-id link that names it
};

// Describes the port at path (as listed by ListCommPorts). Reads only what the
// system keeps about the device; never opens it.
PortDescription DescribePort(const std::string& path);

// One line: "lumora-sim (simulated display)", "USB 0403:6001 FTDI FT232R USB
// UART, serial A50285BI, /dev/serial/by-id/usb-FTDI_...", "built-in serial
// port"; on Windows the friendly name leads ("USB Serial Port (COM3), USB
// 0403:6001 FTDI, serial A50285BI", "Communications Port (COM1), (Standard
// port types)"); empty when nothing is known.
std::string PortDescriptionText(const PortDescription& description);

// What names a port on its own display's glass (two lines of 20 characters):
// line 1 the port's name; line 2 the adapter, as its product (else its maker)
// and its serial number, "lumora-sim" for a simulator, empty when nothing is
// known. Control characters become "?". A longer text keeps its last
// characters: names of one kind differ at their end ("/dev/ttyUSB10",
// "COM12"), and the serial number, which tells identical adapters apart, ends
// line 2.
inline constexpr size_t kGlassLineChars = 20;
struct PortGlassLines {
  std::string line1;  // UTF-8, at most kGlassLineChars characters
  std::string line2;
};
PortGlassLines GlassLinesOfPort(const std::string& port, const PortDescription& description);

}  // namespace lumora
