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

// A display asks for each block once, and again only when the block's frame
// came damaged. An item is answered at most a few requests a block (4 for
// each of its blocks, 16 at least), and no block is sent more than 16 times:
// a line that still carries frames never needs more, and a display past
// either bound would never end the item.
constexpr int64_t kRequestsPerBlock = 4;
constexpr int kMaxSendsOfABlock = 16;

int64_t ItemRequestBound(size_t blocks) {
  return std::max<int64_t>(kRequestsPerBlock * static_cast<int64_t>(blocks), kMaxSendsOfABlock);
}

std::string BlockRange(size_t blocks) {
  return blocks == 1 ? "block 0" : "blocks 0 to " + std::to_string(blocks - 1);
}

std::string BlockCount(size_t blocks) {
  return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

// Why a request for block must not be answered; empty when it may.
std::string RefusedBlockRequest(const DownloadRunState& run, uint32_t block) {
  const size_t blocks = run.BlockRequests.size();
  const std::string asked = "the display asked for block " + std::to_string(block);
  if (block >= blocks) return asked + ", but the item has " + BlockRange(blocks) + " only";
  if (run.BlockRequests[block] >= kMaxSendsOfABlock) {
    return asked + " more than " + std::to_string(kMaxSendsOfABlock) + " times";
  }
  if (run.ItemRequests >= ItemRequestBound(blocks)) {
    return asked + " after " + std::to_string(run.ItemRequests) + " requests for the item's " +
           BlockCount(blocks);
  }
  return "";
}

// Why an item whose CRC matched has not been written whole; empty when every
// block was sent.
std::string UnsentBlocks(const DownloadRunState& run) {
  const auto& sends = run.BlockRequests;
  const auto unsent = std::find(sends.begin(), sends.end(), 0);
  if (unsent == sends.end()) return "";
  const auto sent = sends.size() - static_cast<size_t>(std::count(sends.begin(), sends.end(), 0));
  return "the display ended the item before block " + std::to_string(unsent - sends.begin()) +
         " was sent (" + std::to_string(sent) + " of " + BlockCount(sends.size()) + " sent)";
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
    if (const std::string refused = RefusedBlockRequest(run_, block); !refused.empty()) {
      EndItem(refused, true);
      return;
    }
    ++run_.BlockRequests[block];
    ++run_.ItemRequests;
    std::string err;
    SendDownloadBlock(ctx_, S.substr(12, 4), FileBlock(run_.sFileBuff, block), err);
    observer_.ProgressChanged(ClampToInt(uint64_t{block} + 1));
    RestartReplyTimer();
  } else if (S[4] == kActEnd) {
    if (S.substr(14, 2) != run_.sFileCrc) {
      EndItem("CRC check error", false);
    } else {
      // A CRC that matches although blocks were never sent matched by chance.
      const std::string unsent = UnsentBlocks(run_);
      EndItem(unsent, !unsent.empty());
    }
  }
}

void DownloadEngine::EndItem(const std::string& failure, bool ownReason) {
  owner_.StopReplyTimer();
  SuspendTransmitThread();
  itemEnded_ = true;
  // Counted before the log line, so that an observer sees the item as ended.
  ++(failure.empty() ? run_.Statistics_S : run_.Statistics_F);
  // The display's own result is logged for font rows only; a failure this
  // tool found is logged for every row, the firmware too.
  if (IsFontRow(run_.DownIndex) || ownReason) {
    const std::string name = DownFiles(run_.DownIndex).DownName;
    if (failure.empty()) {
      observer_.LogLine(name + " [" + "Succeed" + "]", false);
    } else {
      observer_.LogLine(name + " [" + "Failed" + "]:" + failure, true);
    }
  }
  ++run_.DownIndex;
  NextDownload();
}

void DownloadEngine::RestartReplyTimer() { owner_.RestartReplyTimer(settings_.reply_timeout_ms); }

// --------------------------------------------------------------- run endings

void DownloadEngine::ReleaseTransferPort(int pauseBeforeCloseMs) {
  KillTransmitThread();
  SleepMs(pauseBeforeCloseMs);
  CloseTransferPort(ctx_);
  ReleaseTransferHold(ctx_);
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
