// The port list: serial devices found in a recorded sysfs tree, the ports of
// running simulators, and the order of the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/virtual_ports.h"
#include "serial/posix_port_description.h"
#include "serial/posix_port_list.h"
#include "serial/serial_link.h"
#include "temp_dir.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Builds a small imitation of sysfs in a fresh temporary directory for each test, so the results
// don't depend on the devices of the machine. Tests add entries below root and hand its paths to
// the functions under test.
class SysfsTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array, and root can
    // be set only after the call.
    char dirTemplate[] = "/tmp/lumora-sysfs-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    root = dirTemplate;
  }
  // GoogleTest also runs this after a failed ASSERT, so an aborted test leaves no tree behind.
  void TearDown() override { fs::remove_all(root); }

  // One entry of /sys/class/tty; type < 0: no "type" file.
  void Entry(const std::string& name, int type, bool device, bool driver) {
    // The name may hold slashes: the description test passes "class/tty/ttyS0" to build a deeper
    // tree.
    const fs::path dir = root / name;
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything reads it.
    if (type >= 0) std::ofstream(dir / "type") << type << "\n";
    if (device) fs::create_directories(dir / "device");
    if (driver) fs::create_directories(dir / "device" / "driver");
  }

  fs::path root;
};

// A ttyS entry needs a type other than 0 or, without a type file, a bound driver. The USB and ACM
// entries are listed without a type file.
TEST_F(SysfsTree, ListsUsbAcmAndRealUartsOnly) {
  Entry("ttyS0", 4, true, true);    // 16550A UART
  Entry("ttyS1", 0, true, true);    // placeholder: port type unknown
  Entry("ttyS2", -1, true, true);   // no type file, driver bound
  Entry("ttyS3", -1, true, false);  // no type file, no driver
  Entry("ttyS4", -1, false, false);
  Entry("ttyUSB0", -1, true, true);
  Entry("ttyUSB10", -1, true, true);
  Entry("ttyACM1", -1, true, true);
  // These get the type, device and driver of a real UART, so only their names can keep them out: a
  // missing number, or something other than digits after the prefix.
  for (const char* other :
       {"tty0", "tty12", "console", "ptmx", "ttyprintk", "ttySX", "ttyS", "ttyUSB", "ttyACM0x"}) {
    Entry(other, 4, true, true);
  }
  std::vector<std::string> paths;
  ASSERT_TRUE(ListSysfsSerialPorts(root, "/dev", paths));
  // A directory is read in no fixed order, so the paths are sorted before they are compared.
  SortPortNames(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2",
                                             "/dev/ttyUSB0", "/dev/ttyUSB10"}));
}

