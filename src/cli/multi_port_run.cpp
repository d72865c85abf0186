/*
 * Runs one command on several ports, a thread for each, and sums up the results. Each run gets its
 * own context and streams; the stream buffers pass whole lines to one shared PortLines, which
 * keeps the ports' output apart. The streams are set up before the first thread starts, and the
 * results are read only after the last one is joined, so the runs need no lock of their own here.
 */
#include "cli/multi_port_run.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/cli_context.h"
#include "cli/port_lines.h"
#include "cli/terminal_messages.h"
#include "common/trace.h"

namespace lumora {
namespace {

// The order of the members matters: they are destroyed in reverse, so the messages go before the
// streams they write to, and the streams before their buffers.
struct PortRun {
  std::unique_ptr<PortLineBuf> outBuf;
  std::unique_ptr<PortLineBuf> errBuf;
  std::unique_ptr<std::ostream> out;
  std::unique_ptr<std::ostream> err;
  std::unique_ptr<TerminalMessageBoxes> messages;
  // Counts as failed until the run has returned its own code.
  int code = kExitFailure;
  double seconds = 0;
};

// The stderr of the port whose run is on this thread: where its trace goes.
thread_local std::ostream* tPortErr = nullptr;

// The choices of ctx for a run on port alone; the connection handles stay
// with each run.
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
  // Tells ExplainOpenFailure to leave the port's name out, since PortLines already puts it before
  // each line.
  own.linesNamePort = true;
}

std::string Seconds(double seconds) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << seconds << " s";
  return text.str();
}

void PrintSummary(std::ostream& out, const std::vector<std::string>& ports,
                  const std::vector<PortRun>& runs) {
  size_t width = std::string("port").size();
  for (const std::string& port : ports) width = std::max(width, port.size());
  out << std::left << std::setw(static_cast<int>(width)) << "port"
      << "  result  time\n";
  for (size_t i = 0; i < ports.size(); ++i) {
    // Six columns fit "failed", the longer result, so the times line up.
    out << std::left << std::setw(static_cast<int>(width)) << ports[i] << "  " << std::setw(6)
        << (runs[i].code == kExitOk ? "ok" : "failed") << "  " << Seconds(runs[i].seconds) << '\n';
  }
  out << std::flush;
}

}  // namespace

int RunOnEachPort(const CliContext& ctx, bool terminal, int columns,
                  const std::function<int(CliContext&)>& run) {
  PortLines lines(ctx.messages->out(), ctx.messages->err(), terminal, columns, ctx.ports);
  // Sized once and never grown, because the threads hold references to its elements.
  std::vector<PortRun> runs(ctx.ports.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    PortRun& r = runs[i];
    r.outBuf = std::make_unique<PortLineBuf>(lines, i, false);
    r.errBuf = std::make_unique<PortLineBuf>(lines, i, true);
    r.out = std::make_unique<std::ostream>(r.outBuf.get());
    r.err = std::make_unique<std::ostream>(r.errBuf.get());
    // Several runs cannot share the keyboard: a question is answered by
    // --yes or "No".
    r.messages =
        std::make_unique<TerminalMessageBoxes>(*r.out, *r.err, std::cin, false, ctx.assumeYes);
  }
  if (ctx.trace) {
    // The sink is shared by all threads, so it finds the right port through the thread's own
    // pointer; text traced on a thread without a port is dropped.
    SetTraceSink([](const std::string& text) {
      if (tPortErr != nullptr) *tPortErr << text << '\n' << std::flush;
    });
  }
  std::vector<std::thread> threads;
  for (size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&ctx, &run, &r = runs[i], port = ctx.ports[i], terminal] {
      const auto started = std::chrono::steady_clock::now();
      CliContext own;
      CopyChoices(ctx, port, own);
      own.messages = r.messages.get();
      own.progressInPlace = terminal;
      tPortErr = r.err.get();
      r.code = run(own);
      // Finishes a last line that has no newline, which would otherwise never be printed as a
      // finished line.
      r.outBuf->End();
      r.errBuf->End();
      tPortErr = nullptr;
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
  }
  // Joining comes before the sink is removed and the lines are closed, as a running thread may
  // still use both.
  for (std::thread& thread : threads) thread.join();
  if (ctx.trace) SetTraceSink({});
  // Erases the lines in progress first, so that the summary does not land below leftovers of them.
  lines.Close();
  PrintSummary(ctx.messages->out(), ctx.ports, runs);
  const bool allOk =
      std::all_of(runs.begin(), runs.end(), [](const PortRun& r) { return r.code == kExitOk; });
  return allOk ? kExitOk : kExitFailure;
}

}  // namespace lumora
