#pragma once
// Conversion between texts and byte strings in numbered Windows code pages
// (437, 737, 850, 852, 857, 858, 860, 863, 864, 865, 866, 874, 932, 1250-1253,
// 1255-1258, 28591, 28597), giving what Windows gives for those numbers.
#include "common/bytes.h"

namespace lumora {

// Characters the code page lacks become its replacement "?" (3Fh). An empty
// text gives the single byte 00h. An unknown code page gives an empty result.
Bytes TextToCodePage(const Text& text, int codePage);
// An empty byte string gives the text of one U+0000. Unknown code page: empty.
Text CodePageToText(const Bytes& data, int codePage);
// True when the code page number is one the conversions know.
bool IsKnownCodePage(int codePage);
// The code page that stands for the system's ANSI code page for settings
// texts: ISO-8859-1 (28591) here, so every byte value maps to itself.
int SystemAnsiCodePage();

}  // namespace lumora
