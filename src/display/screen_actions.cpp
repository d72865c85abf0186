#include "display/screen_actions.h"

#include "common/codepage.h"
#include "common/hex.h"
#include "common/signs_in_force.h"
#include "common/text.h"
#include "display/display_commands.h"

namespace lumora {

OpResult SendTestText(SerialContext& ctx, const Text& text, int codePage,
                      const std::optional<TextPosition>& position) {
  if (!IsKnownCodePage(codePage)) {
    return OpResult::Failure("Unknown code page " + std::to_string(codePage));
  }
  const Bytes bytes = TextToDisplayBytes(text, codePage);
  if (position) return ShowTextAt(ctx, position->row, position->column, bytes);
  return ShowText(ctx, bytes);
}

namespace {

Text CenterLine(const Text& text, int columns, int width) {
  // Made signed so that a long text gives a negative count, not a huge unsigned one. On 20
  // columns, 5 characters get 7 spaces in front, and 23 characters give -3 / 2 = -1, which adds
  // none.
  const int length = static_cast<int>(text.size());
  return PadRight(PrependFill(text, (columns - length) / 2, u' '), width, u' ');
}

}  // namespace

Text CenterTestText(const Text& text) { return CenterLine(text, kDisplayColumns, kDisplayColumns); }

Text CenterWelcomeLine1(const Text& line1) {
  return CenterLine(line1, kDisplayColumns, kDisplayColumns);
}

Text CenterWelcomeLine2(const Text& line2) {
  // Centred on the first 20 columns only: 6 characters get 7 spaces in front and 47 behind.
  return CenterLine(line2, kDisplayColumns, kWelcomeLine2Width);
}

const std::array<TestPattern, 7>& TestPatterns() {
  // Static, so the pointers returned by the two lookups stay valid after the call.
  static const std::array<TestPattern, 7> patterns = {{
      {101, 0x20, "InterChar 0x20~0x3F",
       "0B202122232425262728292a2b2c2d2e2f20202020303132333435363738393a3b3c3d3e3f20202020"},
      {102, 0x40, "InterChar 0x40~0x5F",
       "0B404142434445464748494a4b4c4d4e4f20202020505152535455565758595a5b5c5d5e5f20202020"},
      {103, 0x60, "InterChar 0x60~0x7F",
       "0B606162636465666768696a6b6c6d6e6f20202020707172737475767778797a7b7c7d7e7f20202020"},
      {201, 0x80, "CodePage 0x80~0x9F",
       "0B808182838485868788898a8b8c8d8e8f20202020909192939495969798999a9b9c9d9e9f20202020"},
      {202, 0xA0, "CodePage 0xA0~0xBF",
       "0Ba0a1a2a3a4a5a6a7a8a9aaabacadaeaf20202020b0b1b2b3b4b5b6b7b8b9babbbcbdbebf20202020"},
      {203, 0xC0, "CodePage 0xC0~0xDF",
       "0Bc0c1c2c3c4c5c6c7c8c9cacbcccdcecf20202020d0d1d2d3d4d5d6d7d8d9dadbdcdddedf20202020"},
      {204, 0xE0, "CodePage 0xE0~0xFF",
       "0Be0e1e2e3e4e5e6e7e8e9eaebecedeeef20202020f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff20202020"},
  }};
  return patterns;
}

const TestPattern* FindTestPattern(int tag) {
  for (const TestPattern& pattern : TestPatterns()) {
    if (pattern.tag == tag) return &pattern;
  }
  return nullptr;
}

const TestPattern* FindTestPatternByCode(int firstCode) {
  for (const TestPattern& pattern : TestPatterns()) {
    if (pattern.firstCode == firstCode) return &pattern;
  }
  return nullptr;
}

OpResult SendTestPattern(SerialContext& ctx, int tag) {
  const TestPattern* pattern = FindTestPattern(tag);
  if (pattern == nullptr) return OpResult::Failure("Unknown test pattern " + std::to_string(tag));
  return SendRawBytes(ctx, HexToBytes(pattern->hex));
}

int ChooseNumbering(int version, int firmwareChoice) {
  if (version >= 30) return kNumberingNew;
  // The only case where firmwareChoice counts: a version of 29 stays old even with
  // kFirmwareFrom30.
  if (version == -1) return firmwareChoice == kFirmwareFrom30 ? kNumberingNew : kNumberingOld;
  return kNumberingOld;
}

OpResult SendCharacterSet(SerialContext& ctx, const CharacterSetChoice& choice, int firmwareChoice,
                          CharacterSetOutcome& outcome) {
  // An unread version is no error here: the firmware choice decides instead.
  outcome.version = -1;
  ReadFirmwareVersion(ctx, outcome.version);
  outcome.numbering = ChooseNumbering(outcome.version, firmwareChoice);
  outcome.codePageNo =
      outcome.numbering == kNumberingNew ? choice.codePageNoNew : choice.codePageNoOld;
  if (OpResult set = SetInterChar(ctx, choice.interCharNo, outcome.numbering); !set) return set;
  return SetCodePage(ctx, outcome.codePageNo, outcome.numbering);
}

}  // namespace lumora
