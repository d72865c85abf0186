/*
 * Applies one profile to displays as their ports appear, until a signal ends the watch. The thread
 * in Run looks at the port listing, starts one thread per arriving display and joins it once its
 * unit has ended. Each unit thread builds its own context, runs the apply, appends to the ledger
 * and leaves its record in a list guarded by a mutex, while atomic flags carry "unplugged" one way
 * and "ended" the other. After the signal the remaining threads are joined first, then the table
 * is printed and the exit code chosen from the records.
 */
#include "cli/apply_watch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/apply_unit.h"
#include "cli/cli_context.h"
#include "cli/column_table.h"
#include "cli/interrupt_watch.h"
#include "cli/json_events.h"
#include "cli/multi_port_run.h"
#include "cli/port_lines.h"
#include "cli/terminal_messages.h"
#include "cli/terminal_size.h"
#include "common/local_time.h"
#include "rollout/ledger.h"
#include "serial/port_arrivals.h"
#include "serial/port_description.h"
#include "serial/serial_link.h"

namespace lumora {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the watch waits before it lists the ports again after the
// listing could not be read.
constexpr int kListRetryMs = 1000;

bool StopSignalled() { return InterruptWatch::Requested() != 0; }

// One display being applied, on a thread of its own.
struct WatchedUnit {
  std::string port;
  size_t line = 0;  // its index in PortLines
  std::unique_ptr<PortRunOutput> output;
  std::thread thread;
  // The port went from the listing while the apply ran.
  std::atomic<bool> unplugged{false};
  // Set once the unit's record is stored, so the watch can join the thread without a long wait.
  std::atomic<bool> ended{false};
};

// The table's steps cell: "5 ok", "2 ok, settings failed", "none".
std::string StepsCell(const UnitRecord& record) {
  // Also guards back() below: a unit whose apply threw has a record without steps.
  if (record.steps.empty()) return "none";
  const auto ok = std::count_if(record.steps.begin(), record.steps.end(),
                                [](const StepRecord& s) { return s.ok; });
  std::string text = std::to_string(ok) + " ok";
  if (!record.ok) text += ", " + record.steps.back().name + " failed";
  return text;
}

// Put in front of a record's error by MarkUnplugged, and looked for there by ApplyUnit.
constexpr const char* kUnpluggedText = "the display was unplugged during the apply";

// The record of a unit whose apply failed outside its steps.
UnitRecord UnitFailed(const std::string& port, const std::string& error,
                      SteadyClock::time_point started) {
  UnitRecord record;
  record.port = port;
  record.error = error;
  record.seconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
  record.time = IsoLocalTime(std::chrono::system_clock::now());
  return record;
}

class ApplyWatch {
 public:
  ApplyWatch(CliContext& ctx, const Profile& profile, UnitLedger& ledger)
      : ctx_(ctx),
        profile_(profile),
        ledger_(ledger),
        lines_(ctx.messages->out(), ctx.messages->err(), ctx.progressInPlace, TerminalColumns(),
               {}),
        arrivals_({}, [this](const std::string& port) { return IsWatched(port); }) {}

  int Run();

 private:
  bool IsWatched(const std::string& port) const;
  void Handle(const PortChanges& changes);
  void Start(const std::string& port);
  void ApplyUnit(WatchedUnit& unit);
  static bool Unplugged(const WatchedUnit& unit);
  // Marks a failed unit whose display went away as unplugged.
  static void MarkUnplugged(const WatchedUnit& unit, UnitRecord& record);
  void EndUnitsThatEnded();
  void ShowReadyWhenIdle();
  void Note(const std::string& text);
  void PrintTable();
  int ExitCode(int signal, bool stoppedUnderWay);

