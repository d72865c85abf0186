#pragma once
// Byte strings and texts.
//
// Bytes: what goes on the wire and into files. std::string holds 00h bytes and
// counts them; the characters are raw 8-bit values, never UTF-8 text.
// Text: what a person sees or types, in UTF-16 code units, because lengths of
// texts (welcome lines, test text, centring) are counted in those units.
// Messages and error texts (ErrStr) are UTF-8 std::string.
#include <cstdint>
#include <string>

namespace lumora {

using Bytes = std::string;
using Text = std::u16string;

// Builds a byte string from a list of byte values: MakeBytes({0x1B, 0x40}).
Bytes MakeBytes(std::initializer_list<uint8_t> values);

// UTF-8 <-> UTF-16, for messages and the window's border only (no code pages).
Text Utf8ToText(const std::string& utf8);
std::string TextToUtf8(const Text& text);

}  // namespace lumora
