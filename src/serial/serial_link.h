#pragma once
// The serial link: list, open, configure, write, read and close a port.
// The connection choices and handles are in serial_context.h, the open-error
// texts in open_error_text.h, opening by name in port_connection.h.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/op_result.h"
#include "serial/serial_port.h"

namespace lumora {

// Open result codes.
enum OpenCode : uint8_t {
  kOpenAlreadyOpen = 0,
  kOpenOk = 1,
  kOpenFailed = 2,       // absent, held by another program or the other handle
  kOpenQueueFailed = 3,  // driver queues could not be set up
};

// Replaces items by the port names, sorted ascending, ignoring case.
// False with err "Error opening registry key for serial port list" on failure.
// On Linux: the device paths of the serial devices in /sys/class/tty and the
// ports of running lumora-sim instances.
bool ListCommPorts(std::vector<std::string>& items, std::string& err);
// The order of the port list: ascending text order ignoring (ASCII) case, so
// COM1, COM10, COM2, COM3; names equal but for case keep a fixed order.
void SortPortNames(std::vector<std::string>& names);
// Opens and configures a port: raw 8-N-1 at baud, exclusive. Writes handle only
// on success. A failure carries its open result code (openFailure.openCode:
// kOpenAlreadyOpen when handle was open, then nothing is done) and the
// system's reason (the errno text and value; on Windows the system message
// and GetLastError code); its error text is left to OpenPortByName, which
// knows the language. On Linux a name without "/" is a device in /dev
// ("ttyUSB0" opens /dev/ttyUSB0). With hold, the port is opened again through
// it (PortHold::OpenAgain) instead.
OpResult OpenCommPort(CommHandle& handle, const std::string& portName, int baud,
                      PortHold* hold = nullptr);
// Closes the device and empties handle, so a closed port cannot be used again
// by mistake and the next OpenCommPort opens afresh. Pending waits end first.
void CloseCommHandle(CommHandle& handle);
// Empty handle: nothing happens, true. False, nothing changed, for a speed
// the port has no setting for or that the driver refused (the reason is
// SerialPort::SetSpeed's).
bool SetCommSpeed(CommHandle& handle, int baud);
// Writes all of data and waits until it is on its way. Empty data: true,
// "OK". A failed write: false, err names the port and gives the system's
// reason. An empty handle: false, "The serial port is not open".
bool SendComm(CommHandle& handle, const Bytes& data, std::string& err);
inline constexpr const char* kReadFailedText = "Failed to read data";

// Rearms the receive event (ending a pending wait), then takes every byte
// waiting now, 00h included, in pieces of at most 4096. Nothing waiting, a
// failed query or an empty handle: false, "Failed to read data", data empty.
bool ReadComm(CommHandle& handle, Bytes& data, std::string& err);
}  // namespace lumora
