/*
 * Puts one shared open in front of OpenCommPort, so that a failed open carries its text in the
 * context's language, and closes handles through CloseCommHandle.
 */
#include "serial/port_connection.h"

#include "serial/open_error_text.h"
#include "serial/serial_link.h"

namespace lumora {

OpResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                        int baud, PortHold* hold) {
  // An empty name never reaches OpenCommPort, yet its failure takes the same step to its text.
  OpResult result = portName.empty() ? OpResult::OpenFailed(kOpenFailed)
                                     : OpenCommPort(handle, portName, baud, hold);
  if (!result) OpenErrorText(ctx.LanguageId, result.openFailure.openCode, "", result.error);
  return result;
}

OpResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud) {
  return OpenPortByName(ctx, ctx.DisplayPort, portName, baud);
}

void ClosePort(CommHandle& handle) { CloseCommHandle(handle); }

void DisconnectDisplay(SerialContext& ctx) { ClosePort(ctx.DisplayPort); }

}  // namespace lumora
