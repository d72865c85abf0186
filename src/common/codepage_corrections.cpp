#include "common/codepage_corrections.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lumora::codepage {

namespace {

// clang-format off
constexpr CodePageProfile kProfiles[] = {
    // page   ICU converter          IBM PC double  fallbacks accents
    {437,  "ibm-437_P100-1995",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM United States
    {737,  "ibm-737_P100-1997",   true,  false, true,  AccentStrip::kNone},  // OEM Greek
    {850,  "ibm-850_P100-1995",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM Multilingual Latin 1
    {852,  "ibm-852_P100-1995",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM Latin 2
    {857,  "ibm-857_P100-1995",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM Turkish
    {858,  "ibm-858_P100-1997",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM Multilingual Latin 1 + Euro
    {860,  "ibm-860_P100-1995",   true,  false, false, AccentStrip::kLatinExtended},  // OEM Portuguese
    {863,  "ibm-863_P100-1995",   true,  false, false, AccentStrip::kLatinExtended},  // OEM French Canadian
    {864,  "ibm-864_X110-1999",   true,  false, false, AccentStrip::kNone},  // OEM Arabic
    {865,  "ibm-865_P100-1995",   true,  false, false, AccentStrip::kLatinExtended},  // OEM Nordic
    {866,  "ibm-866_P100-1995",   true,  false, true,  AccentStrip::kLatinExtended},  // OEM Russian
    {874,  "windows-874-2000",    false, false, true,  AccentStrip::kNone},  // Thai
    {932,  "ibm-943_P15A-2003",   true,  true,  false, AccentStrip::kLatin1},  // Japanese Shift-JIS (Windows-31J)
    {1250, "ibm-5346_P100-1998",  false, false, true,  AccentStrip::kLatinExtended},  // Central European
    {1251, "ibm-5347_P100-1998",  false, false, true,  AccentStrip::kLatinExtended},  // Cyrillic
    {1252, "ibm-5348_P100-1997",  false, false, true,  AccentStrip::kLatinExtended},  // Western European
    {1253, "ibm-5349_P100-1998",  false, false, true,  AccentStrip::kLatinExtended},  // Greek
    {1255, "ibm-9447_P100-2002",  false, false, true,  AccentStrip::kNone},  // Hebrew
    {1256, "ibm-9448_X100-2005",  false, false, true,  AccentStrip::kNone},  // Arabic
    {1257, "ibm-9449_P100-2002",  false, false, true,  AccentStrip::kNone},  // Baltic
    {1258, "ibm-5354_P100-1998",  false, false, true,  AccentStrip::kNone},  // Vietnamese
    {28591, "ISO-8859-1",          false, false, true,  AccentStrip::kLatinExtended},  // ISO 8859-1 Latin 1
    {28597, "ibm-813_P100-1995",   false, false, true,  AccentStrip::kLatinExtended},  // ISO 8859-7 Greek, 1987 edition
};
// clang-format on

// IBM's PC tables give 1Ah, 1Ch and 7Fh the characters of the PC's glyphs
// order (1Ah <-> U+001C, 1Ch <-> U+007F, 7Fh <-> U+001A); Windows keeps all
// three as the ASCII controls. Code page 0 here means every IBM PC page.
constexpr ByteRow kIbmPcControlRows[] = {
    {0, 0x1A, 0x001A},  // SUBSTITUTE
    {0, 0x1C, 0x001C},  // FILE SEPARATOR
    {0, 0x7F, 0x007F},  // DELETE
};

constexpr ByteRow kByteRows[] = {
    // OEM pages where Microsoft's table has MICRO SIGN at E6h and IBM's GREEK
    // SMALL LETTER MU (Windows still encodes mu there by best fit).
    {437, 0xE6, 0x00B5},
    {860, 0xE6, 0x00B5},
    {863, 0xE6, 0x00B5},
    {865, 0xE6, 0x00B5},
    // 852: AAh is NOT SIGN in Microsoft's table; IBM's leaves it unassigned.
    {852, 0xAA, 0x00AC},
    // 857: bytes without a character decode to Windows' private-use code points.
    {857, 0xD5, 0xF8BB},
    {857, 0xE7, 0xF8BC},
    {857, 0xF2, 0xF8BD},
    // 864: Microsoft's table differs from IBM's in these cells.
    {864, 0x9B, 0x009B},  // unassigned: the C1 control of the same value
    {864, 0x9C, 0x009C},
    {864, 0x9F, 0x009F},  // IBM: ZERO WIDTH SPACE
    {864, 0xA6, 0xF8BE},  // unassigned: private use
    {864, 0xA7, 0xF8BF},
    {864, 0xD7, 0xFEC1},  // ARABIC LETTER TAH ISOLATED FORM (IBM: initial form)
    {864, 0xD8, 0xFEC5},  // ARABIC LETTER ZAH ISOLATED FORM (IBM: initial form)
    {864, 0xF1, 0x0651},  // ARABIC SHADDA (IBM: shadda medial form)
    {864, 0xFF, 0xF8C0},  // unassigned: private use
    // 932: single bytes outside Shift-JIS that Windows still maps.
    {932, 0x80, 0x0080},
    {932, 0xA0, 0xF8F0},
    {932, 0xFD, 0xF8F1},
    {932, 0xFE, 0xF8F2},
    {932, 0xFF, 0xF8F3},
    // 1253: unassigned bytes decode to private use (IBM gives AAh FEMININE
    // ORDINAL INDICATOR).
    {1253, 0xAA, 0xF8F9},
    {1253, 0xD2, 0xF8FA},
    {1253, 0xFF, 0xF8FB},
    // 1255: CAh is HEBREW POINT HOLAM HASER FOR VAV; unassigned bytes decode to
    // private use.
    {1255, 0xCA, 0x05BA},
    {1255, 0xD9, 0xF88D},
    {1255, 0xDA, 0xF88E},
    {1255, 0xDB, 0xF88F},
    {1255, 0xDC, 0xF890},
    {1255, 0xDD, 0xF891},
    {1255, 0xDE, 0xF892},
    {1255, 0xDF, 0xF893},
    {1255, 0xFB, 0xF894},
    {1255, 0xFC, 0xF895},
    {1255, 0xFF, 0xF896},
    // 1257: unassigned bytes decode to private use.
    {1257, 0xA1, 0xF8FC},
    {1257, 0xA5, 0xF8FD},
    // 28597 follows the 1987 edition of ISO 8859-7 with Microsoft's choices for
    // the two quotation marks and the middle dot.
    {28597, 0xA1, 0x02BD},  // MODIFIER LETTER REVERSED COMMA
    {28597, 0xA2, 0x02BC},  // MODIFIER LETTER APOSTROPHE
    {28597, 0xA4, 0xF7C2},  // unassigned: private use
    {28597, 0xA5, 0xF7C3},
    {28597, 0xAA, 0xF7C4},
    {28597, 0xAE, 0xF7C5},
    {28597, 0xB4, 0x0384},  // GREEK TONOS
    {28597, 0xB7, 0x00B7},  // MIDDLE DOT
    {28597, 0xD2, 0xF7C6},
    {28597, 0xFF, 0xF7C7},
};

// Windows' best-fit rows that ICU's tables and the accent rule do not give,
// and ICU fallbacks that Windows does not make (bytes 3Fh), sorted by page and
// character. Generated from Windows' own code page files; see
// tests/common/tools/gen_codepage_best_fit.py.
constexpr WideRow kWideRows[] = {
#ifndef LUMORA_CODEPAGE_WITHOUT_BEST_FIT_TABLE
#include "common/codepage_best_fit.inc"
#endif
    {0x7FFFFFFF, 0, 0},  // end marker, keeps the table non-empty
};

}  // namespace

const CodePageProfile* FindProfile(int codePage) {
  for (const CodePageProfile& profile : kProfiles) {
    if (profile.codePage == codePage) return &profile;
  }
  return nullptr;
}

namespace {

// The page's row that matches: the IBM PC control rows first, then its own.
template <typename Match>
const ByteRow* FindByteRowWhere(int codePage, Match matches) {
  const CodePageProfile* profile = FindProfile(codePage);
  if (profile && profile->ibmPc) {
    for (const ByteRow& row : kIbmPcControlRows) {
      if (matches(row)) return &row;
    }
  }
  for (const ByteRow& row : kByteRows) {
    if (row.codePage == codePage && matches(row)) return &row;
  }
  return nullptr;
}

}  // namespace

const ByteRow* FindByteRow(int codePage, uint8_t byte) {
  return FindByteRowWhere(codePage, [byte](const ByteRow& row) { return row.byte == byte; });
}

const ByteRow* FindByteRowForChar(int codePage, char16_t ch) {
  return FindByteRowWhere(codePage, [ch](const ByteRow& row) { return row.ch == ch; });
}

const WideRow* FindWideRow(int codePage, char16_t ch) {
  const auto less = [](const WideRow& row, std::pair<int, char16_t> key) {
    return row.codePage < key.first || (row.codePage == key.first && row.ch < key.second);
  };
  const auto* it = std::lower_bound(std::begin(kWideRows), std::end(kWideRows),
                                    std::make_pair(codePage, ch), less);
  if (it != std::end(kWideRows) && it->codePage == codePage && it->ch == ch) return it;
  return nullptr;
}

}  // namespace lumora::codepage
