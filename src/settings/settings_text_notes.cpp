#include "settings/settings_text_notes.h"

#include <algorithm>
#include <cctype>

namespace lumora {
namespace {

// A name as a person may have meant it: letter case, blanks and underscores
// left out.
std::string Loosened(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '_' || std::isspace(static_cast<unsigned char>(c))) continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// The number of bytes of a UTF-8 sequence that starts with lead (0: lead
// starts none).
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsAllBlanks(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

}  // namespace

// A line cut to the display's length may end inside a character, so a
// sequence that the end cuts short is accepted, but it proves nothing by
// itself: a code page's text may well end in a byte such as C3h. Overlong
// and surrogate forms are rare enough in a code page's text to leave to the
// first-byte check.
bool LooksLikeUtf8Text(const Bytes& bytes) {
  bool beyondAscii = false;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t length = Utf8SequenceLength(static_cast<unsigned char>(bytes[at]));
    if (length == 0) return false;
    const size_t end = std::min(bytes.size(), at + length);
    for (size_t i = at + 1; i < end; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(bytes[i]))) return false;
    }
    if (length > 1 && end == at + length) beyondAscii = true;
    at = end;
  }
  return beyondAscii;
}

std::string WelcomeLinesOverflow(const Bytes& line1, const Bytes& line2, int maxLength1,
                                 int maxLength2) {
  const std::pair<const Bytes*, int> lines[] = {{&line1, maxLength1}, {&line2, maxLength2}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& [bytes, limit] = lines[i];
    if (bytes->size() <= static_cast<size_t>(limit)) continue;
    return "line " + std::to_string(i + 1) + " takes " + std::to_string(bytes->size()) +
           " bytes in its code page; the display's line takes " + std::to_string(limit);
  }
  return "";
}

std::vector<int> Utf8WelcomeLines(const Bytes& line1, const Bytes& line2) {
  std::vector<int> lines;
  if (LooksLikeUtf8Text(line1)) lines.push_back(1);
  if (LooksLikeUtf8Text(line2)) lines.push_back(2);
  return lines;
}

std::string Utf8WelcomeLineQuestion(int lineNumber) {
  return "Line " + std::to_string(lineNumber) +
         " looks like UTF-8 text, not the display's code page. Send it anyway?";
}

std::string UnknownMembersLeftOut(size_t count) {
  return "and " + std::to_string(count) + " more unknown member" + (count == 1 ? "" : "s");
}

std::string SyntaxErrorAt(int line, int column, const std::string& parserMessage) {
  // The parser's own place counts bytes of the text it was handed; the reason
  // after it is what is kept.
  const std::string marker = "column ";
  size_t reason = parserMessage.find(marker);
  reason = reason == std::string::npos ? std::string::npos : parserMessage.find(": ", reason);
  const std::string why =
      reason == std::string::npos ? parserMessage : parserMessage.substr(reason + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why;
}

std::string UnknownMemberWarning(const std::string& name,
                                 const std::vector<std::string_view>& knownNames) {
  std::string warning = "unknown member \"" + name + "\" skipped";
  const std::string loose = Loosened(name);
  for (const std::string_view known : knownNames) {
    if (Loosened(known) == loose) return warning + "; did you mean \"" + std::string(known) + "\"?";
  }
  return warning;
}

std::vector<std::string> WelcomeLineWarnings(std::string_view member, int lineNumber,
                                             const Bytes& line, int maxLength) {
  std::vector<std::string> warnings;
  const std::string name = "\"" + std::string(member) + "\"";
  if (LooksLikeUtf8Text(line)) {
    warnings.push_back(name + " holds UTF-8 text (\"" + line +
                       "\"), which the display shows as other characters: a welcome line "
                       "holds one byte per character in the display's code page. Type it in "
                       "the window and save the file, or write it with 'lumora-cli settings "
                       "save FILE --welcome1 TEXT --welcome2 TEXT --welcome-codepage NAME'");
  }
  const auto limit = static_cast<size_t>(maxLength);
  if (line.size() > limit && !IsAllBlanks(line.substr(limit))) {
    warnings.push_back(name + " (line " + std::to_string(lineNumber) + ") is " +
                       std::to_string(line.size()) + " characters long; the display takes " +
                       std::to_string(maxLength) + ": cut to its first " +
                       std::to_string(maxLength) + " characters");
  }
  return warnings;
}

}  // namespace lumora
