#include "download/run_driver.h"

#include <algorithm>
#include <utility>

#include "common/clock.h"
#include "common/stop_signal.h"
#include "common/user_folders.h"
#include "download/run_journal.h"
#include "serial/serial_link.h"
#include "transfer/device_auth.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"

namespace lumora {

RunDriver::RunDriver(SerialContext& ctx, const ToolSettings& settings, DownloadObserver& observer,
                     MessageBoxes& messages, OwnerThread& owner)
    : ctx_(ctx),
      settings_(settings),
      observer_(observer),
      messages_(messages),
      owner_(owner),
      journalFolder_(UserStateFolder()),
      self_(std::make_shared<RunDriver*>(this)) {}

RunDriver::~RunDriver() {
  if (watch_) watch_->Kill();
}

void RunDriver::Start(RunPlan plan, RunSetup setup) {
  // Nothing of an earlier run (left-over bytes, a signal that was never
  // handled) may reach this one.
  if (watch_) watch_->Kill();
  sReadBuff.clear();
  RxHandledEvent.Set();
  unknownModel_.clear();
  openFailure_ = {};
  journalError_.clear();
  Carry(machine_.Start(std::move(plan), std::move(setup)));
}

void RunDriver::Feed(const RunEvent& event) { Carry(machine_.Handle(event)); }

void RunDriver::Carry(Steps steps) {
  while (true) {
    std::optional<RunEvent> next;
    for (const Step& step : steps) {
      if (auto ended = CarryOut(step)) next = std::move(ended);
    }
    if (!next) return;
    steps = machine_.Handle(*next);
  }
}

std::optional<RunEvent> RunDriver::CarryOut(const Step& step) {
  std::string ignored;
  if (const auto* pause = std::get_if<Pause>(&step)) {
    if (!pause->awaited) {
      SleepMs(pause->ms);
      return std::nullopt;
    }
    if (!PauseUnlessStopped(pause->ms, ctx_.StopRequested)) return StopAskedFor{};
    return PauseElapsed{};
  }
  if (const auto* send = std::get_if<Send>(&step)) {
    // A frame lost on the way is caught by the reply timer or the next exchange.
    if (send->traced) {
      SendTracedFrame(ctx_, send->frame, ignored);
    } else {
      SendTransferFrame(ctx_, send->frame, ignored);
    }
  } else if (const auto* exchange = std::get_if<Exchange>(&step)) {
    return RunExchange(*exchange);
  } else if (const auto* open = std::get_if<OpenPortStep>(&step)) {
    return OpenTransfer(*open);
  } else if (std::holds_alternative<ClosePortStep>(step)) {
    CloseTransferPort(ctx_);
    ReleaseTransferHold(ctx_);
  } else if (const auto* speed = std::get_if<SetLineSpeed>(&step)) {
    SetCommSpeed(ctx_.TransferPort, speed->baud);
  } else if (const auto* timer = std::get_if<ReplyTimer>(&step)) {
    if (timer->action == TimerAction::kRestart) {
      owner_.RestartReplyTimer(timer->ms);
    } else {
      owner_.StopReplyTimer();
    }
  } else if (const auto* watch = std::get_if<Watch>(&step)) {
    if (watch->action == WatchAction::kStart) {
      StartWatch();
    } else if (watch_ && watch->action == WatchAction::kPause) {
      watch_->Suspend();
    } else if (watch_) {
      watch_->Kill();
    }
  } else if (const auto* message = std::get_if<ShowMessage>(&step)) {
    messages_.ShowMessageBox(message->text, message->flags);
  } else if (const auto* notify = std::get_if<Notify>(&step)) {
    Tell(notify->event);
  } else if (const auto* journal = std::get_if<KeepJournal>(&step)) {
    Keep(*journal);
  } else if (std::holds_alternative<DropJournal>(step)) {
    DropRunJournal(journalFolder_, ctx_.SelectedPort);
  }
  return std::nullopt;
}

RunEvent RunDriver::RunExchange(const Exchange& exchange) {
  ExchangeEnded ended;
  std::string named;
  switch (exchange.kind) {
    case ExchangeKind::kDeviceCheck:
      ended.ok = CheckDevice(ctx_, settings_, ended.error, &openFailure_);
      break;
    case ExchangeKind::kModelQuery:
      ended.ok = DetectDevice(ctx_, ended.error, named);
      ended.model = named;
      if (!ended.ok && machine_.Phase() == RunPhase::kQueryingModel && !named.empty() &&
          !IsKnownModel(named)) {
        unknownModel_ = named;
      }
      break;
    case ExchangeKind::kServiceSetup:
      ended.ok = SendServiceSetup(ctx_, exchange.frame, ended.error);
      break;
    case ExchangeKind::kFirmwareWake:
      ended.ok = WaitUpgradeReady(ctx_, ended.error);
      break;
  }
  // The exchange ended because the person asked to stop: a stop, whatever
  // it came to.
  if (StopAsked(ctx_.StopRequested)) return StopAskedFor{};
  return ended;
}

RunEvent RunDriver::OpenTransfer(const OpenPortStep& open) {
  OpResult result = EnsureTransferPort(ctx_);
  openFailure_ = std::move(result.openFailure);
  if (result.ok && open.hold) HoldTransferPort(ctx_, ctx_.SelectedPort);
  return PortOpened{result.ok, std::move(result.error)};
}

void RunDriver::Keep(const KeepJournal& journal) {
  const RunJournal written{ctx_.SelectedPort, journal.model, journal.confirmed, journal.rows,
                           JournalNow()};
  // A journal that cannot be written costs only the resume; the run goes on.
  if (std::string err; !WriteRunJournal(journalFolder_, written, err)) journalError_ = err;
}

void RunDriver::Tell(const ObserverEvent& event) {
  std::visit(
      [this](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, RunOverview>) {
          observer_.RunStarted(e);
        } else if constexpr (std::is_same_v<E, ItemStart>) {
          observer_.ItemStarted(e);
        } else if constexpr (std::is_same_v<E, BlockProgress>) {
          observer_.ProgressChanged(e);
        } else if constexpr (std::is_same_v<E, ItemEnd>) {
          observer_.ItemEnded(e);
        } else if constexpr (std::is_same_v<E, RunReport>) {
          observer_.RunFinished(e);
        } else {
          observer_.BusyEnded();
        }
      },
      event);
}