  CliContext& ctx_;
  const Profile& profile_;
  UnitLedger& ledger_;
  PortLines lines_;
  PortArrivals arrivals_;
  const PortRunTrace trace_{ctx_.trace};
  // Held by pointer because each thread keeps a reference to its unit, which must stay at one
  // address until the thread is joined. Touched by the thread in Run alone, as are waiting_ and
  // readyShown_.
  std::list<std::unique_ptr<WatchedUnit>> underWay_;
  // Ports plugged in again while their last unit still runs: each starts
  // when that unit has ended.
  std::set<std::string> waiting_;
  std::atomic<bool> unitEnded_{false};
  bool readyShown_ = false;
  std::mutex doneMutex_;
  std::vector<UnitRecord> done_;  // in the order they ended
  bool recordLost_ = false;       // a record the ledger could not keep
};

// Ports given on the command line are the whole choice; without them a port counts unless its
// description says it is a UART.
bool ApplyWatch::IsWatched(const std::string& port) const {
  if (!ctx_.ports.empty()) {
    return std::find(ctx_.ports.begin(), ctx_.ports.end(), port) != ctx_.ports.end();
  }
  return !DescribePort(port).uart;
}

void ApplyWatch::Note(const std::string& text) {
  lines_.Close();
  ctx_.messages->Note(text);
}

int ApplyWatch::Run() {
  const InterruptWatch interrupts;
  Note(ctx_.ports.empty() ? "waiting for displays to be plugged in (Ctrl-C ends the watch)"
                          : "waiting for displays on the ports given (Ctrl-C ends the watch)");
  bool listFailed = false;
  bool firstLook = true;
  while (!StopSignalled()) {
    PortChanges changes;
    std::string err;
    PortArrivals::Wait wait = PortArrivals::Wait::kChanged;
    if (firstLook) {
      // The ports there at the start, and "Ready" at once when there are none.
      if (!arrivals_.Look(changes, err)) wait = PortArrivals::Wait::kListFailed;
      firstLook = false;
    } else {
      // A unit's end also breaks the wait, so its thread is joined and a port waiting for it
      // starts without a change in the listing.
      wait = arrivals_.WaitForChange(
          changes, [this] { return StopSignalled() || unitEnded_.load(); }, err);
    }
    // Checked before the changes are handled, so that no display is started after the signal.
    if (StopSignalled()) break;
    EndUnitsThatEnded();
    if (wait == PortArrivals::Wait::kListFailed) {
      // Said once for a run of failed listings; the next listing that works resets the flag.
      if (!listFailed) Note("cannot list the serial ports: " + err + " (trying again)");
      listFailed = true;
      PauseUnlessStopped(kListRetryMs, StopSignalled);
      continue;
    }
    listFailed = false;
    Handle(changes);
    ShowReadyWhenIdle();
  }
  const int signal = InterruptWatch::Requested();
  // Taken before the joins, after which each unit would count as ended. A unit that had ended but
  // was not yet joined does not count as stopped.
  const bool stoppedUnderWay = std::any_of(underWay_.begin(), underWay_.end(),
                                           [](const auto& unit) { return !unit->ended; });
  // Each unit under way sees the signal in its own waits and stops as a
  // stopped transfer does, bringing its display back.
  for (const auto& unit : underWay_) unit->thread.join();
  underWay_.clear();
  lines_.Close();
  PrintTable();
  return ExitCode(signal, stoppedUnderWay);
}

void ApplyWatch::Handle(const PortChanges& changes) {
  // Departures go first: for a port in both lists, the running unit is marked unplugged and the
  // port then queued. The other way round, the erase would drop the port just queued.
  for (const std::string& port : changes.gone) {
    waiting_.erase(port);
    for (const auto& unit : underWay_) {
      if (unit->port == port) unit->unplugged = true;
    }
  }
  for (const std::string& port : changes.appeared) {
    const bool busy = std::any_of(underWay_.begin(), underWay_.end(),
                                  [&](const auto& unit) { return unit->port == port; });
    if (busy) {
      waiting_.insert(port);
    } else {
      Start(port);
    }
  }
}

void ApplyWatch::Start(const std::string& port) {
  auto unit = std::make_unique<WatchedUnit>();
  unit->port = port;
  unit->line = lines_.AddPort(port);
  unit->output = std::make_unique<PortRunOutput>(lines_, unit->line, *ctx_.messages, port);
  WatchedUnit& started = *unit;
  underWay_.push_back(std::move(unit));
  readyShown_ = false;
  // Started last, when the unit is in the list and its port, line and output are set, as the
  // thread uses them at once.
  started.thread = std::thread([this, &started] { ApplyUnit(started); });
}

// Runs on the unit's own thread. Whatever the apply throws becomes a failed record here, since an
// exception leaving a thread function would end the program.
void ApplyWatch::ApplyUnit(WatchedUnit& unit) {
  const auto started = SteadyClock::now();
  // A context per unit, because the apply changes the one it is given: its glyphs, and its speed
  // when the settings block brings another.
  CliContext own;
  CopyChoices(ctx_, unit.port, own);
  own.messages = &unit.output->messages();
  own.progressInPlace = ctx_.progressInPlace;
  own.serial.StopRequested = StopSignalled;
  PortRunTrace::TraceTo(&unit.output->messages());
  UnitRecord record;
  std::string escaped;  // what the apply threw, when it did
  try {
    // The unit's line, event and ledger line all say it was unplugged.
    record =
        ApplyProfileToPort(own, profile_, [&](UnitRecord& ended) { MarkUnplugged(unit, ended); });
  } catch (const std::exception& e) {
    escaped = e.what();
  } catch (...) {
    escaped = "Unexpected error";
  }
  if (!escaped.empty()) {
    record = UnitFailed(unit.port, escaped, started);
    MarkUnplugged(unit, record);
    own.messages->out() << UnitLine(record, false) << '\n' << std::flush;
    EmitUnitEnd(own, record);
  }
  if (record.error.rfind(kUnpluggedText, 0) == 0) {
    own.messages->Note(std::string(kUnpluggedText) + "; the unit is recorded as failed");
  }
  bool kept = true;
  if (ledger_.Keeps()) {
    if (const OpResult appended = ledger_.Append(record); !appended) {
      // The watch goes on after a lost record, but its exit code will be a failure.
      kept = false;
      own.messages->Note("the unit's record could not be kept: " + appended.error,
                         MessageLevel::kError);
    }
  }
  unit.output->End();
  // The trace is let go before ended is set, as the watch may then destroy the output it points
  // to.
  PortRunTrace::TraceTo(nullptr);
  {
    const std::lock_guard<std::mutex> lock(doneMutex_);
    done_.push_back(std::move(record));
    recordLost_ = recordLost_ || !kept;
  }
  // The order matters: with unitEnded_ set first, the watch could clear it, find this unit still
  // running and wait again with nothing to wake it.
  unit.ended = true;
  unitEnded_ = true;
}

void ApplyWatch::MarkUnplugged(const WatchedUnit& unit, UnitRecord& record) {
  // A unit that succeeded stays ok even if its cable came out afterwards, and after a signal the
  // failure is put down to the stop, not to the cable.
  if (!record.ok && !StopSignalled() && Unplugged(unit)) {
    record.error = std::string(kUnpluggedText) + ": " + record.error;
  }
}

bool ApplyWatch::Unplugged(const WatchedUnit& unit) {
  if (unit.unplugged) return true;
  // The watch may not have looked since the cable came out: ask the
  // listing too.
  std::vector<std::string> listed;
  std::string ignored;
  // When the listing cannot be read the unit does not count as unplugged and keeps its own error.
  return ListCommPorts(listed, ignored) &&
         std::find(listed.begin(), listed.end(), unit.port) == listed.end();
}

void ApplyWatch::EndUnitsThatEnded() {
  // Cleared before the scan, so a unit that ends during it sets the flag again and is found on the
  // next round.
  unitEnded_ = false;
  for (auto it = underWay_.begin(); it != underWay_.end();) {
    WatchedUnit& unit = **it;
    if (!unit.ended) {
      ++it;
      continue;
    }
    unit.thread.join();
    // Copied because the erase destroys the unit, and the port is still needed to start a queued
    // one. Start appends to the list, which leaves the iterator valid.
    const std::string port = unit.port;
    it = underWay_.erase(it);
    if (waiting_.erase(port) != 0) Start(port);
  }
}

void ApplyWatch::ShowReadyWhenIdle() {
  // Shown once per idle stretch; Start clears the flag, so it appears again when the last running
  // unit has ended.
  if (!underWay_.empty() || readyShown_) return;
  lines_.Close();
  ctx_.messages->info() << kReadyText << '\n' << std::flush;
  EmitEvent(ctx_, "ready");
  readyShown_ = true;
}

void ApplyWatch::PrintTable() {
  const std::lock_guard<std::mutex> lock(doneMutex_);
  if (done_.empty()) {
    ctx_.messages->Note("no display was applied");
    return;
  }
  std::vector<TableRow> rows;
  for (const UnitRecord& record : done_) {
    rows.push_back({record.port, record.usbSerial.empty() ? "-" : record.usbSerial,
                    record.ok ? "ok" : "failed", SecondsText(record.seconds), StepsCell(record)});
  }
  PrintColumns(ctx_.messages->info(), {"port", "USB serial", "result", "time", "steps"}, rows);
}

// A signal that finds no unit running is the normal end of a watch: the code then follows the
// records, and with no records at all it is kExitOk.
int ApplyWatch::ExitCode(int signal, bool stoppedUnderWay) {
  if (stoppedUnderWay) {
    ctx_.messages->Note(std::string("stopped by ") + InterruptSignalName(signal) +
                        ": the units under way were stopped");
    return kExitStoppedBase + signal;
  }
  const std::lock_guard<std::mutex> lock(doneMutex_);
  const bool allOk = !recordLost_ && std::all_of(done_.begin(), done_.end(),
                                                 [](const UnitRecord& r) { return r.ok; });
  return allOk ? kExitOk : kExitFailure;
}

}  // namespace

// Blocks until a signal, and returns after the unit threads are joined, so the references passed
// in need to last no longer than the call.
int RunApplyWatch(CliContext& ctx, const Profile& profile, UnitLedger& ledger) {
  ApplyWatch watch(ctx, profile, ledger);
  return watch.Run();
}

}  // namespace lumora
