#pragma once
// What the run's state machine asks its driver to do. The machine returns a
// list of steps for each event; the driver carries them out in order. A list
// ends either with the run waiting for the display (frames, the reply timer)
// or with a step whose end the machine waits for: an open, an exchange, or a
// pause that a stop may cut short. Every other pause stands inside a list.
#include <string>
#include <variant>
#include <vector>

#include "common/bytes.h"
#include "download/download_observer.h"

namespace lumora {

// Why the run pauses (src/download/README.md gives the reasons at length).
enum class PauseReason {
  kDisplaySwitching,  // 500 ms: the display changes its speed
  kLineSettling,      // 100 ms: the tool's end has changed its speed
  kBeforeItem,        // 100 ms: between the model query and the next item
  kBeforeStart,       // 100 ms: between the service setup's echo and the start
  kBeforeClose,       // 100 ms: the speed switch leaves the line before the close
  kAfterAbort,        // 300 ms: the same after an item could not be started
  kWatchStopping,     // 137 ms: the paused watch leaves its wait
  kWatchEnded,        // 120 ms: the ended watch's port is closed
};

struct Pause {
  int ms = 0;
  PauseReason reason = PauseReason::kBeforeItem;
  // The machine waits for PauseElapsed (or StopAskedFor) before it goes on.
  bool awaited = false;
};

// Bytes to write on the transfer port, with a "----> " trace line or not.
struct Send {
  Bytes frame;
  bool traced = false;
};

// A synchronous exchange on the open port; its end is an ExchangeEnded.
enum class ExchangeKind {
  kDeviceCheck,   // the challenge and its answer
  kModelQuery,    // up to 51 model queries, 100 ms apart
  kServiceSetup,  // frame, and its echo
  kFirmwareWake,  // the wake until the loader answers "A"
};
struct Exchange {
  ExchangeKind kind = ExchangeKind::kModelQuery;
  Bytes frame;  // the service setup; empty for the others
};

// Open the transfer port at the person's port and speed (it may be open
// already); hold: keep it for this program until ClosePortStep. Its end is a
// PortOpened.
struct OpenPortStep {
  bool hold = false;
};
// Close the transfer port and let it go.
struct ClosePortStep {};
// The tool's own end of the line to baud.
struct SetLineSpeed {
  int baud = 0;
};

enum class TimerAction { kRestart, kStop };
struct ReplyTimer {
  TimerAction action = TimerAction::kRestart;
  int ms = 0;
};

// The receive watch: started for an item, paused at its end (it signals no
// more), stopped before the port closes.
enum class WatchAction { kStart, kPause, kStop };
struct Watch {
  WatchAction action = WatchAction::kStart;
};

// A message box of the run.
struct ShowMessage {
  std::string text;
  int flags = 0;
};

// The journal of a run of several items (run_journal.h): written after each
// item whose CRC matched, dropped when the run ends with every row handled
// or starts afresh. The driver adds the port and the time.
struct KeepJournal {
  std::string model;
  std::vector<int> confirmed;
  std::vector<int> rows;
};
struct DropJournal {};

// Events for the observer.
struct BusyEnd {
  bool operator==(const BusyEnd&) const = default;
};
using ObserverEvent =
    std::variant<RunOverview, ItemStart, BlockProgress, ItemEnd, RunReport, BusyEnd>;
struct Notify {
  ObserverEvent event;
};

using Step = std::variant<Pause, Send, Exchange, OpenPortStep, ClosePortStep, SetLineSpeed,
                          ReplyTimer, Watch, ShowMessage, Notify, KeepJournal, DropJournal>;
using Steps = std::vector<Step>;

// One line per step, bytes in upper-case hex: "send 0207042700 traced",
// "pause 100 before-item", "notify item-end CP850 succeeded". The machine's
// tests compare these lines; nothing in a run writes them.
std::string StepText(const Step& step);

}  // namespace lumora
