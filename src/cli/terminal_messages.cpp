#include "cli/terminal_messages.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string_view>

namespace lumora {
namespace {

// A text of several lines (the run's report "Download: \r\n\r\nTime Out!")
// goes out a line each, every line with the prefix; a line break of any
// system's kind ends a line, and empty lines are left out, so that no bare
// prefix and no carriage return reaches the terminal. A text without any
// character still shows as one line: the message came.
void WriteLines(std::ostream& stream, const std::string& text) {
  bool wrote = false;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (end > at) {
      stream << kMessagePrefix << std::string_view(text).substr(at, end - at) << '\n';
      wrote = true;
    }
    at = end + 1;
  }
  if (!wrote) stream << kMessagePrefix << '\n';
  stream << std::flush;
}

}  // namespace

TerminalMessageBoxes::TerminalMessageBoxes(std::ostream& out, std::ostream& err, std::istream& in,
                                           bool interactive, bool assumeYes)
    : out_(out), err_(err), in_(in), interactive_(interactive), assumeYes_(assumeYes) {}

int TerminalMessageBoxes::ShowMessageBox(const std::string& text, int flags) {
  switch (flags) {
    case MB_ICONQUESTION_YESNO:
    case MB_ICONQUESTION_YESNO_DEFAULT_NO:  // the prompt's default is No either way
      return AskQuestion(text);
    case MB_ICONINFORMATION_OK:
      WriteLines(out_, text);
      return ID_OK;
    default:  // errors and warnings
      Note(text);
      return ID_OK;
  }
}

void TerminalMessageBoxes::Note(const std::string& line) { WriteLines(err_, line); }

int TerminalMessageBoxes::AskQuestion(const std::string& text) {
  if (assumeYes_) {
    Note(text + " [y/N] yes (--yes)");
    return ID_YES;
  }
  if (!interactive_) {
    Note(text + " [y/N] no (not a terminal; --yes answers yes)");
    return ID_NO;
  }
  err_ << kMessagePrefix << text << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) return ID_NO;
  const bool yes =
      answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
  return yes ? ID_YES : ID_NO;
}

}  // namespace lumora
