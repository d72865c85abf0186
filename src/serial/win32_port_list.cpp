// The port list of Windows: the values of the serial device map in the
// registry (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), each a port name like COM3.
#include <string>
#include <vector>

#include "serial/serial_backend.h"
#include "serial/win32_system_error.h"

namespace lumora {

namespace {

constexpr DWORD kNameChars = 256;  // value-name buffer, in characters
constexpr DWORD kDataBytes = 256;  // value-data buffer, in bytes

// The REG_SZ data as text up to its terminating zero.
std::string PortNameFromData(const BYTE* data, DWORD size) {
  const auto* chars = reinterpret_cast<const wchar_t*>(data);
  std::wstring name(chars, size / sizeof(wchar_t));
  const size_t end = name.find(L'\0');
  if (end != std::wstring::npos) name.resize(end);
  return WideToUtf8(name);
}

}  // namespace

bool ListSerialDevices(std::vector<std::string>& names) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  std::vector<std::string> found;
  bool ok = true;
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[kNameChars];
    DWORD nameLength = kNameChars;
    alignas(wchar_t) BYTE data[kDataBytes];
    DWORD dataSize = kDataBytes;
    DWORD type = 0;
    const LSTATUS status =
        ::RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, data, &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {  // also a name or data too long for the buffers
      ok = false;
      break;
    }
    found.push_back(PortNameFromData(data, dataSize));
  }
  ::RegCloseKey(key);
  if (ok) names = std::move(found);
  return ok;
}

}  // namespace lumora
