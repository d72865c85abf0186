#pragma once
// The USB facts inside the identifiers Windows gives a device: a hardware id
// such as "USB\VID_0403&PID_6001&REV_0600" (or a vendor bus's
// "FTDIBUS\COMPORT&VID_0403&PID_6001") and an instance id such as
// "USB\VID_0403&PID_6001\A50285BI". Plain text work, so that it is tested on
// every system.
#include <string>
#include <string_view>

namespace lumora {

// "0403:6001" (vendor:product, lower-case hex as the Linux listing has it)
// from the first VID_xxxx and PID_xxxx fields of hardwareId; empty unless
// both are there with exactly four hex digits each.
std::string UsbIdFromHardwareId(std::string_view hardwareId);

// The device's own serial number from a USB instance id: its last part, when
// the id has the three parts USB\ids\serial. Windows makes up the last part
// (it then holds '&', as in "6&2C4E8A1&0&2") when the device reports no
// serial number; that gives empty, as does any other bus.
std::string UsbSerialFromInstanceId(std::string_view instanceId);

}  // namespace lumora
