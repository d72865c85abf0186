#include "download/download_engine.h"

#include <algorithm>
#include <climits>

#include "common/clock.h"
#include "download/flash_catalogue.h"
#include "transfer/reply_reassembly.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

constexpr int kStopToKillMs = 137;
constexpr int kKillToCloseMs = 120;
// Lets the speed switch leave the line before the port closes, as at a run's end.
constexpr int kStopPauseMs = 100;

bool IsFontRow(int row) { return row >= kFirstFontRow && row <= kLastFontRow; }

int ClampToInt(uint64_t value) {
  return static_cast<int>(std::min<uint64_t>(value, static_cast<uint64_t>(INT_MAX)));
}

}  // namespace

DownloadEngine::DownloadEngine(SerialContext& ctx, const ToolSettings& settings,
                               DownloadObserver& observer, MessageBoxes& messages,
                               OwnerThread& owner)
    : ctx_(ctx),
      settings_(settings),
      observer_(observer),
      messages_(messages),
      owner_(owner),
      self_(std::make_shared<DownloadEngine*>(this)) {
  SetDownListNull();
}

DownloadEngine::~DownloadEngine() { KillTransmitThread(); }

// ---------------------------------------------------------------- receive watch

void DownloadEngine::CreateTransmitThread() {
  watch_.reset();  // the previous watch ends here, before the new one exists
  if (!ctx_.TransferPort) return;
  const uint64_t id = ++watchId_;
  std::weak_ptr<DownloadEngine*> weak = self_;
  OwnerThread* owner = &owner_;
  watch_ =
      std::make_unique<ReceiveWatch>(*ctx_.TransferPort, RxHandledEvent, settings_.watch_pause_ms,
                                     [owner, weak, id](bool portFailed) {
                                       owner->PostToOwner([weak, id, portFailed] {
                                         if (auto engine = weak.lock())
                                           (*engine)->WMCommNotify(id, portFailed);
                                       });
                                     });
}

void DownloadEngine::ResumeTransmitThread() {
  if (watch_) watch_->Resume();
}

void DownloadEngine::SuspendTransmitThread() {
  if (watch_) watch_->Suspend();
}

void DownloadEngine::KillTransmitThread() {
  if (watch_) watch_->Kill();
}

void DownloadEngine::WMCommNotify(uint64_t watchId, bool portFailed) {
  // A notification queued by a watch that has since been stopped or replaced
  // belongs to an item that is over.
  if (!watch_ || watchId != watchId_ || watch_->Stopped() || !ctx_.TransferPort) return;
  SerialPort& port = *ctx_.TransferPort;
  std::string err;
  size_t waiting = 0;
  if (!port.QueryWaiting(waiting, err)) {
    EndRunPortLost(err);
  } else if (portFailed && waiting == 0) {
    EndRunPortLost("the port no longer reports received bytes");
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
      EndRunPortLost(err);
    }
  }
  RxHandledEvent.Set();
}

// ------------------------------------------------------------ reply dispatch

void DownloadEngine::TransmitSwap(const Bytes& sRead) {
  run_.sReadBuff += sRead;
  itemEnded_ = false;
  while (RunActive() && !itemEnded_) {
    std::optional<Bytes> frame = CutReplyFrame(run_.sReadBuff);
    if (!frame) break;
    TransmitExp(*frame);
  }
}

void DownloadEngine::TransmitExp(const Bytes& S) {
  if (S.size() < kDisplayActFrameSize) return;
  if (S[4] == kActBlock) {
    const uint32_t block = BigEndian32(S, 12);
    std::string err;
    SendDownloadBlock(ctx_, S.substr(12, 4), FileBlock(run_.sFileBuff, block), err);
    observer_.ProgressChanged(ClampToInt(uint64_t{block} + 1));
    RestartReplyTimer();
  } else if (S[4] == kActEnd) {
    owner_.StopReplyTimer();
    SuspendTransmitThread();
    itemEnded_ = true;
    const bool crcMatches = S.substr(14, 2) == run_.sFileCrc;
    // Counted before the log line, so that an observer sees the item as ended.
    ++(crcMatches ? run_.Statistics_S : run_.Statistics_F);
    if (IsFontRow(run_.DownIndex)) {
      const std::string name = DownFiles(run_.DownIndex).DownName;
      if (crcMatches) {
        observer_.LogLine(name + " [" + "Succeed" + "]", false);
      } else {
        observer_.LogLine(name + " [" + "Failed" + "]:CRC check error", true);
      }
    }
    ++run_.DownIndex;
    NextDownload();
  }
}

void DownloadEngine::RestartReplyTimer() { owner_.RestartReplyTimer(settings_.reply_timeout_ms); }

// --------------------------------------------------------------- run endings

void DownloadEngine::ReleaseTransferPort(int pauseBeforeCloseMs) {
  KillTransmitThread();
  SleepMs(pauseBeforeCloseMs);
  CloseTransferPort(ctx_);
}

void DownloadEngine::EndRun(RunOutcome outcome) {
  outcome_ = outcome;
  observer_.RunFinished({outcome, run_.Statistics_S, run_.Statistics_F});
}

void DownloadEngine::timOutTimer() {
  if (!RunActive()) return;
  owner_.StopReplyTimer();
  SuspendTransmitThread();
  SleepMs(kStopToKillMs);
  ReleaseTransferPort(kKillToCloseMs);
  // The display is left at the transfer speed: it no longer answers.
  EndRun(RunOutcome::kTimedOut);
  observer_.BusyEnded();
  messages_.ShowMessageBox(run_.sResultText + "Time Out!", MB_ICONERROR_OK);
}

void DownloadEngine::StopRun() {
  if (!RunActive()) return;
  owner_.StopReplyTimer();
  SuspendTransmitThread();
  // Any frame ends the display's transfer; this one also sets its speed.
  std::string ignored;
  SetTransferSpeed(ctx_, ctx_.SelectedBaud, ignored);
  ReleaseTransferPort(kStopPauseMs);
  EndRun(RunOutcome::kStopped);
  observer_.BusyEnded();
}

void DownloadEngine::EndRunPortLost(const std::string& reason) {
  owner_.StopReplyTimer();
  ReleaseTransferPort(0);
  if (!run_.ItemName.empty()) {
    observer_.LogLine(run_.ItemName + " [" + "Failed" + "]:serial port lost", true);
  }
  ++run_.Statistics_F;  // the item under way is lost with the port
  EndRun(RunOutcome::kPortLost);
  observer_.BusyEnded();
  messages_.ShowMessageBox(run_.sResultText + "Transfer stopped: the serial port " +
                               ctx_.SelectedPort + " was lost (" + reason + ")",
                           MB_ICONERROR_OK);
}

}  // namespace lumora
