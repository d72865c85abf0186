#include "common/codepage.h"

#include <gtest/gtest.h>

#include "common/hex.h"

namespace lumora {
namespace {

const int kCodePages[] = {437, 737,  850,  852,  857,  858,  860,  863,  864,  865,   866,  874,
                          932, 1250, 1251, 1252, 1253, 1255, 1256, 1257, 1258, 28591, 28597};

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
    EXPECT_EQ(CodePageToText("A", unknown), Text()) << unknown;
  }
}

TEST(CodePage, SystemAnsiCodePageRoundTripsEveryByte) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const Text text = CodePageToText(all, SystemAnsiCodePage());
  ASSERT_EQ(text.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], b);
  EXPECT_EQ(TextToCodePage(text, SystemAnsiCodePage()), all);
}

}  // namespace
}  // namespace lumora
