#include "common/codepage.h"

#include <gtest/gtest.h>

#include "common/hex.h"

namespace lumora {
namespace {

const int kCodePages[] = {437, 737,  850,  852,  857,  858,  860,  863,  864,  865,   866,  874,
                          932, 1250, 1251, 1252, 1253, 1255, 1256, 1257, 1258, 28591, 28597};

Bytes AllBytes() {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

std::string Hex(const Text& text) {
  std::string out;
  for (char16_t c : text) {
    if (!out.empty()) out += ' ';
    out += IntToHexDigits(c, 4);
  }
  return out;
}

TEST(CodePage, EveryListedCodePageIsKnownAndKeepsAscii) {
  const Text ascii = u"Lumora 2x20 VFD: ~!@#$%^&*()_+";
  for (int cp : kCodePages) {
    SCOPED_TRACE(cp);
    EXPECT_TRUE(IsKnownCodePage(cp));
    EXPECT_EQ(TextToCodePage(ascii, cp), "Lumora 2x20 VFD: ~!@#$%^&*()_+");
    EXPECT_EQ(CodePageToText("Lumora", cp), u"Lumora");
  }
}

TEST(CodePage, EmptyInputsAndUnknownCodePages) {
  EXPECT_EQ(TextToCodePage(u"", 437), Bytes(1, '\0'));
  EXPECT_EQ(CodePageToText(Bytes(), 437), Text(1, u'\0'));
  for (int unknown : {0, 1, 1254, 65001, 99999, -437}) {
    EXPECT_FALSE(IsKnownCodePage(unknown)) << unknown;
    EXPECT_EQ(TextToCodePage(u"A", unknown), Bytes()) << unknown;
    EXPECT_EQ(TextToCodePage(u"", unknown), Bytes()) << unknown;
    EXPECT_EQ(CodePageToText("A", unknown), Text()) << unknown;
  }
}

// Windows' single-byte tables give every byte its own character (unassigned
// bytes get control or private-use characters), so every byte survives the
// trip to text and back, and control bytes stay the ASCII controls.
TEST(CodePage, EverySingleBytePageRoundTripsAllBytes) {
  for (int cp : kCodePages) {
    if (cp == 932) continue;
    SCOPED_TRACE(cp);
    const Text text = CodePageToText(AllBytes(), cp);
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b < 0x20; ++b) EXPECT_EQ(text[b], b);
    EXPECT_EQ(text[0x7F], 0x7F);
    EXPECT_EQ(BytesToHex(TextToCodePage(text, cp)), BytesToHex(AllBytes()));
  }
}

TEST(CodePage, SystemAnsiCodePageMapsEveryByteToItself) {
  ASSERT_EQ(SystemAnsiCodePage(), 28591);
  const Text text = CodePageToText(AllBytes(), SystemAnsiCodePage());
  ASSERT_EQ(text.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], b);
  EXPECT_EQ(TextToCodePage(text, SystemAnsiCodePage()), AllBytes());
}

struct CharCase {
  int codePage;
  Text text;
  const char* hex;
};

void ExpectBothWays(const CharCase& c) {
  SCOPED_TRACE(testing::Message() << c.codePage << " " << c.hex);
  const Bytes bytes = HexTextToBytes(c.hex);
  EXPECT_EQ(BytesToHex(TextToCodePage(c.text, c.codePage)), BytesToHex(bytes));
  EXPECT_EQ(Hex(CodePageToText(bytes, c.codePage)), Hex(c.text));
}

// Characters each page holds, in both directions.
TEST(CodePage, RepresentativeCharactersBothWays) {
  const CharCase cases[] = {
      {437, u"\u00C7\u00FC\u00E9\u2591\u2593\u00B1\u00B5\u00A0", "808182B0B2F1E6FF"},
      {737, u"\u0391\u03A9\u03B1\u03C9", "809798E0"},
      {28597, u"\u0391\u03A9\u03B1\u03C9\u0386", "C1D9E1F9B6"},
      {1253, u"\u0391\u03A9\u03B1\u03C9\u0386", "C1D9E1F9A2"},
      {866, u"\u0410\u042F\u0430\u044F\u0401", "809FA0EFF0"},
      {1251, u"\u0410\u042F\u0430\u044F\u0401", "C0DFE0FFA8"},
      {1255, u"\u05D0\u05EA\u20AA", "E0FAA4"},
      {864, u"\uFE8D\uFEF7\u0660", "C799B0"},
      {1256, u"\u0627\u0628\u06AF", "C7C890"},
      {874, u"\u0E01\u0E3F\u0E5B", "A1DFFB"},
      {858, u"\u20AC\u00E9", "D582"},
      {850, u"\u0131\u00E9", "D582"},
      {1252, u"\u20AC\u201C\u201D\u2026", "80939485"},
      {1250, u"\u0160\u0161\u0158\u0159", "8A9AD8F8"},
      {1257, u"\u0104\u0117", "C0EB"},
      {1258, u"\u0110\u20AB", "D0FE"},
      {852, u"\u010C\u0161\u00AC", "ACE7AA"},
      {860, u"\u00C3\u00F5", "8E94"},
      {863, u"\u00C2\u00B6", "8486"},
      {865, u"\u00D8\u00A4", "9DAF"},
      {857, u"\u0130\u015F", "989F"},
      // Half-width katakana are one byte, a kanji two, ASCII one.
      {932, u"\uFF71\u4E9CA\u3042", "B1889F4182A0"},
      // A zero inside a text is converted like any other character.
      {1252, Text(u"A\0B", 3), "410042"},
  };
  for (const auto& c : cases) ExpectBothWays(c);
}

// The cells where Windows' table differs from ICU's, in both directions.
TEST(CodePage, CellsWhereWindowsDiffersFromIbm) {
  const CharCase cases[] = {
      {437, u"\u00B5", "E6"},  // MICRO SIGN, where IBM has GREEK SMALL LETTER MU
      {865, u"\u00B5", "E6"},  //
      {437, u"\u001A", "1A"},  // IBM's PC tables rotate 1Ah, 1Ch and 7Fh
      {437, u"\u001C", "1C"},  //
      {866, u"\u007F", "7F"},  //
      {932, u"\u001A\u007F", "1A7F"},
      {852, u"\u00AC", "AA"},                  // NOT SIGN, unassigned in IBM's table
      {864, u"\uFEC1", "D7"},                  // TAH isolated form (IBM: initial form)
      {864, u"\u0651", "F1"},                  // SHADDA
      {864, u"\u009F", "9F"},                  // IBM: ZERO WIDTH SPACE
      {1253, u"\uF8F9", "AA"},                 // unassigned: private use (IBM: FEMININE ORDINAL)
      {1255, u"\u05BA", "CA"},                 // HOLAM HASER FOR VAV
      {1255, u"\uF88D", "D9"},                 // unassigned: private use
      {28597, u"\u02BD\u02BC", "A1A2"},        // Windows' quotation marks of the 1987 edition
      {28597, u"\u00B7\u0384", "B7B4"},        // MIDDLE DOT, GREEK TONOS
      {932, u"\u0080\uF8F0\uF8F3", "80A0FF"},  // single bytes outside Shift-JIS
  };
  for (const auto& c : cases) ExpectBothWays(c);
}

// Characters a page lacks: Windows' best fit where it has one, else "?".
TEST(CodePage, BestFitAndReplacementAsWindows) {
  const CharCase cases[] = {
      {437, u"\u03BC", "E6"},                   // mu -> micro sign
      {437, u"\u00C0\u0101", "4161"},           // accents dropped
      {437, u"\u201C\u2013\u2026", "222D2E"},   // typographic marks -> ASCII
      {437, u"\u00A7\u263A", "1501"},           // section sign, smiley -> PC glyph bytes
      {437, u"\u20AC", "3F"},                   // no euro in 437
      {850, u"\u2022", "07"},                   // bullet -> PC glyph byte
      {858, u"\u0131", "69"},                   // dotless i gave way to the euro
      {1252, u"\u0100\u0141\u03B1", "414C61"},  // A macron, L stroke, alpha
      {1252, u"\uFF21\uFF41", "4161"},          // full-width A a
      {1252, u"\u4E9C", "3F"},                  // a kanji
      {1255, u"\u00C0", "3F"},                  // the Hebrew page drops no accents
      {1253, u"\u00AA", "3F"},                  // IBM's mapping for AAh is not Windows'
      {860, u"\uFF21", "3F"},                   // no full-width best fit on this page
      {864, u"\u0628", "3F"},                   // base Arabic letters: no best fit in 864
      {28597, u"\u2018", "27"},                 // left quotation mark -> apostrophe
      {932, u"\u00E9\u00A5", "655C"},           // e acute -> e, yen sign -> 5Ch
      {932, u"\u2014", "3F"},                   // IBM fallback that Windows lacks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << Hex(c.text));
    EXPECT_EQ(BytesToHex(TextToCodePage(c.text, c.codePage)), BytesToHex(HexTextToBytes(c.hex)));
  }
}

// One "?" per UTF-16 unit that cannot be converted, so a text keeps its length;
// characters that ICU would drop silently (zero-width ones) are not dropped.
TEST(CodePage, ReplacementKeepsTheTextLength) {
  const struct {
    int codePage;
    Text text;
    Bytes bytes;
  } cases[] = {
      {437, u"a\u200Bb", "a?b"},   // ZERO WIDTH SPACE
      {1252, u"a\uFEFFb", "a?b"},  // ZERO WIDTH NO-BREAK SPACE
      {1252, u"\U0001F600!",
       "?"
       "?!"},                                         // a surrogate pair: two units
      {437, Text(1, char16_t(0xD800)) + u"x", "?x"},  // a lone surrogate
      {932, u"\U0001F600", "??"},
      {28591, u"\u4E2D\u6587", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(TextToCodePage(c.text, c.codePage), c.bytes);
  }
}

TEST(CodePage, ShiftJisPairsAndBrokenInput) {
  // Full length: every double-byte character gives two bytes.
  const Text text = u"\u6F22\u5B57\uFF76\uFF85 OK";
  const Bytes bytes = TextToCodePage(text, 932);
  EXPECT_EQ(BytesToHex(bytes), "8ABF8E9AB6C5204F4B");
  EXPECT_EQ(CodePageToText(bytes, 932), text);
  // A lead byte with a second byte that the table lacks is one character, the
  // page's default; a lead byte at the very end also shows as that character.
  EXPECT_EQ(Hex(CodePageToText(HexToBytes("812041"), 932)), "30FB 0041");
  EXPECT_EQ(Hex(CodePageToText(HexToBytes("4181"), 932)), "0041 30FB");
  EXPECT_EQ(Hex(CodePageToText(HexToBytes("A0FD"), 932)), "F8F0 F8F1");
}

}  // namespace
}  // namespace lumora
