/*
 * Resolves port selectors to device names in two steps. ResolvePortSelectors reads the system's
 * listing once and follows by-id links on the file system; ChoosePortBySelector, which touches
 * neither, then parses the selector and tests it against each listed port. Exactly one match
 * succeeds, and the other outcomes become an error text. Results are built in local copies and
 * moved out at the end, so a failure leaves the caller's vectors as they were.
 */
#include "serial/port_selector.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "serial/serial_link.h"

namespace lumora {

namespace {

constexpr const char* kUsbPrefix = "usb:";
constexpr const char* kSerialPrefix = "serial:";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters where char is signed: a negative value other than EOF is outside
           // what tolower accepts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// 1 to 4 hex digits, either case; nothing else.
std::optional<unsigned> HexId(const std::string& text) {
  // Checking length and digits first keeps stoul from throwing and from accepting a sign, blanks
  // or 0x; "0403" gives 0x403.
  if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return std::nullopt;
  }
  return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

struct UsbIds {
  unsigned vendor = 0;
  unsigned product = 0;
};

// "0403:6001" as the listing gives it.
std::optional<UsbIds> UsbIdsOf(const std::string& usbId) {
  const size_t colon = usbId.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // Comparing numbers rather than text lets usb:403:6001 match a listed "0403:6001".
  const auto vendor = HexId(usbId.substr(0, colon));
  const auto product = HexId(usbId.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  return UsbIds{*vendor, *product};
}

// What a selector asks for.
struct Wanted {
  std::optional<UsbIds> ids;
  std::string serial;      // "" any
  std::string link;        // a by-id selector
  std::string linkTarget;  // the device its link leads to; "" none
};

// A link decides alone when there is one; otherwise ids and serial number must both agree where
// they were asked for.
bool Matches(const Wanted& wanted, const ListedPort& port) {
  const PortDescription& d = port.description;
  if (!wanted.link.empty()) return !wanted.linkTarget.empty() && port.name == wanted.linkTarget;
  if (wanted.ids) {
    const auto ids = UsbIdsOf(d.usbId);
    if (!d.usb || !ids || ids->vendor != wanted.ids->vendor ||
        ids->product != wanted.ids->product) {
      return false;
    }
  }
  // A port that reports no serial number never satisfies a wanted one.
  return wanted.serial.empty() || (!d.serial.empty() && EqualIgnoringCase(d.serial, wanted.serial));
}

// The selector as asked for, or the usage it breaks in *problem.
std::optional<Wanted> ParseSelector(const std::string& selector, const std::string& linkTarget,
                                    std::string& problem) {
  // The caller must have checked the text with IsPortSelector: whatever has neither of the first
  // two prefixes is cut as if it began with usb:. A nullopt comes with problem filled in.
  Wanted wanted;
  if (StartsWith(selector, kByIdFolder)) {
    wanted.link = selector;
    wanted.linkTarget = linkTarget;
    return wanted;
  }
  if (StartsWith(selector, kSerialPrefix)) {
    wanted.serial = selector.substr(std::string(kSerialPrefix).size());
    if (wanted.serial.empty()) problem = "a serial number must follow serial:";
    // This reads problem as the verdict, so it must be empty on entry.
    return problem.empty() ? std::optional<Wanted>(wanted) : std::nullopt;
  }
  // usb:VID:PID[:SERIAL]; a serial number may itself hold colons.
  const std::string rest = selector.substr(std::string(kUsbPrefix).size());
  const size_t first = rest.find(':');
  // For "0403:6001:A5:02" first is 4 and second is 9, so the product is the 4 characters from
  // position 5 and the serial number is "A5:02". Without a second colon the length exceeds the
  // text and substr stops at its end.
  const size_t second = first == std::string::npos ? first : rest.find(':', first + 1);
  const auto vendor = HexId(rest.substr(0, first));
  const auto product =
      first == std::string::npos ? std::nullopt : HexId(rest.substr(first + 1, second - first - 1));
  if (!vendor || !product) {
    problem = "the form is usb:VID:PID or usb:VID:PID:SERIAL, VID and PID in hex (usb:0403:6001)";
    return std::nullopt;
  }
  wanted.ids = UsbIds{*vendor, *product};
  if (second != std::string::npos) {
    wanted.serial = rest.substr(second + 1);
    if (wanted.serial.empty()) {
      problem = "a serial number must follow usb:VID:PID: (or leave out its colon)";
      return std::nullopt;
    }
  }
  return wanted;
}

// "  NAME  what it is" for each port, names in one column.
std::string CandidateLines(const std::vector<const ListedPort*>& ports) {
  size_t width = 0;
  for (const ListedPort* port : ports) width = std::max(width, port->name.size());
  std::string lines;
  for (const ListedPort* port : ports) {
    std::string line = "  " + port->name;
    const std::string what = PortDescriptionText(port->description);
    // With "/dev/ttyUSB0" the longest name at 12 characters, "/dev/ttyS0" at 10 gets 4 blanks.
    if (!what.empty()) line += std::string(width - port->name.size() + 2, ' ') + what;
    lines += "\n" + line;
  }
  return lines;
}

}  // namespace

bool IsPortSelector(const std::string& text) {
  return StartsWith(text, kUsbPrefix) || StartsWith(text, kSerialPrefix) ||
         StartsWith(text, kByIdFolder);
}

PortChoice ChoosePortBySelector(const std::string& selector, const std::string& linkTarget,
                                const std::vector<ListedPort>& listing) {
  PortChoice choice;
  const std::string named = "--port " + selector;
  std::string problem;
  const std::optional<Wanted> wanted = ParseSelector(selector, linkTarget, problem);
  if (!wanted) {
    choice.error = named + ": " + problem;
    return choice;
  }
  // The pointers lead into listing, which stays unchanged for the whole call.
  std::vector<const ListedPort*> matched;
  for (const ListedPort& port : listing) {
    if (Matches(*wanted, port)) matched.push_back(&port);
  }
  if (matched.size() == 1) {
    choice.ok = true;
    choice.port = matched.front()->name;
    return choice;
  }
  if (matched.empty()) {
    std::vector<const ListedPort*> all;
    for (const ListedPort& port : listing) all.push_back(&port);
    choice.error = all.empty() ? named + " matches no port; no serial ports were found"
                               : named + " matches no port; the ports are:" + CandidateLines(all);
    return choice;
  }
  choice.error =
      named + " matches " + std::to_string(matched.size()) +
      " ports; name one of them (by its serial number or its name):" + CandidateLines(matched);
  return choice;
}

bool ListDescribedPorts(std::vector<ListedPort>& listing, std::string& err) {
  std::vector<std::string> names;
  if (!ListCommPorts(names, err)) return false;
  std::vector<ListedPort> described;
  for (std::string& name : names) {
    PortDescription description = DescribePort(name);
    // The name may be moved only now, after DescribePort has read it.
    described.push_back({std::move(name), std::move(description)});
  }
  listing = std::move(described);
  return true;
}

bool ResolvePortSelectors(std::vector<std::string>& ports, std::string& err) {
  // Plain device names need no listing, so a run with nothing else works even where it cannot be
  // read.
  if (std::none_of(ports.begin(), ports.end(), IsPortSelector)) return true;
  std::vector<ListedPort> listing;
  if (!ListDescribedPorts(listing, err)) return false;
  std::vector<std::string> resolved = ports;
  for (std::string& port : resolved) {
    if (!IsPortSelector(port)) continue;
    std::string linkTarget;
    if (StartsWith(port, kByIdFolder)) {
      std::error_code ec;
      const std::filesystem::path target = std::filesystem::canonical(port, ec);
      // A dangling link leaves linkTarget empty, so the choice below fails with the list of ports
      // instead of an exception.
      if (!ec) linkTarget = target.string();
    }
    const PortChoice choice = ChoosePortBySelector(port, linkTarget, listing);
    if (!choice.ok) {
      err = choice.error;
      return false;
    }
    // Two selectors may name the same port; both entries are then kept.
    port = choice.port;
  }
  ports = std::move(resolved);
  return true;
}

}  // namespace lumora
