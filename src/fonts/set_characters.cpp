// The characters a font set shows, as the code page decodes its codes. The
// font generator and the screen picture need them; ICU tells blank characters
// apart, so this file is built where ICU is (not into the Windows programs).
#include <unicode/uchar.h>

#include "common/codepage.h"
#include "fonts/font_sets.h"

namespace lumora {

namespace {

bool IsBlankCharacter(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
      return true;
    default:
      return c == 0xFFFD;  // the converter's mark for an undefined byte
  }
}

}  // namespace

char32_t ShownCharacter(int codePage, uint8_t code) {
  if (code < kFirstShownCode) return 0;
  const Text text = CodePageToText(Bytes(1, static_cast<char>(code)), codePage);
  if (text.size() != 1) return 0;  // undefined (e.g. a lone lead byte of 932)
  char32_t c = text[0];
  // A converter without a mapping may answer with its replacement "?".
  if (c == U'?' && code != 0x3F) return 0;
  // The soft hyphen shows as a hyphen, as printers and displays print it.
  if (c == 0x00AD) c = U'-';
  return IsBlankCharacter(c) ? 0 : c;
}

std::vector<char32_t> SetCharacters(const FontSetRow& set) {
  if (set.kind == FontSetKind::kInternational) {
    const auto chars = InternationalChars(set.country);
    return {chars.begin(), chars.end()};
  }
  std::vector<char32_t> chars(kCodePageGlyphs, 0);
  for (int code = 0; code < kCodePageGlyphs; ++code) {
    chars[static_cast<size_t>(code)] = ShownCharacter(set.codePage, static_cast<uint8_t>(code));
  }
  return chars;
}

}  // namespace lumora
