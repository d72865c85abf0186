#pragma once
// One command on several displays at once (--port given more than once).
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "cli/port_lines.h"
#include "cli/terminal_messages.h"

namespace lumora {

struct CliContext;

// Runs the chosen command on every port of ctx.ports in parallel, one thread
// per port, each with its own copy of the context (its own connection, engine
// and host); run is called on each copy. Their output comes through
// PortLines, then a summary table (port, result, time). Returns 0 only when
// every run returned 0, else 1.
int RunOnEachPort(const CliContext& ctx, bool terminal, int columns,
                  const std::function<int(CliContext&)>& run);

// The pieces of a run on one port among others, for a command that starts
// such runs itself.

// The choices of ctx for a run on port alone; the connection handles stay
// with each run.
void CopyChoices(const CliContext& ctx, const std::string& port, CliContext& own);

// The stdout, stderr and message boxes of the run of port index of lines,
// with the output choices of parent (--json, --quiet, --log) and every event
// naming port. Several runs cannot share the keyboard: a question is answered
// by --yes or "No".
class PortRunOutput {
 public:
  PortRunOutput(PortLines& lines, size_t index, const TerminalMessageBoxes& parent,
                const std::string& port);
  std::ostream& out() { return *out_; }
  std::ostream& err() { return *err_; }
  TerminalMessageBoxes& messages() { return *messages_; }
  // Passes on what the run left on an unfinished line.
  void End();

 private:
  PortLineBuf outBuf_;
  PortLineBuf errBuf_;
  std::unique_ptr<std::ostream> out_;
  std::unique_ptr<std::ostream> err_;
  std::unique_ptr<TerminalMessageBoxes> messages_;
};

// While it lives with trace set, the frames traced on a thread go to the
// messages (stderr and log) that thread named with TraceTo.
class PortRunTrace {
 public:
  explicit PortRunTrace(bool trace);
  ~PortRunTrace();
  PortRunTrace(const PortRunTrace&) = delete;
  PortRunTrace& operator=(const PortRunTrace&) = delete;
  // The messages of the run on the calling thread; nullptr when it ends.
  static void TraceTo(TerminalMessageBoxes* messages);

 private:
  bool trace_;
};

}  // namespace lumora
