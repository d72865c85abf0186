#pragma once
// The serial operations of the tool: list, open, configure, write, read,
// close, the open-error texts and the display connection pair.
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "serial/serial_port.h"

namespace lumora {

// Open result codes.
enum OpenCode : uint8_t {
  kOpenAlreadyOpen = 0,
  kOpenOk = 1,
  kOpenFailed = 2,       // absent, held by another program or the other handle
  kOpenQueueFailed = 3,  // driver queues could not be set up
};

// The connection choices and the two handles of one program (the window's
// SelectedPort, SelectedBaud and LanguageId, DisplayPort and TransferPort).
struct SerialContext {
  std::string SelectedPort;  // device name as listed (COM3, /dev/ttyUSB0, /dev/pts/4)
  int32_t SelectedBaud = 9600;
  uint32_t LanguageId = 1033;
  CommHandle DisplayPort;
  CommHandle TransferPort;
  // The system's reason of the last failed open (errno text), for the command
  // line's second line; empty when the last open succeeded.
  std::string LastOpenReason;
  int LastOpenErrno = 0;
};

// Replaces items by the port names, sorted ascending, ignoring case.
// False with err "Error opening registry key for serial port list" on failure.
bool ListCommPorts(std::vector<std::string>& items, std::string& err);
// Opens and configures a port: raw 8-N-1 at baud, exclusive. Writes handle only
// on success. reason/errnoValue receive the system's reason of a failure.
uint8_t OpenCommPort(CommHandle& handle, const std::string& portName, int baud,
                     std::string* reason = nullptr, int* errnoValue = nullptr);
void CloseCommHandle(CommHandle& handle);
void SetCommSpeed(CommHandle& handle, int baud);
bool WriteComm(CommHandle& handle, const Bytes& data, std::string& err);
bool SendComm(CommHandle& handle, const Bytes& data, std::string& err, const Bytes& suffix = {});
bool ReadComm(CommHandle& handle, Bytes& data, std::string& err);
// prefix + " " + table text + "!" in the language of langId (2052 Chinese).
void OpenErrorText(uint32_t langId, int code, const std::string& prefix, std::string& text);
// 1 opened, 2 empty port name, 3 open failed (err holds the open text).
uint8_t ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud, std::string& err);
bool DisconnectDisplay(SerialContext& ctx);

}  // namespace lumora