// ------------------------------------------------------------ reassembly

void RunDriver::TransmitSwap(const Bytes& sRead) {
  sReadBuff += sRead;
  while (machine_.Phase() == RunPhase::kStreaming) {
    const std::optional<ReplyFrame> frame = CutReply(sReadBuff);
    if (!frame) break;
    const int row = machine_.State().DownIndex;
    Feed(DisplayFrame{*frame});
    if (machine_.State().DownIndex != row) break;  // the item ended
  }
}

void RunDriver::timOutTimer() { Feed(ReplyTimerFired{}); }

void RunDriver::StopRun() { Feed(StopAskedFor{}); }

// ------------------------------------------------------------ receive watch

void RunDriver::StartWatch() {
  watch_.reset();  // the previous watch ends here, before the new one exists
  if (!ctx_.TransferPort) return;
  const uint64_t id = ++watchId_;
  std::weak_ptr<RunDriver*> weak = self_;
  OwnerThread* owner = &owner_;
  watch_ =
      std::make_unique<ReceiveWatch>(*ctx_.TransferPort, RxHandledEvent, settings_.watch_pause_ms,
                                     [owner, weak, id](bool portFailed) {
                                       owner->PostToOwner([weak, id, portFailed] {
                                         if (auto driver = weak.lock())
                                           (*driver)->OnWatchSignal(id, portFailed);
                                       });
                                     });
  watch_->Resume();
}

void RunDriver::OnWatchSignal(uint64_t watchId, bool portFailed) {
  if (!watch_ || watchId != watchId_ || watch_->Stopped() || !ctx_.TransferPort) return;
  SerialPort& port = *ctx_.TransferPort;
  std::string err;
  size_t waiting = 0;
  if (!port.QueryWaiting(waiting, err)) {
    Feed(PortLost{err});
  } else if (portFailed && waiting == 0) {
    Feed(PortLost{"the port no longer reports received bytes"});
  } else {
    Bytes received;
    bool readOk = true;
    while (waiting > 0) {
      Bytes piece;
      if (!port.ReadWaiting(piece, std::min(waiting, kReadPieceSize), err)) {
        readOk = false;
        break;
      }
      if (piece.empty()) break;
      received += piece;
      waiting -= std::min(waiting, piece.size());
    }
    if (readOk) {
      TransmitSwap(received);
    } else {
      Feed(PortLost{err});
    }
  }
  RxHandledEvent.Set();
}

}  // namespace lumora
