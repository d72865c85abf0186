#pragma once
// Opening and closing the two handles of a SerialContext by port name: the
// display connection pair here, and the transfer port (transfer/) through
// the same open.
#include <string>

#include "serial/serial_context.h"

namespace lumora {

// The three outcomes of opening a handle by name. The values are the result
// codes the display and transfer operations have always reported.
enum class PortOpenResult : uint8_t {
  Opened = 1,
  NoPortName = 2,  // nothing opened
  Failed = 3,      // absent, held, already open or queues refused
};

// Why one open failed, handed back by the call that opened (and by every
// operation that opens a port on its way), so that the caller can say more
// than the fixed open-error text.
struct OpenFailure {
  bool failed = false;  // the port could not be opened (also: no port name)
  std::string reason;   // the system's reason (errno text, Windows message); may be empty
  int systemError = 0;  // errno, or GetLastError on Windows; 0 when the system gave none
};

// Opens handle (one of ctx's) at portName and baud (through hold when given:
// the port it keeps reserved). NoPortName and Failed fill err with the
// open-error text in ctx.LanguageId and, when failure is given, fill it
// (reason and systemError only when the system refused); Opened leaves err
// untouched and failure cleared.
PortOpenResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                              int baud, std::string& err, OpenFailure* failure = nullptr,
                              PortHold* hold = nullptr);

// Closes handle (CloseCommHandle); always true, as every close reports.
bool ClosePort(CommHandle& handle);

// OpenPortByName on DisplayPort.
PortOpenResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud,
                              std::string& err, OpenFailure* failure = nullptr);
// Closes DisplayPort; always true.
bool DisconnectDisplay(SerialContext& ctx);

}  // namespace lumora
