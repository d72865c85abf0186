#include "serial/win32_system_error.h"

#include "common/bytes.h"
#include "common/win32_api_text.h"

namespace lumora {

// The conversions and the system's message are the common helpers' own; the
// serial backend only wraps them in its vocabulary.
std::wstring Utf8ToWide(const std::string& text) { return Utf8ToWidePath(text); }

std::string WideToUtf8(const std::wstring& text) {
  return TextToUtf8(Text(text.begin(), text.end()));
}

SystemError Win32Error(DWORD code) { return {static_cast<int>(code), Win32ErrorText(code)}; }

}  // namespace lumora
