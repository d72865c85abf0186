#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "serial/port_permission_hint.h"

namespace lumora {

bool ReadPortAccess(const std::string& /*port*/, PortAccess& /*access*/) { return false; }

// Windows opens a COM port for one program at a time: access denied nearly
// always means another program holds it.
std::string PortPermissionHint(const std::string& /*port*/, int systemError) {
  if (systemError != ERROR_ACCESS_DENIED && systemError != ERROR_SHARING_VIOLATION) return {};
  return "Another program may hold this port (a terminal, the display's own tool, another "
         "lumora-cli): close it and try again.";
}

}  // namespace lumora
