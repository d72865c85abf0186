#pragma once
// The Win32 backend's one mapping from a system error code to the system's
// message, and the UTF-8 <-> UTF-16 conversions at the Windows API border.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "serial/serial_backend.h"

namespace lumora {

// code with the system's message for it (FormatMessage, without the line
// break it ends with).
SystemError Win32Error(DWORD code);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace lumora
