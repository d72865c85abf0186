// Code pages with ICU: its converter closest to each Windows table, corrected
// cell by cell where Windows differs (codepage_corrections.h).
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include "common/codepage_corrections.h"
#include "common/codepage_platform.h"

namespace lumora::codepage {

namespace {

// Windows' replacement for a character the code page lacks, in every page here.
constexpr char kDefaultByte = '?';
// What Windows gives for a double-byte pair that its Shift-JIS table lacks: the
// code page's own default character, KATAKANA MIDDLE DOT.
constexpr char16_t kShiftJisDefaultChar = 0x30FB;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One conversion job: the page's rules and an ICU converter that reports every
// unmappable unit instead of substituting (or, for default-ignorable
// characters, silently dropping) it, so the rules below decide.
class PageConverter {
 public:
  explicit PageConverter(const CodePageProfile& profile) : profile_(profile) {
    UErrorCode status = U_ZERO_ERROR;
    conv_.reset(ucnv_open(profile.icuName, &status));
    if (U_FAILURE(status)) {
      conv_.reset();
      return;
    }
    // Windows converts without flags using its best-fit mappings; ICU calls the
    // one-way mappings of its tables fallbacks.
    ucnv_setFallback(conv_.get(), profile.icuFallbacks);
    ucnv_setFromUCallBack(conv_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    ucnv_setToUCallBack(conv_.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }

  bool ok() const { return conv_ != nullptr; }

  Bytes Encode(const Text& text) {
    Bytes out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      const char16_t unit = text[i];
      if (U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
        // No code page here holds a character beyond U+FFFF: Windows gives one
        // replacement per UTF-16 unit, so the byte count matches the text's length.
        out.append(2, kDefaultByte);
        i += 2;
        continue;
      }
      out += EncodeChar(unit);
      ++i;
    }
    return out;
  }

  Text Decode(const Bytes& data) {
    Text out;
    out.reserve(data.size());
    for (size_t i = 0; i < data.size();) {
      const auto lead = static_cast<uint8_t>(data[i]);
      if (profile_.doubleByte && IsShiftJisLeadByte(lead) && i + 1 < data.size()) {
        out.push_back(DecodePair(lead, static_cast<uint8_t>(data[i + 1])));
        i += 2;
      } else {
        out.push_back(DecodeByte(lead));
        ++i;
      }
    }
    return out;
  }

 private:
  // Bytes for one UTF-16 unit: the page's corrections first, then ICU's table
  // (round trip or fallback), then the best-fit rules, else the replacement.
  Bytes EncodeChar(char16_t c) {
    if (const WideRow* row = FindWideRow(profile_.codePage, c)) {
      return row->bytes < 0x100
                 ? Bytes(1, static_cast<char>(row->bytes))
                 : Bytes{static_cast<char>(row->bytes >> 8), static_cast<char>(row->bytes & 0xFF)};
    }
    if (const ByteRow* row = FindByteRowForChar(profile_.codePage, c)) {
      return Bytes(1, static_cast<char>(row->byte));
    }
    if (U16_IS_SURROGATE(c)) return Bytes(1, kDefaultByte);
    Bytes bytes;
    if (IcuEncode(c, bytes)) return bytes;
    const char16_t base = BestFitBase(c);
    if (base != 0) {
      if (const ByteRow* row = FindByteRowForChar(profile_.codePage, base)) {
        return Bytes(1, static_cast<char>(row->byte));
      }
      if (IcuEncode(base, bytes)) return bytes;
    }
    return Bytes(1, kDefaultByte);
  }

  // ICU's bytes for c (a round trip or one of its fallbacks), if any.
  bool IcuEncode(char16_t c, Bytes& bytes) {
    char buffer[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(conv_.get());
    const int32_t n = ucnv_fromUChars(conv_.get(), buffer, sizeof buffer, &c, 1, &status);
    if (U_FAILURE(status) || n <= 0) return false;
    bytes.assign(buffer, static_cast<size_t>(n));
    return true;
  }

  char16_t DecodeByte(uint8_t b) {
    if (const ByteRow* row = FindByteRow(profile_.codePage, b)) return row->ch;
    const char in = static_cast<char>(b);
    char16_t c = 0;
    if (IcuDecode(&in, 1, c)) return c;
    // Every single-byte page has a row for each byte, so only a Shift-JIS lead
    // byte at the very end gets here. Windows' table gives U+0000 for it, which
    // would cut the text short wherever it is used as a C string; the page's
    // default character shows that a byte was there.
    return profile_.doubleByte ? kShiftJisDefaultChar : u'\uFFFD';
  }

  char16_t DecodePair(uint8_t lead, uint8_t trail) {
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t c = 0;
    if (IcuDecode(in, 2, c)) return c;
    // Windows takes a lead byte and the byte after it as one pair even when its
    // table holds nothing for the pair.
    return kShiftJisDefaultChar;
  }

  bool IcuDecode(const char* in, int32_t length, char16_t& c) {
    UChar buffer[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv_.get());
    const int32_t n = ucnv_toUChars(conv_.get(), buffer, 4, in, length, &status);
    if (U_FAILURE(status) || n != 1) return false;
    c = buffer[0];
    return true;
  }

  // The letter without its accents, where this page's best fit strips them
  // (canonical decomposition into one base letter and combining marks), else 0.
  char16_t BestFitBase(char16_t c) const {
    switch (profile_.accentStrip) {
      case AccentStrip::kNone:
        return 0;
      case AccentStrip::kLatin1:
        if (c < 0x00C0 || c > 0x00FF) return 0;
        break;
      case AccentStrip::kLatinExtended:
        // Windows leaves out the letters with dot and macron and the ash with
        // macron (U+01E0-U+01E3).
        if (c < 0x00C0 || c > 0x01F0 || (c >= 0x01E0 && c <= 0x01E3)) return 0;
        break;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return 0;
    icu::UnicodeString decomposed;
    if (!nfd->getDecomposition(c, decomposed) || decomposed.length() < 2) return 0;
    for (int32_t i = 1; i < decomposed.length(); ++i) {
      if (u_charType(decomposed.charAt(i)) != U_NON_SPACING_MARK) return 0;
    }
    return decomposed.charAt(0);
  }

  const CodePageProfile& profile_;
  ConverterPtr conv_;
};

}  // namespace

bool PlatformEncode(const Text& text, const CodePageProfile& profile, Bytes& out) {
  PageConverter converter(profile);
  if (!converter.ok()) return false;
  out = converter.Encode(text);
  return true;
}

bool PlatformDecode(const Bytes& data, const CodePageProfile& profile, Text& out) {
  PageConverter converter(profile);
  if (!converter.ok()) return false;
  out = converter.Decode(data);
  return true;
}

}  // namespace lumora::codepage
