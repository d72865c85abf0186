#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "cli/port_hint.h"
#include "serial/port_permission_hint.h"

namespace lumora {

std::string OpenFailureHint(const std::string& port, int systemError) {
  if (systemError == ERROR_FILE_NOT_FOUND || systemError == ERROR_PATH_NOT_FOUND) {
    return "No such port here: 'lumora-cli ports' lists the serial ports.";
  }
  return PortPermissionHint(port, systemError);
}

}  // namespace lumora
