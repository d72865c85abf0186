#pragma once
// Texts at the Windows API border: UTF-8 to the wide form the API takes and
// back, and a system error code to the system's message. Including this
// header brings in <windows.h> without its min/max macros and rarely used
// parts.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace lumora {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
// FormatMessage's text for code without its closing line break and full stop,
// or "system error N" when the system has none.
std::string Win32ErrorText(DWORD code);

}  // namespace lumora
