#include "download/run_steps.h"

#include "common/hex.h"

namespace lumora {

namespace {

const char* ReasonText(PauseReason reason) {
  switch (reason) {
    case PauseReason::kDisplaySwitching:
      return "display-switching";
    case PauseReason::kLineSettling:
      return "line-settling";
    case PauseReason::kBeforeItem:
      return "before-item";
    case PauseReason::kBeforeStart:
      return "before-start";
    case PauseReason::kBeforeClose:
      return "before-close";
    case PauseReason::kAfterAbort:
      return "after-abort";
    case PauseReason::kWatchStopping:
      return "watch-stopping";
    case PauseReason::kWatchEnded:
      return "watch-ended";
  }
  return "?";
}

const char* ExchangeText(ExchangeKind kind) {
  switch (kind) {
    case ExchangeKind::kDeviceCheck:
      return "device-check";
    case ExchangeKind::kModelQuery:
      return "model-query";
    case ExchangeKind::kServiceSetup:
      return "service-setup";
    case ExchangeKind::kFirmwareWake:
      return "firmware-wake";
  }
  return "?";
}

const char* OutcomeText(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kNone:
      return "none";
    case RunOutcome::kRunning:
      return "running";
    case RunOutcome::kDone:
      return "done";
    case RunOutcome::kAborted:
      return "aborted";
    case RunOutcome::kTimedOut:
      return "timed-out";
    case RunOutcome::kPortLost:
      return "port-lost";
    case RunOutcome::kStopped:
      return "stopped";
  }
  return "?";
}

const char* ResultText(ItemResult result) {
  switch (result) {
    case ItemResult::kSucceeded:
      return "succeeded";
    case ItemResult::kFailed:
      return "failed";
    case ItemResult::kUnsupported:
      return "unsupported";
    case ItemResult::kConfirmedBefore:
      return "confirmed-before";
  }
  return "?";
}

std::string N(int64_t value) { return std::to_string(value); }

std::string RowsText(const std::vector<int>& rows) {
  std::string text;
  for (const int row : rows) text += (text.empty() ? "" : ",") + N(row);
  return text;
}

std::string EventText(const ObserverEvent& event) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, RunOverview>) {
          return "run-start rows=" + N(e.rows) + " bytes=" + N(e.runBytes);
        } else if constexpr (std::is_same_v<E, ItemStart>) {
          return "item-start " + N(e.row) + " " + e.name + (e.firmware ? " firmware" : "") + " " +
                 N(e.index) + "/" + N(e.count) + " bytes=" + N(e.itemBytes) +
                 " blocks=" + N(static_cast<int64_t>(e.blocks));
        } else if constexpr (std::is_same_v<E, BlockProgress>) {
          return "progress block=" + N(e.block) + "/" + N(static_cast<int64_t>(e.blocks)) +
                 " sent=" + N(e.bytesSent) + "/" + N(e.itemBytes);
        } else if constexpr (std::is_same_v<E, ItemEnd>) {
          return "item-end " + N(e.row) + " " + e.name + " " + ResultText(e.result) +
                 (e.reason.empty() ? "" : ": " + e.reason) + (e.ownReason ? " (own)" : "") +
                 (e.cutOff ? " cut-off" : "");
        } else if constexpr (std::is_same_v<E, RunReport>) {
          return std::string("run-end ") + OutcomeText(e.outcome) + " " + N(e.succeeded) + "/" +
                 N(e.failed);
        } else {
          return "busy-end";
        }
      },
      event);
}

}  // namespace

std::string StepText(const Step& step) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Pause>) {
          return "pause " + N(s.ms) + " " + ReasonText(s.reason) + (s.awaited ? " awaited" : "");
        } else if constexpr (std::is_same_v<S, Send>) {
          return "send " + BytesToHex(s.frame) + (s.traced ? " traced" : "");
        } else if constexpr (std::is_same_v<S, Exchange>) {
          return std::string("exchange ") + ExchangeText(s.kind) +
                 (s.frame.empty() ? "" : " " + BytesToHex(s.frame));
        } else if constexpr (std::is_same_v<S, OpenPortStep>) {
          return s.hold ? "open hold" : "open";
        } else if constexpr (std::is_same_v<S, ClosePortStep>) {
          return "close";
        } else if constexpr (std::is_same_v<S, SetLineSpeed>) {
          return "line-speed " + N(s.baud);
        } else if constexpr (std::is_same_v<S, ReplyTimer>) {
          return s.action == TimerAction::kRestart ? "timer " + N(s.ms) : "timer stop";
        } else if constexpr (std::is_same_v<S, Watch>) {
          return s.action == WatchAction::kStart   ? "watch start"
                 : s.action == WatchAction::kPause ? "watch pause"
                                                   : "watch stop";
        } else if constexpr (std::is_same_v<S, ShowMessage>) {
          return "message " + N(s.flags) + " " + s.text;
        } else if constexpr (std::is_same_v<S, KeepJournal>) {
          return "journal " + s.model + " confirmed=" + RowsText(s.confirmed) +
                 " rows=" + RowsText(s.rows);
        } else if constexpr (std::is_same_v<S, DropJournal>) {
          return "journal drop";
        } else {
          return "notify " + EventText(s.event);
        }
      },
      step);
}

}  // namespace lumora
