/*
 * Builds byte strings and converts between UTF-8 and UTF-16 by way of single code points. Neither
 * direction reports an error: what cannot be decoded or written becomes U+FFFD, so damaged input
 * does not survive a round trip. The decoder moves the caller's index itself, by at least one byte
 * on every path, which is what ends the loop in Utf8ToText.
 */
#include "common/bytes.h"

namespace lumora {

Bytes MakeBytes(std::initializer_list<uint8_t> values) {
  Bytes out;
  out.reserve(values.size());
  for (uint8_t v : values) out.push_back(static_cast<char>(v));
  return out;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at data[i]; advances i. Malformed input (stray
// continuation bytes, overlong forms, surrogates, cut sequences) gives U+FFFD
// for the first byte only, so the rest of the text survives.
char32_t DecodeUtf8(const std::string& data, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(data[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length; a lower result is an overlong form, as C0h
  // 80h, which decodes to 0.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // i + extra is the index of the last byte needed, so this check must come before the loop reads
  // ahead.
  if (i + extra >= data.size()) {  // sequence cut by the end
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2h 82h ACh goes from 2h to 82h to 20ACh.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

}  // namespace

Text Utf8ToText(const std::string& utf8) {
  Text out;
  // Enough for any input, as no byte yields more than one unit: four bytes give at most a pair.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The 20 bits left are split into two halves of ten: U+1F600 leaves F600h, giving D83Dh and
      // DE00h.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string TextToUtf8(const Text& text) {
  std::string out;
  // Only a starting size: one unit can take three bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      AppendUtf8(out, cp);
      // Steps over the low half, which the pair has already used up.
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacement);  // an unpaired half cannot be written in UTF-8
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace lumora
