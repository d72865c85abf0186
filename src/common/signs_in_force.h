#pragma once
// The signs put into code pages' fonts (the "glyphs" of the tool settings),
// in force for the whole program: a text converted for the display turns a
// sign into the byte of its cell instead of "?", and the bytes of that cell
// read back into the sign. Set once when the tool settings are read, before
// any text is converted; each code page by its Windows number.
#include <cstdint>
#include <map>

#include "common/bytes.h"

namespace lumora {

using PageSigns = std::map<char32_t, uint8_t>;     // sign -> cell
using SignsByCodePage = std::map<int, PageSigns>;  // Windows code page -> its signs

void SetSignsInForce(SignsByCodePage signs);
// Every code page's signs in force.
SignsByCodePage AllSignsInForce();
// The signs of codePage in force (empty when it has none).
PageSigns SignsInForce(int codePage);

// TextToCodePage, with each sign in force for codePage turned into its cell.
Bytes TextToDisplayBytes(const Text& text, int codePage);
// CodePageToText, with each byte of a sign's cell read as the sign.
Text DisplayBytesToText(const Bytes& bytes, int codePage);

}  // namespace lumora
