/*
 * Converts between UTF-8 and wide strings by way of Text, and turns system error codes into UTF-8
 * messages.
 */
#include "common/win32_api_text.h"

#include "common/bytes.h"

namespace lumora {

std::wstring Utf8ToWide(const std::string& utf8) {
  const Text text = Utf8ToText(utf8);
  // Copies unit by unit; surrogate pairs survive because wchar_t has 16 bits on Windows.
  return std::wstring(text.begin(), text.end());
}

std::string WideToUtf8(const std::wstring& wide) {
  return TextToUtf8(Text(wide.begin(), wide.end()));
}

std::string Win32ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer through this cast
  // pointer, so LocalFree must release it.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  Text message = length > 0 && buffer ? Text(buffer, buffer + length) : Text();
  if (buffer) ::LocalFree(buffer);
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' ||
                              message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  return message.empty() ? "system error " + std::to_string(code) : TextToUtf8(message);
}

}  // namespace lumora
