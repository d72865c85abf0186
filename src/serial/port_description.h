#pragma once
// What a listed serial port is, for the person choosing one: a running
// simulated display, a USB adapter (its IDs, maker, product and serial number
// and the system's stable name for it), or a built-in UART; on Windows also
// the name Device Manager shows for it.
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

}  // namespace lumora
