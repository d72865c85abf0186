/*
 * Runs one command on several ports at once, one thread for each, and reports how each ended.
 * RunOnEachPort creates the outputs before it starts a thread; each thread then fills its own
 * context through CopyChoices, runs the command and stores its result in its own PortRun, so the
 * results need no lock. They are read only after the join. A single trace sink serves all the
 * threads and finds the right port through a thread-local pointer.
 */
#include "cli/multi_port_run.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <thread>

#include "cli/cli_context.h"
#include "cli/column_table.h"
#include "cli/port_lines.h"
#include "cli/terminal_messages.h"
#include "common/trace.h"

namespace lumora {
namespace {

// The code starts as a failure, so a port counts as ok only after its command has returned
// kExitOk.
struct PortRun {
  std::unique_ptr<PortRunOutput> output;
  int code = kExitFailure;
  double seconds = 0;
};

// The messages of the port whose run is on this thread: where its trace goes.
thread_local TerminalMessageBoxes* tPortMessages = nullptr;

void PrintSummary(std::ostream& out, const std::vector<std::string>& ports,
                  const std::vector<PortRun>& runs) {
  std::vector<TableRow> rows;
  for (size_t i = 0; i < ports.size(); ++i) {
    rows.push_back(
        {ports[i], runs[i].code == kExitOk ? "ok" : "failed", SecondsText(runs[i].seconds)});
  }
  PrintColumns(out, {"port", "result", "time"}, rows);
}

}  // namespace

// The caller still has to set own.messages and own.progressInPlace, as RunOnEachPort does after
// this call.
void CopyChoices(const CliContext& ctx, const std::string& port, CliContext& own) {
  own.ports = {port};
  own.serial.SelectedPort = port;
  own.serial.SelectedBaud = ctx.serial.SelectedBaud;
  own.serial.LanguageId = ctx.serial.LanguageId;
  own.tool = ctx.tool;
  own.configPath = ctx.configPath;
  own.trace = ctx.trace;
  own.assumeYes = ctx.assumeYes;
  own.command = ctx.command;
  own.needsPort = ctx.needsPort;
  own.autoBaud = ctx.autoBaud;
  own.baudText = ctx.baudText;
  own.linesNamePort = true;
}

// messages_ gets the two streams and these get the buffers, so the members must stay declared in
// this order.
PortRunOutput::PortRunOutput(PortLines& lines, size_t index, const TerminalMessageBoxes& parent,
                             const std::string& port)
    : outBuf_(lines, index, false),
      errBuf_(lines, index, true),
      out_(std::make_unique<std::ostream>(&outBuf_)),
      err_(std::make_unique<std::ostream>(&errBuf_)),
      messages_(parent.ForPort(*out_, *err_, port)) {}

void PortRunOutput::End() {
  outBuf_.End();
  errBuf_.End();
}

// Without trace neither the constructor nor the destructor touches the sink. Text traced on a
// thread that has named no messages is dropped.
PortRunTrace::PortRunTrace(bool trace) : trace_(trace) {
  if (!trace_) return;
  SetTraceSink([](const std::string& text) {
    if (tPortMessages != nullptr) tPortMessages->Trace(text);
  });
}

PortRunTrace::~PortRunTrace() {
  if (trace_) SetTraceSink({});
}

void PortRunTrace::TraceTo(TerminalMessageBoxes* messages) { tPortMessages = messages; }

int RunOnEachPort(const CliContext& ctx, bool terminal, int columns,
                  const std::function<int(CliContext&)>& run) {
  // Declared before runs, so that it is destroyed after the outputs that refer to it.
  PortLines lines(ctx.messages->out(), ctx.messages->err(), terminal, columns, ctx.ports);
  std::vector<PortRun> runs(ctx.ports.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    runs[i].output = std::make_unique<PortRunOutput>(lines, i, *ctx.messages, ctx.ports[i]);
  }
  const PortRunTrace trace(ctx.trace);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < runs.size(); ++i) {
    // r stays valid because runs is not resized once the threads start, and the join below keeps
    // ctx and run alive long enough.
    threads.emplace_back([&ctx, &run, &r = runs[i], port = ctx.ports[i], terminal] {
      const auto started = std::chrono::steady_clock::now();
      CliContext own;
      CopyChoices(ctx, port, own);
      own.messages = &r.output->messages();
      own.progressInPlace = terminal;
      PortRunTrace::TraceTo(&r.output->messages());
      r.code = run(own);
      r.output->End();
      PortRunTrace::TraceTo(nullptr);
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
  }
  for (std::thread& thread : threads) thread.join();
  lines.Close();
  PrintSummary(ctx.messages->info(), ctx.ports, runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    ctx.messages->Emit(
        "port_end",
        {{"port", ctx.ports[i]}, {"exit_code", runs[i].code}, {"seconds", runs[i].seconds}});
  }
  // Codes other than kExitOk are not passed on: any one of them makes the whole run return
  // kExitFailure, and the port_end events carry the port's own code.
  const bool allOk =
      std::all_of(runs.begin(), runs.end(), [](const PortRun& r) { return r.code == kExitOk; });
  return allOk ? kExitOk : kExitFailure;
}

}  // namespace lumora
