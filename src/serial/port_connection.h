#pragma once
// Opening and closing the two handles of a SerialContext by port name: the
// display connection pair here, and the transfer port (transfer/) through
// the same open.
#include <string>

#include "common/op_result.h"
#include "serial/serial_context.h"

namespace lumora {

// Opens handle (one of ctx's) at portName and baud (through hold when given:
// the port it keeps reserved). Success (error "OK"), or OpenCommPort's failed
// open with the open-error text in ctx.LanguageId written into it; an empty
// portName fails with the text of kOpenFailed, no system reason, and opens
// nothing.
OpResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                        int baud, PortHold* hold = nullptr);

// Closes handle (CloseCommHandle).
void ClosePort(CommHandle& handle);

// OpenPortByName on DisplayPort.
OpResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud);
// Closes DisplayPort.
void DisconnectDisplay(SerialContext& ctx);

}  // namespace lumora
