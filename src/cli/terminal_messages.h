#pragma once
// Message boxes on a terminal: information on stdout, errors and warnings on
// stderr, and questions answered from --yes, from the keyboard when stdin is a
// terminal, or "No" otherwise. Every message, and every note of the command
// line's own, starts with "lumora-cli: ", so that it stands out in a script's
// log; the text after it is shown as it stands, a text of several lines as
// its lines, each with the prefix.
//
// With --json stdout carries the events alone: every message is also a
// "message" event, and what went to stdout for people goes to stderr.
// With --quiet nothing goes to stderr, and nothing but a command's results
// to stdout. With --log every message is also a line of the log.
#include <iosfwd>
#include <memory>
#include <string>

#include "cli/event_sink.h"
#include "common/message_box.h"

namespace lumora {

class LogFile;

inline constexpr const char* kMessagePrefix = "lumora-cli: ";

enum class MessageLevel { kInfo, kWarning, kError, kQuestion };

// How the program's output is to go (--json, --quiet, --log).
struct OutputChoices {
  EventSink* events = nullptr;  // --json: the events' stream
  bool quiet = false;           // --quiet
  LogFile* log = nullptr;       // --log
};

class TerminalMessageBoxes : public MessageBoxes {
 public:
  // interactive: stdin is a terminal a person can answer on.
  TerminalMessageBoxes(std::ostream& out, std::ostream& err, std::istream& in, bool interactive,
                       bool assumeYes, OutputChoices output = {});
  // The messages of one port's run among several at once, on that run's own
  // streams: the same choices, every event naming port, no keyboard (several
  // runs cannot share it: a question is answered by --yes or "No").
  std::unique_ptr<TerminalMessageBoxes> ForPort(std::ostream& out, std::ostream& err,
                                                const std::string& port) const;

  int ShowMessageBox(const std::string& text, int flags) override;

  // One line on stderr: "lumora-cli: " + line (a line each if it holds line
  // breaks). Without a level, a line that starts with "warning: " is a
  // warning and any other one information.
  void Note(const std::string& line);
  void Note(const std::string& line, MessageLevel level);
  // A line of the command line's own for people on stdout ("wrote 1024
  // bytes ..."), with the prefix; on stderr with --json, nowhere with --quiet.
  void Info(const std::string& line);
  // A frame of --trace: on stderr and in the log.
  void Trace(const std::string& text);
  // With --json: the event, naming this run's port when it has one.
  void Emit(const std::string& event, const EventMembers& members);
  // Writes a result's text to the log.
  void LogResult(const std::string& text);

  void SetAssumeYes(bool assumeYes) { assumeYes_ = assumeYes; }
  void SetOutput(const OutputChoices& output);
  // The port that events and log lines name ("" when the command has none).
  void SetPort(const std::string& port) { port_ = port; }
  const std::string& port() const { return port_; }
  bool json() const { return output_.events != nullptr; }
  bool quiet() const { return output_.quiet; }

  // The command's results (a version, the port listing): stdout, or with
  // --json stderr (the events carry them), or nowhere with --json --quiet.
  std::ostream& out() { return *results_; }
  // Lines for people that stdout carries otherwise (progress, totals).
  std::ostream& info() { return *info_; }
  // Messages: stderr, or nowhere with --quiet.
  std::ostream& err() { return *err_; }

 private:
  int AskQuestion(const std::string& text);
  // The message to the log and, with --json, as an event.
  void Record(MessageLevel level, const std::string& text, const char* answer = nullptr,
              const char* answeredBy = nullptr);
  void ChooseStreams();

  std::ostream& rawOut_;
  std::ostream& rawErr_;
  std::istream& in_;
  bool interactive_;
  bool assumeYes_;
  OutputChoices output_;
  std::string port_;
  std::unique_ptr<std::ostream> nowhere_;
  std::ostream* results_ = nullptr;
  std::ostream* info_ = nullptr;
  std::ostream* err_ = nullptr;
};

}  // namespace lumora
