// Code pages on Windows: the system's own tables through MultiByteToWideChar
// and WideCharToMultiByte, which are what the conversions stand for.
#include <windows.h>

#include "common/codepage_platform.h"

namespace lumora::codepage {

namespace {

// 858 is 850 with the euro sign in place of the dotless i at D5h. Systems
// without its table (Wine has none) get it from 850; the dotless i then falls
// back to "i", as in the other OEM Latin pages.
constexpr int kEuroPage = 858;
constexpr int kEuroBasePage = 850;
constexpr char kEuroByte = '\xD5';
constexpr char16_t kEuroSign = 0x20AC;
constexpr char16_t kDotlessI = 0x0131;

const wchar_t* Wide(const Text& text) { return reinterpret_cast<const wchar_t*>(text.data()); }

Bytes SystemEncode(const Text& text, int codePage) {
  if (text.empty()) return Bytes();
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(static_cast<UINT>(codePage), 0, Wide(text), length,
                                         nullptr, 0, nullptr, nullptr);
  if (size <= 0) return Bytes();
  Bytes out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(static_cast<UINT>(codePage), 0, Wide(text), length, out.data(), size,
                        nullptr, nullptr);
  return out;
}

Text SystemDecode(const Bytes& data, int codePage) {
  const int length = static_cast<int>(data.size());
  const int size =
      ::MultiByteToWideChar(static_cast<UINT>(codePage), 0, data.data(), length, nullptr, 0);
  if (size <= 0) return Text();
  Text out(static_cast<size_t>(size), u'\0');
  ::MultiByteToWideChar(static_cast<UINT>(codePage), 0, data.data(), length,
                        reinterpret_cast<wchar_t*>(out.data()), size);
  return out;
}

bool DerivesEuroPage(int codePage) {
  return codePage == kEuroPage && !::IsValidCodePage(static_cast<UINT>(kEuroPage));
}

// 850 for every character but the two whose bytes 858 changes.
Bytes EncodeDerivedEuroPage(const Text& text) {
  Bytes out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != kEuroSign && text[i] != kDotlessI) continue;
    out += SystemEncode(text.substr(start, i - start), kEuroBasePage);
    if (i < text.size()) out.push_back(text[i] == kEuroSign ? kEuroByte : 'i');
    start = i + 1;
  }
  return out;
}

// 850 is a single-byte page: the i-th character comes from the i-th byte.
Text DecodeDerivedEuroPage(const Bytes& data) {
  Text out = SystemDecode(data, kEuroBasePage);
  for (size_t i = 0; i < data.size() && i < out.size(); ++i) {
    if (data[i] == kEuroByte) out[i] = kEuroSign;
  }
  return out;
}

}  // namespace

bool PlatformEncode(const Text& text, const CodePageProfile& profile, Bytes& out) {
  const int page = profile.codePage;
  out = DerivesEuroPage(page) ? EncodeDerivedEuroPage(text) : SystemEncode(text, page);
  return !out.empty();
}

bool PlatformDecode(const Bytes& data, const CodePageProfile& profile, Text& out) {
  const int page = profile.codePage;
  out = DerivesEuroPage(page) ? DecodeDerivedEuroPage(data) : SystemDecode(data, page);
  return !out.empty();
}

}  // namespace lumora::codepage
