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

// UTF-8 of characters outside ASCII: the display would show each of its bytes
// as a character of its own code page.
bool IsUtf8BeyondAscii(const Bytes& bytes) {
  const bool beyondAscii =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  return beyondAscii && Utf8ToText(bytes).find(u'\uFFFD') == Text::npos;
}

}  // namespace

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

std::vector<std::string> WelcomeLineWarnings(std::string_view member, const Bytes& line,
                                             int maxLength) {
  std::vector<std::string> warnings;
  const std::string name = "\"" + std::string(member) + "\"";
  if (IsUtf8BeyondAscii(line)) {
    warnings.push_back(name + " holds UTF-8 text (\"" + line +
                       "\"), which the display shows as other characters: a welcome line "
                       "holds one byte per character in the display's code page. Type it in "
                       "the window and save the file, or write it with 'lumora-cli settings "
                       "save FILE --welcome1 TEXT --welcome2 TEXT --welcome-codepage NAME'");
  }
  if (static_cast<int>(line.size()) > maxLength) {
    warnings.push_back(name + " is " + std::to_string(line.size()) +
                       " characters long; the display takes " + std::to_string(maxLength) +
                       ": shorten it to " + std::to_string(maxLength) + " characters");
  }
  return warnings;
}

}  // namespace lumora
