#pragma once
// What a reader of a hand-edited settings text is told beside the fixed
// messages: where a text that is not JSON goes wrong, the members the format
// does not know, and welcome lines the display will not show as written.
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

namespace lumora {

struct SettingsTextNotes {
  // "line 3, column 5: syntax error while parsing object - unexpected string
  // literal; expected '}'" when the text is not JSON; "" otherwise.
  std::string syntaxError;
  // One line each, in the order of the text; empty when all is well.
  std::vector<std::string> warnings;
};

// The syntax error of a JSON parser's message ("... parse error at line 1,
// column 9: syntax error while parsing ...") placed at line and column of the
// whole text (1-based, characters).
std::string SyntaxErrorAt(int line, int column, const std::string& parserMessage);

// "unknown member "BaudRate" skipped", with the known name it resembles when
// one differs from it only in letter case, blanks or underscores.
std::string UnknownMemberWarning(const std::string& name,
                                 const std::vector<std::string_view>& knownNames);

// How many unknown members a text's warnings name one by one; the others are
// counted in one line (UnknownMembersLeftOut).
inline constexpr size_t kNamedUnknownMembers = 5;
// "and 7 more unknown members".
std::string UnknownMembersLeftOut(size_t count);

// Warnings about a welcome line's bytes as the file gives them (member
// "wel_mess1" or "wel_mess2", the display's line lineNumber): UTF-8 text where
// the display expects one byte per character of its code page, and a line
// longer than maxLength characters, which is cut to maxLength so that the
// settings block keeps its layout (dropping only blanks is not worth a word).
std::vector<std::string> WelcomeLineWarnings(std::string_view member, int lineNumber,
                                             const Bytes& line, int maxLength);

// The bytes hold characters outside ASCII written as UTF-8 (a last character
// cut short at the end still counts): a display shows each byte as a
// character of its own code page instead.
bool LooksLikeUtf8Text(const Bytes& bytes);

// Why the welcome lines of a refreshed record do not fit the settings block,
// whose layout is fixed (line 1 at positions 7-26, line 2 at 27-86): "line 1
// takes 24 bytes in its code page; the display's line takes 20" (a code page
// of two bytes a character can make a line of 20 characters longer). ""
// when both fit.
std::string WelcomeLinesOverflow(const Bytes& line1, const Bytes& line2, int maxLength1,
                                 int maxLength2);

// The numbers (1, 2) of the welcome lines whose bytes look like UTF-8 text.
std::vector<int> Utf8WelcomeLines(const Bytes& line1, const Bytes& line2);

// "Line 1 looks like UTF-8 text, not the display's code page. Send it anyway?"
std::string Utf8WelcomeLineQuestion(int lineNumber);

}  // namespace lumora
