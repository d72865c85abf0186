// Ports named by their adapter: a recorded sysfs tree (fixtures/sysfs: two
// FTDI adapters of one model with their serial numbers, a CDC device that
// names only its maker, a built-in UART, and the by-id links) listed and
// described as the system's would be, the selectors resolved against that
// listing, and the lines that name a port on its display's glass.
#include "serial/port_selector.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "serial/posix_port_description.h"
#include "serial/posix_port_list.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// The constants below are built from this one and from each other. Within one source file they are
// initialised from top to bottom, so this line has to stay first. The std::string around the macro
// turns the + into string joining.
const std::string kFixture = std::string(LUMORA_SERIAL_FIXTURES) + "/sysfs";
const std::string kTty = kFixture + "/class/tty";
const std::string kDev = kFixture + "/dev";
const std::string kById = kFixture + "/dev/serial/by-id";
const std::string kFtdiLink = "usb-FTDI_FT232R_USB_UART_D4E5F6-if00-port0";

// Lists and describes the recorded tree through the same two calls for each test. After sorting,
// the positions are fixed: 0 is ttyACM0, 1 ttyS0, 2 ttyUSB0 and 3 ttyUSB1. The tests below index
// the result by these numbers, so a device added to the fixture can shift them.
std::vector<ListedPort> RecordedListing() {
  std::vector<std::string> names;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_TRUE(ListSysfsSerialPorts(kTty, kDev, names));
  SortPortNames(names);
  std::vector<ListedPort> listing;
  for (const std::string& name : names)
    listing.push_back({name, DescribeSysfsPort(kTty, kById, name)});
  return listing;
}

// Checks the whole path from folder entries to text. The serial number and the by-id link have to
// land on the right one of two adapters that share ids, maker and product.
TEST(RecordedSysfs, ListsEachAdapterWithItsIdsSerialAndLink) {
  const std::vector<ListedPort> listing = RecordedListing();
  std::vector<std::string> lines;
  for (const ListedPort& port : listing) {
    // Cutting the fixture's folder off the name leaves "/dev/...", whatever folder the build uses.
    // The by-id link inside the description keeps its full path, which is why the expected lines
    // add kById.
    lines.push_back(port.name.substr(kFixture.size()) + " " +
                    PortDescriptionText(port.description));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "/dev/ttyACM0 USB 2341:0043 Arduino (www.arduino.cc), serial "
                       "85436323631351d031c1, " +
                           kById + "/usb-Arduino__www.arduino.cc__0043_85436323631351d031c1-if00",
                       "/dev/ttyS0 built-in serial port",
                       "/dev/ttyUSB0 USB 0403:6001 FTDI FT232R USB UART, serial A1B2C3, " + kById +
                           "/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0",
                       "/dev/ttyUSB1 USB 0403:6001 FTDI FT232R USB UART, serial D4E5F6, " + kById +
                           "/" + kFtdiLink,
                   }));
}

// Hex ids compare as numbers, so 403 finds 0403 and 43 finds 0043, and serial numbers compare
// without regard to case. The link case is spelled with kByIdFolder while the link itself lies in
// the fixture, so the device it leads to is handed in, already resolved.
TEST(PortSelector, NamesTheOneListedPortItMatches) {
  const std::vector<ListedPort> listing = RecordedListing();
  // The device a by-id link leads to, as the open would find it.
  const std::string linkTarget = fs::canonical(kById + "/" + kFtdiLink).string();
  const struct {
    const char* name;
    std::string selector;
    std::string linkTarget;
    std::string port;  // under kDev
  } cases[] = {
      {"ids and serial", "usb:0403:6001:A1B2C3", "", "/ttyUSB0"},
      {"short hex, other case", "usb:403:6001:a1b2c3", "", "/ttyUSB0"},
      {"ids of one adapter", "usb:2341:43", "", "/ttyACM0"},
      {"upper-case hex", "usb:2341:0043", "", "/ttyACM0"},
      // Windows reports the serial number in upper case.
      {"serial as Windows has it", "serial:85436323631351D031C1", "", "/ttyACM0"},
      {"serial", "serial:D4E5F6", "", "/ttyUSB1"},
      {"by-id link", std::string(kByIdFolder) + kFtdiLink, linkTarget, "/ttyUSB1"},
  };
  for (const auto& c : cases) {
    const PortChoice choice = ChoosePortBySelector(c.selector, c.linkTarget, listing);
    EXPECT_TRUE(choice.ok) << c.name << ": " << choice.error;
    EXPECT_EQ(choice.port, kDev + c.port) << c.name;
  }
}

