// What Windows's device identifiers say about a USB adapter, and the one-line
// description of a port as Device Manager's facts fill it. (The sysfs side is
// in port_list_test.cpp.)
#include "serial/port_description.h"

#include <gtest/gtest.h>

#include "serial/usb_device_ids.h"

namespace lumora {
namespace {

TEST(UsbDeviceIds, VendorAndProductFromAHardwareId) {
  const struct {
    const char* hardwareId;
    const char* usbId;
  } cases[] = {
      {"USB\\VID_0403&PID_6001&REV_0600", "0403:6001"},
      {"USB\\VID_10C4&PID_EA60", "10c4:ea60"},              // lower case, as lsusb and sysfs
      {"FTDIBUS\\COMPORT&VID_0403&PID_6015", "0403:6015"},  // FTDI's own bus
      {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", "0403:6001"},
      {"usb\\vid_067b&pid_2303&mi_00", "067b:2303"},
      {"ACPI\\PNP0501", ""},  // a built-in UART
      {"USB\\VID_0403", ""},  // no product
      {"USB\\VID_403&PID_6001", ""},
      {"USB\\VID_04031&PID_6001", ""},
      {"USB\\VID_04G3&PID_6001", ""},
      {"USB\\XVID_0403&PID_6001", ""},  // VID_ must start a field
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsbIdFromHardwareId(c.hardwareId), c.usbId) << c.hardwareId;
  }
}

TEST(UsbDeviceIds, SerialNumberFromAnInstanceId) {
  const struct {
    const char* instanceId;
    const char* serial;
  } cases[] = {
      {"USB\\VID_0403&PID_6001\\A50285BI", "A50285BI"},
      {"usb\\vid_2341&pid_0043\\85436323631351D031C1", "85436323631351D031C1"},
      {"USB\\VID_067B&PID_2303\\6&2C4E8A1&0&2", ""},  // made up by Windows: no serial
      {"USB\\VID_2341&PID_0043&MI_00\\7&1A2B3C4D&0&0000", ""},
      {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", ""},
      {"ACPI\\PNP0501\\1", ""},
      {"USB\\VID_0403&PID_6001\\", ""},
      {"USB\\VID_0403&PID_6001", ""},
      {"USB\\VID_0403&PID_6001\\A\\B", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsbSerialFromInstanceId(c.instanceId), c.serial) << c.instanceId;
  }
}

TEST(PortDescriptionText, WindowsDevicesReadAsDeviceManagerNamesThem) {
  const auto usb = [](std::string friendly, std::string id, std::string maker, std::string serial) {
    PortDescription d;
    d.usb = true;
    d.friendlyName = std::move(friendly);
    d.usbId = std::move(id);
    d.vendor = std::move(maker);
    d.serial = std::move(serial);
    return d;
  };
  PortDescription uart;
  uart.friendlyName = "Communications Port (COM1)";
  uart.vendor = "(Standard port types)";
  PortDescription makerOnly;
  makerOnly.vendor = "com0com";
  const struct {
    const char* name;
    PortDescription description;
    const char* text;
  } cases[] = {
      {"ftdi", usb("USB Serial Port (COM3)", "0403:6001", "FTDI", "A50285BI"),
       "USB Serial Port (COM3), USB 0403:6001 FTDI, serial A50285BI"},
      {"no serial", usb("Prolific USB-to-Serial Comm Port (COM4)", "067b:2303", "Prolific", ""),
       "Prolific USB-to-Serial Comm Port (COM4), USB 067b:2303 Prolific"},
      {"ids only", usb("", "2341:0043", "", ""), "USB 2341:0043"},
      {"built-in", uart, "Communications Port (COM1), (Standard port types)"},
      {"maker only", makerOnly, "com0com"},
      // The device's texts cannot move the cursor or break the line.
      {"control characters", usb("Evil\x1b[2J (COM5)", "0403:6001", "a\nb", ""),
       "Evil?[2J (COM5), USB 0403:6001 a?b"},
      {"unknown", PortDescription{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortDescriptionText(c.description), c.text) << c.name;
  }
}

}  // namespace
}  // namespace lumora
