#include "common/display_text.h"

namespace lumora {
namespace {

std::string ShownByte(unsigned char byte) {
  if (byte == '\\') return "\\\\";
  if (byte >= 0x20 && byte <= 0x7E) return std::string(1, static_cast<char>(byte));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace

std::string SafeDisplayText(std::string_view text, size_t maxLength) {
  std::string shown;
  for (size_t at = 0; at < text.size(); ++at) {
    const std::string piece = ShownByte(static_cast<unsigned char>(text[at]));
    if (shown.size() + piece.size() > maxLength) {
      const size_t left = text.size() - at;
      return shown + "... (" + std::to_string(left) + (left == 1 ? " more byte)" : " more bytes)");
    }
    shown += piece;
  }
  return shown;
}

std::string ControlsEscaped(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = byte == 0xC2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (c1) {
      shown += ShownByte(byte) + ShownByte(static_cast<unsigned char>(text[++at]));
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += ShownByte(byte);
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace lumora
