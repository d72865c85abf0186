#pragma once
// What the Display Testing and CodePage Setting pages do, shared by the window
// and the command line. The caller looks up catalogue rows and passes plain
// numbers and code pages; it shows the error text with the error icon on
// failure.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "common/op_result.h"
#include "serial/serial_context.h"

namespace lumora {

// ---- Test text ----------------------------------------------------------

struct TextPosition {
  int row = 1;     // 1..2
  int column = 1;  // 1..20
};

// Converts text into the Windows code page codePage and shows it at the
// cursor, or at position when one is given. An empty text goes out as the
// single byte 00h (what the conversion makes of it); characters the code page
// lacks go out as "?". An unknown code page fails without writing anything.
OpResult SendTestText(SerialContext& ctx, const Text& text, int codePage,
                      const std::optional<TextPosition>& position);

// ---- Centring -----------------------------------------------------------

inline constexpr int kDisplayColumns = 20;
inline constexpr int kWelcomeLine2Width = 60;

// Each centred: (20 - length) / 2 spaces in front (truncating towards zero;
// none when that is 0 or less), then spaces up to its width. Never cuts.
// The test text: centred on 20 columns, 20 wide.
Text CenterTestText(const Text& text);
// The welcome lines: both centred on 20 columns; line 1 is 20 wide, line 2 60.
Text CenterWelcomeLine1(const Text& line1);
Text CenterWelcomeLine2(const Text& line2);

// ---- Test patterns ------------------------------------------------------

// One code-page test button: 0Bh (cursor home), sixteen character codes and
// four spaces for line 1, sixteen codes and four spaces for line 2.
struct TestPattern {
  int tag;            // the button's tag
  uint8_t firstCode;  // first character code shown (20h, 40h, ..., E0h)
  const char* caption;
  const char* hex;  // 82 hex digits, as stored
};

// The seven buttons: tags 101-103 (group "InterChar", 20h-7Fh) and 201-204
// (group "CodePage", 80h-FFh).
const std::array<TestPattern, 7>& TestPatterns();
// The pattern of a tag, or nullptr.
const TestPattern* FindTestPattern(int tag);
// The pattern whose first code is firstCode (20h, 40h, ..., E0h), or nullptr.
const TestPattern* FindTestPatternByCode(int firstCode);
// Sends the pattern of tag with SendRawBytes. An unknown tag fails with a
// message and writes nothing.
OpResult SendTestPattern(SerialContext& ctx, int tag);

// ---- Character set and code page ----------------------------------------

// Items of the firmware-version list shown when the version cannot be read.
inline constexpr int kFirmwareBelow30 = 0;  // "< 30"
inline constexpr int kFirmwareFrom30 = 1;   // ">=30"

// The numbering for a firmware version: 30 or more new; -1 (not read) the
// list's choice; any other version (below 30) old. Gives kNumberingNew or
// kNumberingOld.
int ChooseNumbering(int version, int firmwareChoice);

// The numbers of the chosen character-set row and code-page row.
struct CharacterSetChoice {
  uint8_t interCharNo = 0;
  uint8_t codePageNoOld = 0;
  uint8_t codePageNoNew = 0;
};

// What the send found out, for the caller's report.
struct CharacterSetOutcome {
  int version = -1;    // firmware version read, -1 when none was
  int numbering = -1;  // numbering used
  uint8_t codePageNo = 0;
};

// Reads the firmware version (a failed read is not an error: firmwareChoice
// decides), chooses the numbering, then sets the character set and, when that
// worked, the code page. The caller waits kCharacterSetSuccessDelayMs before
// it shows "Setting Success!".
OpResult SendCharacterSet(SerialContext& ctx, const CharacterSetChoice& choice, int firmwareChoice,
                          CharacterSetOutcome& outcome);
inline constexpr int kCharacterSetSuccessDelayMs = 1000;
inline constexpr const char* kCharacterSetSuccessText = "Setting Success!";

}  // namespace lumora
