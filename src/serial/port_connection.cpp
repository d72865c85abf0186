#include "serial/port_connection.h"

#include "serial/open_error_text.h"
#include "serial/serial_link.h"

namespace lumora {

PortOpenResult OpenPortByName(SerialContext& ctx, CommHandle& handle, const std::string& portName,
                              int baud, std::string& err) {
  ctx.LastOpenReason.clear();
  ctx.LastOpenErrno = 0;
  if (portName.empty()) {
    OpenErrorText(ctx.LanguageId, kOpenFailed, "", err);
    return PortOpenResult::NoPortName;
  }
  const uint8_t code =
      OpenCommPort(handle, portName, baud, &ctx.LastOpenReason, &ctx.LastOpenErrno);
  if (code == kOpenOk) return PortOpenResult::Opened;
  OpenErrorText(ctx.LanguageId, code, "", err);
  return PortOpenResult::Failed;
}

PortOpenResult ConnectDisplay(SerialContext& ctx, const std::string& portName, int baud,
                              std::string& err) {
  return OpenPortByName(ctx, ctx.DisplayPort, portName, baud, err);
}

bool ClosePort(CommHandle& handle) {
  CloseCommHandle(handle);
  return true;
}

bool DisconnectDisplay(SerialContext& ctx) { return ClosePort(ctx.DisplayPort); }

}  // namespace lumora