// Expects whole messages, since the user has to choose the next selector from them. With several
// matches only the matching ports are listed; with none, every port is.
TEST(PortSelector, NoneOrSeveralOrAMalformedSelectorSaysWhy) {
  const std::vector<ListedPort> listing = RecordedListing();
  // Builds one port's line as the message shows it: two spaces, the name, two spaces, the
  // description.
  const auto line = [&](const char* device, const std::string& what) {
    return "\n  " + kDev + device + "  " + what;
  };
  const std::string usb0 = line("/ttyUSB0", PortDescriptionText(listing[2].description));
  const std::string usb1 = line("/ttyUSB1", PortDescriptionText(listing[3].description));
  // The names are padded to the longest one. "/ttyS0" is two characters shorter than "/ttyUSB0",
  // hence the two spaces after it.
  const std::string every = line("/ttyACM0", PortDescriptionText(listing[0].description)) +
                            line("/ttyS0  ", "built-in serial port") + usb0 + usb1;
  // A malformed selector gets a message about its form, not "matches no port": five digits are not
  // cut to four, and "0x03" has four characters but x is no hex digit. "usb:0403:6001:" is refused
  // too, and not read as the ids alone. Its message shows two colons, the selector's own and the
  // message's.
  const struct {
    const char* name;
    std::string selector;
    // Each case brings its own listing so that one of them can have no ports at all.
    std::vector<ListedPort> listing;
    std::string error;
  } cases[] = {
      {"two adapters of one model", "usb:0403:6001", listing,
       "--port usb:0403:6001 matches 2 ports; name one of them (by its serial number or its "
       "name):" +
           usb0 + usb1},
      {"unknown serial", "serial:NOPE", listing,
       "--port serial:NOPE matches no port; the ports are:" + every},
      {"ids of no adapter", "usb:0403:6015", listing,
       "--port usb:0403:6015 matches no port; the ports are:" + every},
      {"serial of another adapter", "usb:2341:0043:A1B2C3", listing,
       "--port usb:2341:0043:A1B2C3 matches no port; the ports are:" + every},
      {"link that leads nowhere", "/dev/serial/by-id/usb-none", listing,
       "--port /dev/serial/by-id/usb-none matches no port; the ports are:" + every},
      {"no ports",
       "serial:A1B2C3",
       {},
       "--port serial:A1B2C3 matches no port; no serial ports were found"},
      {"no product", "usb:0403", listing,
       "--port usb:0403: the form is usb:VID:PID or usb:VID:PID:SERIAL, VID and PID in hex "
       "(usb:0403:6001)"},
      {"five digits", "usb:04031:6001", listing,
       "--port usb:04031:6001: the form is usb:VID:PID or usb:VID:PID:SERIAL, VID and PID in hex "
       "(usb:0403:6001)"},
      {"not hex", "usb:0x03:6001", listing,
       "--port usb:0x03:6001: the form is usb:VID:PID or usb:VID:PID:SERIAL, VID and PID in hex "
       "(usb:0403:6001)"},
      {"empty serial after ids", "usb:0403:6001:", listing,
       "--port usb:0403:6001:: a serial number must follow usb:VID:PID: (or leave out its colon)"},
      {"empty serial", "serial:", listing, "--port serial:: a serial number must follow serial:"},
  };
  for (const auto& c : cases) {
    // The empty link target stands for a by-id link that leads to no device; the selectors of the
    // other forms have none to give.
    const PortChoice choice = ChoosePortBySelector(c.selector, "", c.listing);
    EXPECT_FALSE(choice.ok) << c.name;
    EXPECT_EQ(choice.error, c.error) << c.name;
  }
}

