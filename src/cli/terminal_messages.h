#pragma once
// Message boxes on a terminal: information on stdout, errors and warnings on
// stderr, and questions answered from --yes, from the keyboard when stdin is a
// terminal, or "No" otherwise. Every message, and every note of the command
// line's own, starts with "lumora-cli: ", so that it stands out in a script's
// log; the text after it is shown as it stands, a text of several lines as
// its lines, each with the prefix.
#include <iosfwd>
#include <string>

#include "common/message_box.h"

namespace lumora {

inline constexpr const char* kMessagePrefix = "lumora-cli: ";

class TerminalMessageBoxes : public MessageBoxes {
 public:
  // interactive: stdin is a terminal a person can answer on.
  TerminalMessageBoxes(std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
                       bool assumeYes);
  int ShowMessageBox(const std::string& text, int flags) override;

  // One line on stderr: "lumora-cli: " + line (a line each if it holds line
  // breaks).
  void Note(const std::string& line);

  void SetAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

 private:
  int AskQuestion(const std::string& text);

  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  bool interactive_;
  bool assumeYes_;
};

}  // namespace lumora
