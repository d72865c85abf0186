#include "serial/port_connection.h"

#include <utility>

#include "serial/open_error_text.h"
#include "serial/serial_link.h"

namespace lumora {

PortOpenResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                              int baud, std::string& err, OpenFailure* failure, PortHold* hold) {
  OpenFailure found;
  PortOpenResult result = PortOpenResult::NoPortName;
  if (portName.empty()) {
    OpenErrorText(ctx.LanguageId, kOpenFailed, "", err);
  } else if (const uint8_t code =
                 OpenCommPort(handle, portName, baud, &found.reason, &found.systemError, hold);
             code == kOpenOk) {
    result = PortOpenResult::Opened;
  } else {
    OpenErrorText(ctx.LanguageId, code, "", err);
    result = PortOpenResult::Failed;
  }
  found.failed = result != PortOpenResult::Opened;
  if (failure != nullptr) *failure = std::move(found);
  return result;
}

PortOpenResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud,
                              std::string& err, OpenFailure* failure) {
  return OpenPortByName(ctx, ctx.DisplayPort, portName, baud, err, failure);
}

bool ClosePort(CommHandle& handle) {
  CloseCommHandle(handle);
  return true;
}

bool DisconnectDisplay(SerialContext& ctx) { return ClosePort(ctx.DisplayPort); }

}  // namespace lumora
