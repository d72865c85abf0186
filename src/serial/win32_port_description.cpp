// A COM port as Device Manager describes it, from SetupAPI: the device of the
// Ports class (or any device with the COM-port interface, such as a modem)
// whose "PortName" is the port, with its friendly name, its maker and, for a
// USB adapter, its ids and serial number. Everything here is read from
// drivers and the registry: each text goes through a bounded buffer and is cut
// at its first zero. A port SetupAPI does not know is described by nothing.
#include "common/win32_api_text.h"
// <setupapi.h> needs the declarations of <windows.h> first.
#include <setupapi.h>

#include <algorithm>
#include <string>

#include "serial/port_description.h"
#include "serial/usb_device_ids.h"

namespace lumora {

namespace {

// GUID_DEVCLASS_PORTS: the device setup class "Ports (COM & LPT)".
constexpr GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
// GUID_DEVINTERFACE_COMPORT: the interface of every COM port, whatever its class.
constexpr GUID kComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

// Longer than any name, id or maker Windows keeps (a device instance id has
// at most 200 characters); a longer text is not read.
constexpr DWORD kTextChars = 512;

// The wide text in buffer (bytes long, as the API reported) up to its first
// zero; a text without one ends at the buffer's end.
std::wstring BufferWide(const wchar_t* buffer, DWORD bytes) {
  const size_t count = std::min<size_t>(bytes, kTextChars * sizeof(wchar_t)) / sizeof(wchar_t);
  return std::wstring(buffer, std::find(buffer, buffer + count, L'\0'));
}

std::string BufferText(const wchar_t* buffer, DWORD bytes) {
  return WideToUtf8(BufferWide(buffer, bytes));
}

// A text property of the device (SPDRP_...); of a list of texts, the first
// (for hardware ids the most specific one). Empty when absent.
std::string DeviceText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[kTextChars];
  DWORD type = 0;
  DWORD bytes = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(
          set, &device, property, &type, reinterpret_cast<BYTE*>(buffer), sizeof(buffer), &bytes) ||
      (type != REG_SZ && type != REG_MULTI_SZ)) {
    return {};
  }
  return BufferText(buffer, bytes);
}

// The "PortName" value in the device's hardware key (COM3); empty without one.
std::wstring PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  const HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == nullptr || key == reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE)) return {};
  wchar_t buffer[kTextChars];
  DWORD type = 0;
  DWORD bytes = sizeof(buffer);
  const LSTATUS status =
      ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  return BufferWide(buffer, bytes);
}

std::string InstanceIdOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  wchar_t buffer[kTextChars];
  if (!::SetupDiGetDeviceInstanceIdW(set, &device, buffer, kTextChars, nullptr)) return {};
  return BufferText(buffer, sizeof(buffer));
}

PortDescription Describe(HDEVINFO set, SP_DEVINFO_DATA& device) {
  PortDescription d;
  d.friendlyName = DeviceText(set, device, SPDRP_FRIENDLYNAME);
  d.vendor = DeviceText(set, device, SPDRP_MFG);
  d.usbId = UsbIdFromHardwareId(DeviceText(set, device, SPDRP_HARDWAREID));
  d.serial = UsbSerialFromInstanceId(InstanceIdOf(set, device));
  d.usb = !d.usbId.empty();
  return d;
}

// Looks through the present devices of one set for the port; true when found.
bool DescribeFrom(const GUID& guid, DWORD flags, const std::wstring& port, PortDescription& d) {
  const HDEVINFO set = ::SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | flags);
  if (set == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  for (DWORD index = 0; !found && ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    const std::wstring name = PortNameOf(set, device);
    // Port names are compared as Windows compares device names: ignoring case.
    found = !name.empty() &&
            ::CompareStringOrdinal(name.c_str(), -1, port.c_str(), -1, TRUE) == CSTR_EQUAL;
    if (found) d = Describe(set, device);
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return found;
}

}  // namespace

PortDescription DescribePort(const std::string& path) {
  const std::wstring port = Utf8ToWide(path);
  PortDescription d;
  if (!DescribeFrom(kPortsClass, 0, port, d)) {
    DescribeFrom(kComPortInterface, DIGCF_DEVICEINTERFACE, port, d);
  }
  return d;
}

}  // namespace lumora
