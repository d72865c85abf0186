/*
 * Extracts USB ids and serial numbers from Windows identifier strings by splitting them at their
 * separators. Prefixes match in either case; the ids come out in lower case, while the serial
 * number keeps its own. Text that does not fit the expected form gives an empty string.
 */
#include "serial/usb_device_ids.h"

#include <algorithm>
#include <cctype>

namespace lumora {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size check comes first because std::equal reads as many characters of text as prefix has.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return Lower(a) == Lower(b); });
}

// The four hex digits, lower case, after the first key ("VID_") that starts a field of
// id; fields are separated by '\', '&' or '+' (FTDI's bus). Empty when absent.
std::string FourHexAfter(std::string_view id, std::string_view key) {
  for (size_t start = 0; start < id.size();) {
    // Without a further separator find_first_of gives npos, which min cuts to the end of id, so
    // the last field is examined too.
    const size_t end = std::min(id.find_first_of("\\&+", start), id.size());
    const std::string_view field = id.substr(start, end - start);
    if (StartsWithNoCase(field, key)) {
      const std::string_view digits = field.substr(key.size());
      if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
          })) {
        // A malformed first match ends the search; a later field with the same key is not tried.
        return {};
      }
      std::string hex(digits);
      std::transform(hex.begin(), hex.end(), hex.begin(), Lower);
      return hex;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string UsbIdFromHardwareId(std::string_view hardwareId) {
  const std::string vendor = FourHexAfter(hardwareId, "VID_");
  const std::string product = FourHexAfter(hardwareId, "PID_");
  if (vendor.empty() || product.empty()) return {};
  return vendor + ":" + product;
}

std::string UsbSerialFromInstanceId(std::string_view instanceId) {
  if (!StartsWithNoCase(instanceId, "USB\\")) return {};
  // The search starts just past "USB\". In "USB\VID_0403&PID_6001\A50285BI" it finds index 21, and
  // the serial starts at 22.
  const size_t second = instanceId.find('\\', 4);
  if (second == std::string_view::npos) return {};
  const std::string_view last = instanceId.substr(second + 1);
  if (last.empty() || last.find_first_of("\\&") != std::string_view::npos) return {};
  return std::string(last);
}

}  // namespace lumora
