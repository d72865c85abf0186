#pragma once
// The code pages the conversions know, the ICU converter behind each, and the
// rows where Windows differs from ICU's table. Used by the code-page
// conversions only (codepage.cpp and the platform files).
#include <cstdint>

namespace lumora::codepage {

enum class AccentStrip { kNone, kLatin1, kLatinExtended };

// How one code page is converted: its ICU table and the rules applied on top.
struct CodePageProfile {
  int codePage;         // Windows code page number
  const char* icuName;  // ICU converter whose table is closest to Windows'
  bool ibmPc;           // an IBM PC (OEM) page: ICU rotates 1Ah, 1Ch and 7Fh
  bool doubleByte;      // Shift-JIS: lead bytes 81h-9Fh and E0h-FCh
  bool icuFallbacks;    // ICU's one-way mappings are (mostly) Windows' best fit
  // Latin letters that the page lacks and that Windows' best fit sends as the
  // letter without its accents ("Ā" -> "A"): none, U+00C0-U+00FF only, or
  // U+00C0-U+01F0 (Latin-1, Extended-A and most of Extended-B).
  AccentStrip accentStrip;
};

// A byte whose character in Windows differs from ICU's; it holds in both
// directions (the byte decodes to ch, ch encodes to the byte).
struct ByteRow {
  int codePage;
  uint8_t byte;
  char16_t ch;
};

// A character that Windows encodes differently from ICU, one way only: a
// best-fit mapping that ICU lacks, or an ICU fallback that Windows does not make
// (bytes 3Fh, the replacement). bytes above FFh are a double-byte pair.
struct WideRow {
  int codePage;
  char16_t ch;
  uint16_t bytes;
};

const CodePageProfile* FindProfile(int codePage);
const ByteRow* FindByteRow(int codePage, uint8_t byte);
const ByteRow* FindByteRowForChar(int codePage, char16_t ch);
const WideRow* FindWideRow(int codePage, char16_t ch);

inline bool IsShiftJisLeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace lumora::codepage