// A recorded machine: an FTDI adapter (ttyUSB0, below its interface and port)
// with a by-id link, a CDC device without a serial number (ttyACM0, below its
// interface), a UART, and a pseudo-terminal that sysfs does not describe.
TEST_F(SysfsTree, DescribesUsbAdaptersAndUartsFromTheirSysfsEntries) {
  const fs::path tty = root / "class" / "tty";
  const fs::path byId = root / "dev" / "serial" / "by-id";
  // Writes the attributes into the USB device's own directory but returns the one below it, which
  // the tty's device link points to. The description must find them from there, two levels up for
  // ttyUSB0 and one for ttyACM0.
  const auto usbDevice = [&](const std::string& dev, const fs::path& below,
                             std::vector<std::pair<std::string, std::string>> attributes) {
    const fs::path device = root / "devices" / "usb1" / dev;
    fs::create_directories(device / below);
    for (const auto& [name, value] : attributes) std::ofstream(device / name) << value << "\n";
    return device / below;
  };
  fs::create_directories(tty / "ttyUSB0");
  fs::create_symlink(usbDevice("1-1", "1-1:1.0/ttyUSB0",
                               {{"idVendor", "0403"},
                                {"idProduct", "6001"},
                                {"manufacturer", "FTDI"},
                                {"product", "FT232R USB UART"},
                                {"serial", "A50285BI"}}),
                     tty / "ttyUSB0" / "device");
  fs::create_directories(tty / "ttyACM0");
  fs::create_symlink(usbDevice("1-2", "1-2:1.0", {{"idVendor", "2341"}, {"idProduct", "0043"}}),
                     tty / "ttyACM0" / "device");
  Entry("class/tty/ttyS0", 4, true, true);
  fs::create_directories(byId);
  // Relative to by-id, the target is dev/ttyUSB0 under root, the path the first case asks for.
  // That file is never created, so the link has to be matched without its target existing.
  fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  const std::string dev = (root / "dev").string();

  const struct {
    std::string device;
    std::string text;
  } cases[] = {
      {dev + "/ttyUSB0", "USB 0403:6001 FTDI FT232R USB UART, serial A50285BI, " + byId.string() +
                             "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
      {dev + "/ttyACM0", "USB 2341:0043"},
      {dev + "/ttyS0", "built-in serial port"},
      {"/dev/pts/7", ""},
  };
  for (const auto& c : cases) {
    // Facts that are absent leave no gap or stray comma: ttyACM0 has neither maker, product,
    // serial nor link, and its text ends after the ids.
    EXPECT_EQ(PortDescriptionText(DescribeSysfsPort(tty.string(), byId.string(), c.device)), c.text)
        << c.device;
  }
}

TEST_F(SysfsTree, UnreadableTreeIsAFailureAndLeavesTheListAlone) {
  // The entry put in beforehand shows whether a failed listing touches the caller's list.
  std::vector<std::string> paths = {"kept"};
  EXPECT_FALSE(ListSysfsSerialPorts(root / "missing", "/dev", paths));
  EXPECT_EQ(paths, std::vector<std::string>{"kept"});
}

// The order is by character, not by number: COM10 comes before COM2 because '1' is less than '2'.
// Names equal but for case fall back to an exact comparison, where 'C' precedes 'c'.
TEST(PortNames, SortAscendingIgnoringCase) {
  const struct {
    std::vector<std::string> in, out;
  } cases[] = {
      {{"COM3", "COM10", "COM2", "COM1"}, {"COM1", "COM10", "COM2", "COM3"}},
      {{"com2", "COM1", "Com10"}, {"COM1", "Com10", "com2"}},
      {{"/dev/ttyUSB0", "/dev/pts/3", "/dev/ttyS0", "/dev/ttyACM0"},
       {"/dev/pts/3", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"}},
      {{"com1", "COM1"}, {"COM1", "com1"}},  // equal but for case: a fixed order
  };
  for (const auto& c : cases) {
    std::vector<std::string> names = c.in;
    SortPortNames(names);
    EXPECT_EQ(names, c.out);
  }
}

// A running simulator's port is listed with the system's ports.
TEST(PortList, IncludesRegisteredVirtualPorts) {
  // Declared before the variable that points to it, so the directory outlives that setting when
  // the test ends.
  const testing::TempDir runtimeDir;
  const testing::ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.path().c_str());
  std::string err;
  ASSERT_TRUE(RegisterVirtualPort("/dev/pts/lumora-test", err)) << err;
  // A successful listing must replace what the caller's list held, not add to it.
  std::vector<std::string> items = {"stale"};
  const bool listed = ListCommPorts(items, err);
  // Done before the ASSERT, which would leave the test on a failure and skip the unregistering.
  UnregisterVirtualPort();
  ASSERT_TRUE(listed) << err;
  EXPECT_NE(std::find(items.begin(), items.end(), "/dev/pts/lumora-test"), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), "stale"), items.end());
  // The machine's own ports are unknown here, so the order is checked against a sorted copy rather
  // than a fixed list.
  std::vector<std::string> sorted = items;
  SortPortNames(sorted);
  EXPECT_EQ(items, sorted);
}

}  // namespace
}  // namespace lumora
