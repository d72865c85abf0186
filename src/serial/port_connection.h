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

// Opens handle (one of ctx's) at portName and baud. NoPortName and Failed
// fill err with the open-error text in ctx.LanguageId; ctx.LastOpenReason and
// LastOpenErrno get the system's reason of this open (empty/0 unless it
// failed in the system). err is untouched on success.
PortOpenResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                              int baud, std::string& err);

// Closes handle (CloseCommHandle); always true, as every close reports.
bool ClosePort(CommHandle& handle);

// OpenPortByName on DisplayPort.
PortOpenResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud,
                              std::string& err);
// Closes DisplayPort; always true.
bool DisconnectDisplay(SerialContext& ctx);

}  // namespace lumora
