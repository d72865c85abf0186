#pragma once
// The Win32 backend's one mapping from a system error code to the system's
// message. The UTF-8 <-> UTF-16 conversions of the API border come with it.
#include "common/win32_api_text.h"
#include "serial/serial_backend.h"

namespace lumora {

// code with the system's message for it (FormatMessage, without the line
// break it ends with).
SystemError Win32Error(DWORD code);

}  // namespace lumora