// Device names pass as they stand; a selector that fails leaves every port
// as it was.
TEST(PortSelector, ResolvingLeavesNamesAloneAndFailsWhole) {
  EXPECT_FALSE(IsPortSelector("/dev/ttyUSB0"));
  EXPECT_FALSE(IsPortSelector("COM3"));
  // The vector is both input and output: a selector would be replaced in place by the port it
  // names, and a plain name has to come back untouched, even one of another system.
  std::vector<std::string> ports = {"/dev/ttyUSB0", "COM3"};
  std::string err;
  EXPECT_TRUE(ResolvePortSelectors(ports, err)) << err;
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyUSB0", "COM3"}));

  ports = {"/dev/ttyUSB0", "serial:lumora-test-no-such-adapter"};
  EXPECT_FALSE(ResolvePortSelectors(ports, err));
  // No listing is passed in here, so what follows "matches no port" depends on the ports of the
  // machine running the test. Only the start of the message is compared: rfind with position 0
  // gives 0 just when the text begins with it.
  EXPECT_EQ(err.rfind("--port serial:lumora-test-no-such-adapter matches no port", 0), 0u) << err;
  EXPECT_EQ(ports,
            (std::vector<std::string>{"/dev/ttyUSB0", "serial:lumora-test-no-such-adapter"}));
}

// A line holds 20 characters and a longer one loses its start, because the end tells two ports
// apart. "FT232R USB UART A1B2C3" has 22 characters, so "FT" goes and the serial number stays.
// "/dev/lumora-long-name-ttyUSB12" has 30 and loses its first ten.
TEST(PortGlassLines, NameThePortAndItsAdapterKeepingTheirEnds) {
  const std::vector<ListedPort> listing = RecordedListing();
  PortDescription simulator;
  simulator.simulator = true;
  PortDescription windowsFtdi;  // Windows knows the maker, not the product
  windowsFtdi.usb = true;
  windowsFtdi.vendor = "FTDI";
  windowsFtdi.serial = "A50285BI";
  // Cutting by characters drops just the first letter and leaves 20 characters in 22 bytes. A cut
  // to 20 bytes would lose the second letter as well, and with other text it could split a letter
  // in two.
  PortDescription unicode;
  unicode.usb = true;
  unicode.product = "\xC3\xA4\xC3\xB6\xC3\xBC-0123456789abcdefg";  // 21 characters, 24 bytes
  // The escape and the form feed come out as one question mark each, so text read from an adapter
  // cannot act as a control code on the glass. The printable "[2J" after the escape stays.
  PortDescription hostile;
  hostile.usb = true;
  hostile.product = "Evil\x1b[2J\x0c";
  hostile.serial = "S1";
  const struct {
    const char* name;
    std::string port;
    PortDescription description;
    std::string line1, line2;
  } cases[] = {
      {"FTDI: the serial number stays", "/dev/ttyUSB0", listing[2].description, "/dev/ttyUSB0",
       "232R USB UART A1B2C3"},
      {"maker and a 20-digit serial", "/dev/ttyACM0", listing[0].description, "/dev/ttyACM0",
       "85436323631351d031c1"},
      {"built-in port", "/dev/ttyS0", listing[1].description, "/dev/ttyS0", ""},
      {"simulator", "/dev/pts/3", simulator, "/dev/pts/3", "lumora-sim"},
      {"Windows adapter", "COM3", windowsFtdi, "COM3", "FTDI A50285BI"},
      {"long name keeps its number", "/dev/lumora-long-name-ttyUSB12", PortDescription{},
       "a-long-name-ttyUSB12", ""},
      {"characters, not bytes", "COM4", unicode, "COM4", "\xC3\xB6\xC3\xBC-0123456789abcdefg"},
      {"control characters", "COM5", hostile, "COM5", "Evil?[2J? S1"},
  };
  for (const auto& c : cases) {
    const PortGlassLines lines = GlassLinesOfPort(c.port, c.description);
    EXPECT_EQ(lines.line1, c.line1) << c.name;
    EXPECT_EQ(lines.line2, c.line2) << c.name;
  }
}

}  // namespace
}  // namespace lumora
