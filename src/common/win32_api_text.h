#pragma once
// Texts at the Windows API border of the common helpers: UTF-8 paths to the
// wide form the API takes, and a system error code to the system's message.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace lumora {

std::wstring Utf8ToWidePath(const std::string& utf8);
// FormatMessage's text for code without its closing line break and full stop,
// or "system error N" when the system has none.
std::string Win32ErrorText(DWORD code);

}  // namespace lumora
