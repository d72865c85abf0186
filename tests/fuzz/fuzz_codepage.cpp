// libFuzzer target for the code-page conversions, for every code page of the
// catalogue (and the ANSI page of settings files): the input read as bytes
// goes to text and back; read as UTF-16 units (lone surrogates included) it
// goes to bytes. Single-byte pages keep every byte and one byte per unit;
// Shift-JIS gives one or two bytes per unit.
#include <cstddef>
#include <cstdint>
#include <set>

#include "common/codepage.h"
#include "fuzz_support.h"
#include "settings/catalogue.h"

namespace {

using namespace lumora;
using fuzz::Check;

constexpr int kShiftJis = 932;

const std::set<int>& Pages() {
  static const std::set<int> pages = [] {
    std::set<int> all{SystemAnsiCodePage()};
    for (const TCodePages& row : CodePages) all.insert(row.CodePageName);
    return all;
  }();
  return pages;
}

void BytesToTextAndBack(const Bytes& bytes, int cp) {
  const Text text = CodePageToText(bytes, cp);
  if (bytes.empty()) {
    Check(text == Text(1, u'\0'), "empty bytes give one U+0000");
    return;
  }
  if (cp == kShiftJis) {
    Check(!text.empty() && text.size() <= bytes.size(), "Shift-JIS: at most a unit per byte");
    const Bytes again = TextToCodePage(text, cp);
    Check(again.size() >= text.size() && again.size() <= 2 * text.size(),
          "Shift-JIS: one or two bytes per unit");
    return;
  }
  Check(text.size() == bytes.size(), "single-byte page: one unit per byte");
  Check(TextToCodePage(text, cp) == bytes, "single-byte page: every byte survives the trip");
}

void TextToBytes(const Text& text, int cp) {
  const Bytes bytes = TextToCodePage(text, cp);
  if (text.empty()) {
    Check(bytes == Bytes(1, '\0'), "empty text gives the byte 00h");
    return;
  }
  if (cp == kShiftJis) {
    Check(bytes.size() >= text.size() && bytes.size() <= 2 * text.size(),
          "Shift-JIS: one or two bytes per unit");
    return;
  }
  Check(bytes.size() == text.size(), "single-byte page: one byte per unit");
  Check(TextToCodePage(CodePageToText(bytes, cp), cp) == bytes, "encoded bytes are stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes bytes = fuzz::AsBytes(data, size);
  Text text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  for (int cp : Pages()) {
    Check(IsKnownCodePage(cp), "every catalogue page is known");
    BytesToTextAndBack(bytes, cp);
    TextToBytes(text, cp);
  }
  return 0;
}
