/*
 * Sends each message to the terminal, to the log and, with --json, to the event stream. Message
 * boxes and notes go through Record for the log and the event, then through WriteLines for the
 * prefixed terminal text; a question typed at the keyboard is recorded after its answer.
 * ChooseStreams turns the output choices into the three streams that the rest of the class writes
 * to, so it has to run again whenever those choices change.
 */
#include "cli/terminal_messages.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string_view>

#include "cli/log_file.h"

namespace lumora {
namespace {

// Calls fn with each line of text: a line break of any system's kind ends a
// line, and empty lines are left out.
template <typename Fn>
void ForEachLine(const std::string& text, Fn fn) {
  for (size_t at = 0; at <= text.size();) {
    // With no further break, end becomes the text's size and the next at passes it, which ends the
    // loop. In "a\r\nb" the \r ends "a", the \n gives an empty piece that is skipped, and "b"
    // follows.
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (end > at) fn(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
}

// A text of several lines (the run's report "Download: \r\n\r\nTime Out!")
// goes out a line each, every line with the prefix, so that no bare prefix
// and no carriage return reaches the terminal. A text without any character
// still shows as one line: the message came.
void WriteLines(std::ostream& stream, const std::string& text) {
  bool wrote = false;
  ForEachLine(text, [&](std::string_view line) {
    stream << kMessagePrefix << line << '\n';
    wrote = true;
  });
  if (!wrote) stream << kMessagePrefix << '\n';
  stream << std::flush;
}

// The event's text: the lines as shown, without the prefix.
std::string JoinedLines(const std::string& text) {
  std::string joined;
  ForEachLine(text, [&](std::string_view line) {
    // joined is empty only before the first line, as ForEachLine passes no empty ones, so the
    // break goes between lines and not in front.
    if (!joined.empty()) joined += '\n';
    joined += line;
  });
  return joined;
}

// These words go into both the log and the events' "level" member, so changing one changes what
// readers of either see.
const char* LevelName(MessageLevel level) {
  switch (level) {
    case MessageLevel::kWarning:
      return "warning";
    case MessageLevel::kError:
      return "error";
    case MessageLevel::kQuestion:
      return "question";
    case MessageLevel::kInfo:
      break;
  }
  return "info";
}

constexpr std::string_view kWarningStart = "warning: ";

}  // namespace

TerminalMessageBoxes::TerminalMessageBoxes(std::ostream& out, std::ostream& err, std::istream& in,
                                           bool interactive, bool assumeYes, OutputChoices output)
    : rawOut_(out),
      rawErr_(err),
      in_(in),
      interactive_(interactive),
      assumeYes_(assumeYes),
      output_(output),
      nowhere_(std::make_unique<std::ostream>(nullptr)) {
  // Comes after the members are set, since it may point the streams at nowhere_, a stream without
  // a buffer that drops what is written to it.
  ChooseStreams();
}

std::unique_ptr<TerminalMessageBoxes> TerminalMessageBoxes::ForPort(std::ostream& out,
                                                                    std::ostream& err,
                                                                    const std::string& port) const {
  // in_ is still shared with the other runs, but with interactive false AskQuestion answers before
  // it would read from it. The copied choices point to the same log and event sink.
  auto own = std::make_unique<TerminalMessageBoxes>(out, err, in_, false, assumeYes_, output_);
  own->SetPort(port);
  return own;
}

void TerminalMessageBoxes::SetOutput(const OutputChoices& output) {
  output_ = output;
  ChooseStreams();
}

void TerminalMessageBoxes::ChooseStreams() {
  // Plain: results and info on stdout, messages on stderr. --quiet: results on stdout, the rest
  // nowhere. --json: all three on stderr, keeping stdout for events. Both: all three nowhere.
  std::ostream* forPeople = output_.quiet ? nowhere_.get() : &rawErr_;
  err_ = forPeople;
  if (json()) {
    results_ = info_ = forPeople;
  } else {
    results_ = &rawOut_;
    info_ = output_.quiet ? nowhere_.get() : &rawOut_;
  }
}

void TerminalMessageBoxes::Record(MessageLevel level, const std::string& text, const char* answer,
                                  const char* answeredBy) {
  // The log does not depend on --json. A question is logged with its answer, as in "Send? [y/N]
  // yes (--yes)"; answeredBy is read whenever answer is given, so the two must be passed together.
  if (output_.log != nullptr) {
    std::string logged = text;
    if (answer != nullptr) logged += std::string(" [y/N] ") + answer + " (" + answeredBy + ")";
    output_.log->Write(LevelName(level), port_, logged);
  }
  if (!json()) return;
  EventMembers members = {{"level", LevelName(level)}, {"text", JoinedLines(text)}};
  if (answer != nullptr) {
    members["answer"] = answer;
    members["answered_by"] = answeredBy;
  }
  Emit("message", members);
}

void TerminalMessageBoxes::Emit(const std::string& event, const EventMembers& members) {
  if (output_.events == nullptr) return;
  if (port_.empty()) {
    output_.events->Write(event, members);
    return;
  }
  // The port goes in first, so a member of the same name in members would replace it.
  EventMembers named = {{"port", port_}};
  for (const auto& [key, value] : members.items()) named[key] = value;
  output_.events->Write(event, named);
}

void TerminalMessageBoxes::LogResult(const std::string& text) {
  if (output_.log != nullptr) output_.log->Write("result", port_, text);
}

int TerminalMessageBoxes::ShowMessageBox(const std::string& text, int flags) {
  switch (flags) {
    case MB_ICONQUESTION_YESNO:
    case MB_ICONQUESTION_YESNO_DEFAULT_NO:  // the prompt's default is No either way
      return AskQuestion(text);
    case MB_ICONINFORMATION_OK:
      Record(MessageLevel::kInfo, text);
      WriteLines(info(), text);
      return ID_OK;
    case MB_ICONWARNING_OK:
      Note(text, MessageLevel::kWarning);
      return ID_OK;
    // Flags that match no case above also land here, so an unexpected kind of box is shown as an
    // error and not lost.
    default:  // errors
      Note(text, MessageLevel::kError);
      return ID_OK;
  }
}

void TerminalMessageBoxes::Note(const std::string& line) {
  // substr cuts at the end of a shorter line, so a line of any length can be compared. The
  // "warning: " itself stays in the text that is shown and recorded.
  const bool warning = std::string_view(line).substr(0, kWarningStart.size()) == kWarningStart;
  Note(line, warning ? MessageLevel::kWarning : MessageLevel::kInfo);
}

void TerminalMessageBoxes::Note(const std::string& line, MessageLevel level) {
  Record(level, line);
  WriteLines(err(), line);
}

void TerminalMessageBoxes::Info(const std::string& line) {
  Record(MessageLevel::kInfo, line);
  WriteLines(info(), line);
}

void TerminalMessageBoxes::Trace(const std::string& text) {
  // Skips Record, so a frame makes no "message" event, and it is shown without the prefix.
  if (output_.log != nullptr) output_.log->Write("trace", port_, text);
  err() << text << '\n' << std::flush;
}

int TerminalMessageBoxes::AskQuestion(const std::string& text) {
  // Checked first, so --yes also answers when there is no terminal or the question is hidden by
  // --quiet.
  if (assumeYes_) {
    Record(MessageLevel::kQuestion, text, "yes", "--yes");
    WriteLines(err(), text + " [y/N] yes (--yes)");
    return ID_YES;
  }
  // Nobody sees a question --quiet keeps off the terminal.
  if (!interactive_ || quiet()) {
    Record(MessageLevel::kQuestion, text, "no", "default");
    WriteLines(err(), text + " [y/N] no (not a terminal; --yes answers yes)");
    return ID_NO;
  }
  err() << kMessagePrefix << text << " [y/N] " << std::flush;
  std::string answer;
  // At the end of the input getline fails and the answer is No. So is an empty line or any
  // spelling not listed here, such as "yES" or "y" with a space before it.
  const bool read = static_cast<bool>(std::getline(in_, answer));
  const bool yes = read && (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" ||
                            answer == "YES");
  Record(MessageLevel::kQuestion, text, yes ? "yes" : "no", "terminal");
  return yes ? ID_YES : ID_NO;
}

}  // namespace lumora
