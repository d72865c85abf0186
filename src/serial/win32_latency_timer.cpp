// The FTDI driver's latency timer of a COM port, from the device's registry
// key: HKLM\SYSTEM\CurrentControlSet\Enum\FTDIBUS\<device>\<instance>\Device
// Parameters holds the port's PortName (COM3) and its LatencyTimer (ms), and
// <device> ("VID_0403+PID_6001+A50285BIA") its USB ids. Read only; every text
// goes through a bounded buffer.
#include "common/win32_api_text.h"
// <windows.h> comes first (win32_api_text.h).
#include <optional>
#include <string>

#include "serial/latency_timer.h"
#include "serial/usb_device_ids.h"

namespace lumora {

namespace {

constexpr const wchar_t* kFtdiBus = L"SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";
// Longer than any key name or port name Windows keeps.
constexpr DWORD kRegistryTextChars = 256;

// A key closed when it goes out of scope.
class RegistryKey {
 public:
  RegistryKey(HKEY parent, const std::wstring& path) {
    if (::RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_) ::RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

  // The name of subkey index; nullopt once there are no more (or on error).
  std::optional<std::wstring> SubkeyName(DWORD index) const {
    wchar_t name[kRegistryTextChars];
    DWORD chars = kRegistryTextChars;
    if (::RegEnumKeyExW(key_, index, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(name, chars);
  }
  std::wstring Text(const wchar_t* value) const {
    wchar_t buffer[kRegistryTextChars] = {};
    DWORD type = 0;
    DWORD bytes = sizeof(buffer) - sizeof(wchar_t);  // room for a zero the value may lack
    if (::RegQueryValueExW(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
      return {};
    }
    return std::wstring(buffer);
  }
  std::optional<unsigned> Number(const wchar_t* value) const {
    DWORD number = 0;
    DWORD type = 0;
    DWORD bytes = sizeof(number);
    if (::RegQueryValueExW(key_, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD) {
      return std::nullopt;
    }
    return static_cast<unsigned>(number);
  }

 private:
  HKEY key_ = nullptr;
};

bool SamePort(const std::wstring& a, const std::wstring& b) {
  // Port names compare as Windows compares device names: ignoring case.
  return !a.empty() && ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<unsigned> LatencyTimerToLowerOn(const std::string& portName) {
  const std::wstring port = Utf8ToWide(portName);
  const RegistryKey bus(HKEY_LOCAL_MACHINE, kFtdiBus);
  if (!bus) return std::nullopt;  // no FTDI driver installed
  for (DWORD d = 0; const std::optional<std::wstring> device = bus.SubkeyName(d); ++d) {
    const RegistryKey deviceKey(bus.get(), *device);
    if (!deviceKey) continue;
    for (DWORD i = 0; const std::optional<std::wstring> instance = deviceKey.SubkeyName(i); ++i) {
      const RegistryKey parameters(deviceKey.get(), *instance + L"\\Device Parameters");
      if (!parameters || !SamePort(parameters.Text(L"PortName"), port)) continue;
      return LatencyTimerToLower(UsbIdFromHardwareId(WideToUtf8(*device)),
                                 parameters.Number(L"LatencyTimer"));
    }
  }
  return std::nullopt;
}

}  // namespace lumora
