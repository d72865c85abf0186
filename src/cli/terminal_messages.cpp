/*
 * Shows message boxes as prefixed lines of text and returns the button that a user would have
 * pressed. Information goes to out_, while errors, warnings and questions go to err_, which keeps
 * them out of redirected output.
 */
#include "cli/terminal_messages.h"

#include <istream>
#include <ostream>

namespace lumora {

TerminalMessageBoxes::TerminalMessageBoxes(std::ostream& out, std::ostream& err, std::istream& in,
                                           bool interactive, bool assumeYes)
    : out_(out), err_(err), in_(in), interactive_(interactive), assumeYes_(assumeYes) {}

int TerminalMessageBoxes::ShowMessageBox(const std::string& text, int flags) {
  switch (flags) {
    case MB_ICONQUESTION_YESNO:
      return AskQuestion(text);
    case MB_ICONINFORMATION_OK:
      out_ << kMessagePrefix << text << '\n' << std::flush;
      return ID_OK;
    default:  // errors and warnings
      Note(text);
      return ID_OK;
  }
}

void TerminalMessageBoxes::Note(const std::string& line) {
  err_ << kMessagePrefix << line << '\n' << std::flush;
}

int TerminalMessageBoxes::AskQuestion(const std::string& text) {
  // This comes before the terminal check, so --yes also works in a script; the question is still
  // logged with its answer, and in_ is not read.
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
  // End of input counts as No, and so does an answer not listed below, such as an empty line.
  if (!std::getline(in_, answer)) return ID_NO;
  const bool yes =
      answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
  return yes ? ID_YES : ID_NO;
}

}  // namespace lumora
