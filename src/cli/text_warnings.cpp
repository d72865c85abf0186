/*
 * Finds out what the display would change in a typed text and puts it into at most two warnings.
 * The text is split into characters, each is converted to the code page alone, and one pass
 * collects both the replaced characters and those past the byte limit. An empty text gives no
 * warnings.
 */
#include "cli/text_warnings.h"

#include "common/codepage.h"
#include "display/display_frames.h"

namespace lumora {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text's characters, a surrogate pair kept together.
std::vector<Text> Characters(const Text& text) {
  std::vector<Text> characters;
  for (size_t at = 0; at < text.size();) {
    const size_t length =
        IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

}  // namespace

std::vector<std::string> TextChangeWarnings(const Text& text, int codePage,
                                            const std::string& codePageName) {
  Text replaced;  // each lacking character once, in the order typed
  Text cut;
  size_t bytes = 0;
  for (const Text& character : Characters(text)) {
    // Converted one by one, so that a double-byte code page counts its bytes.
    const Bytes converted = TextToCodePage(character, codePage);
    // A typed "?" converts to itself, so it does not count as lacking.
    if (character != u"?" && converted == "?" && replaced.find(character) == Text::npos) {
      replaced += character;
    }
    // The total grows even for a cut character, so everything after the first one that does not
    // fit is cut too: with one byte left, a double-byte character and a single-byte one behind it
    // both go.
    if (bytes + converted.size() > kMaxTextBytes) cut += character;
    bytes += converted.size();
  }
  std::vector<std::string> warnings;
  if (!replaced.empty()) {
    warnings.push_back(codePageName + " lacks \"" + TextToUtf8(replaced) +
                       "\": the display shows \"?\" instead");
  }
  if (!cut.empty()) {
    warnings.push_back("the display takes " + std::to_string(kMaxTextBytes) + " characters: \"" +
                       TextToUtf8(cut) + "\" was cut off");
  }
  return warnings;
}

}  // namespace lumora
