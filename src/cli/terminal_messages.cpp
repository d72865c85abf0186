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
      out_ << text << '\n' << std::flush;
      return ID_OK;
    default:  // errors and warnings
      err_ << text << '\n' << std::flush;
      return ID_OK;
  }
}

int TerminalMessageBoxes::AskQuestion(const std::string& text) {
  if (assumeYes_) {
    err_ << text << " [y/N] yes (--yes)\n" << std::flush;
    return ID_YES;
  }
  if (!interactive_) {
    err_ << text << " [y/N] no (not a terminal; --yes answers yes)\n" << std::flush;
    return ID_NO;
  }
  err_ << text << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) return ID_NO;
  const bool yes =
      answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
  return yes ? ID_YES : ID_NO;
}

}  // namespace lumora
