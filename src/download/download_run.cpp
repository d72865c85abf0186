#include "download/download_run.h"

#include <algorithm>

#include "common/crc16.h"
#include "common/message_box.h"
#include "download/flash_catalogue.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

// The pauses of a run (README.md: why each one is there).
constexpr Pause kDisplaySwitchingPause{500, PauseReason::kDisplaySwitching};
constexpr Pause kLineSettlingPause{100, PauseReason::kLineSettling};
constexpr Pause kBeforeItemPause{100, PauseReason::kBeforeItem, true};
constexpr Pause kBeforeStartPause{100, PauseReason::kBeforeStart};
constexpr Pause kBeforeClosePause{100, PauseReason::kBeforeClose};
constexpr Pause kAfterAbortPause{300, PauseReason::kAfterAbort};
constexpr Pause kWatchStoppingPause{137, PauseReason::kWatchStopping};
constexpr Pause kWatchEndedPause{120, PauseReason::kWatchEnded};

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

std::string BlockCountText(size_t blocks) {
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
           BlockCountText(blocks);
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
         " was sent (" + std::to_string(sent) + " of " + BlockCountText(sends.size()) + " sent)";
}

Step TellDisplaySpeed(int baud) { return Send{SpeedSwitchFrame(baud), true}; }

}  // namespace

DownloadRun::DownloadRun() { run_.DownList[kDownListEnd] = true; }

Steps DownloadRun::Start(RunPlan plan, RunSetup setup) {
  Steps steps;
  if (Active()) return steps;
  plan_ = std::move(plan);
  setup_ = std::move(setup);
  began_ = false;
  stoppedBeforeSwitch_ = false;
  model_.clear();
  if (setup_.lineReady) {
    BeginRun(steps);
    return steps;
  }
  // From the device check to the run's end no other program may take the
  // port, though it is closed and opened again in between: it is held.
  steps.push_back(OpenPortStep{true});
  phase_ = RunPhase::kOpening;
  return steps;
}

Steps DownloadRun::Handle(const RunEvent& event) {
  Steps steps;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, PortOpened>) {
          OnPortOpened(e, steps);
        } else if constexpr (std::is_same_v<E, ExchangeEnded>) {
          OnExchangeEnded(e, steps);
        } else if constexpr (std::is_same_v<E, PauseElapsed>) {
          OnPauseElapsed(steps);
        } else if constexpr (std::is_same_v<E, DisplayFrame>) {
          TransmitExp(e.frame, steps);
        } else if constexpr (std::is_same_v<E, StopAskedFor>) {
          OnStop(steps);
        } else if constexpr (std::is_same_v<E, ReplyTimerFired>) {
          OnTimeOut(steps);
        } else {
          OnPortLost(e, steps);
        }
      },
      event);
  return steps;
}

// ------------------------------------------------------------ preparation

void DownloadRun::OnPortOpened(const PortOpened& opened, Steps& steps) {
  if (phase_ != RunPhase::kOpening && phase_ != RunPhase::kReopening) return;
  if (!opened.ok) {
    EndPreparation(opened.error, steps);
  } else if (phase_ == RunPhase::kOpening) {
    steps.push_back(Exchange{ExchangeKind::kDeviceCheck, {}});
    phase_ = RunPhase::kCheckingDevice;
  } else {
    steps.push_back(Exchange{ExchangeKind::kModelQuery, {}});
    phase_ = RunPhase::kQueryingModel;
  }
}

void DownloadRun::EndPreparation(const std::string& message, Steps& steps) {
  if (!message.empty()) steps.push_back(ShowMessage{message, MB_ICONERROR_OK});
  steps.push_back(ClosePortStep{});
  phase_ = RunPhase::kIdle;
}

void DownloadRun::BeginRun(Steps& steps) {
  began_ = true;
  outcome_ = RunOutcome::kRunning;
  const std::string resultText = run_.sResultText;
  run_ = DownloadRunState{};
  run_.sResultText = setup_.resultText.value_or(resultText);
  run_.DownList[kDownListEnd] = true;
  for (const RunItem& item : plan_.items) run_.DownList[static_cast<size_t>(item.row)] = true;
  run_.DownTotal = static_cast<int>(plan_.items.size());
  run_.CharSetAll = plan_.charSetAll;
  SettleJournal(steps);
  steps.push_back(Notify{RunOverview{run_.DownTotal, runBytes_}});
  run_.DownIndex = plan_.items.empty() ? kDownListEnd : plan_.items.front().row;
  NextDownload(steps);
}

// ------------------------------------------------------------ the sequence

std::vector<int> DownloadRun::WrittenRows() const {
  std::vector<int> rows;
  for (const RunItem& item : plan_.items) {
    if (!item.unsupported && item.refused.empty() && !item.data.empty()) rows.push_back(item.row);
  }
  return rows;
}

void DownloadRun::SettleJournal(Steps& steps) {
  const std::vector<int> written = WrittenRows();
  passOver_.clear();
  confirmed_.clear();
  journalRows_ = written;
  // Rows confirmed on another model are not known to be on this one.
  if (setup_.confirmedBefore && !model_.empty() && setup_.confirmedBefore->model == model_) {
    // The journal goes on with every row confirmed before, also those this
    // run does not write (a retry of the rows a cut-off run left).
    confirmed_ = setup_.confirmedBefore->rows;
    std::sort(confirmed_.begin(), confirmed_.end());
    for (const int row : written) {
      if (std::binary_search(confirmed_.begin(), confirmed_.end(), row)) passOver_.push_back(row);
    }
    journalRows_.insert(journalRows_.end(), confirmed_.begin(), confirmed_.end());
    std::sort(journalRows_.begin(), journalRows_.end());
    journalRows_.erase(std::unique(journalRows_.begin(), journalRows_.end()), journalRows_.end());
  }
  runBytes_ = plan_.runBytes;
  for (const int row : passOver_) runBytes_ -= static_cast<int64_t>(PlannedItem(row)->data.size());
  journaled_ = !setup_.lineReady && (written.size() > 1 || setup_.confirmedBefore);
  // A run from the first row (or for another model) starts a journal of its
  // own: the old one no longer says what the display holds.
  if (journaled_ && confirmed_.empty()) steps.push_back(DropJournal{});
}

bool DownloadRun::PassedOver(int row) const {
  return std::find(passOver_.begin(), passOver_.end(), row) != passOver_.end();
}

void DownloadRun::PassOver(Steps& steps) {
  const RunItem& item = *PlannedItem(run_.DownIndex);
  // Counted as the cut-off run counted it, so the status reads as a whole run's.
  ++run_.DownCount;
  steps.push_back(Notify{
      ItemEnd{item.row, item.name, ItemResult::kConfirmedBefore, "confirmed by an earlier run"}});
}

void DownloadRun::ConfirmItem(Steps& steps) {
  confirmed_.insert(std::upper_bound(confirmed_.begin(), confirmed_.end(), run_.DownIndex),
                    run_.DownIndex);
  if (journaled_) steps.push_back(KeepJournal{model_, confirmed_, journalRows_});
}

void DownloadRun::NextDownload(Steps& steps) {
  run_.DownIndex = std::clamp(run_.DownIndex, 0, kDownListEnd);
  while (true) {
    while (!run_.DownList[static_cast<size_t>(run_.DownIndex)]) ++run_.DownIndex;
    // Passed over without the model query: a resumed run does not spend a
    // query on each row it leaves alone.
    if (!PassedOver(run_.DownIndex)) break;
    PassOver(steps);
    ++run_.DownIndex;
  }
  if (run_.DownIndex == kFirmwareRow) {
    HandleRow(steps);
    return;
  }
  // Asked before every row but the firmware, the end marker too. Its answer
  // is not looked at: it gives the display a moment between two items, and a
  // display that has gone fails the service setup that follows, which ends
  // the run with its own message.
  steps.push_back(Exchange{ExchangeKind::kModelQuery, {}});
  phase_ = RunPhase::kQueryingBeforeItem;
}

const RunItem* DownloadRun::PlannedItem(int row) const {
  const auto it = std::find_if(plan_.items.begin(), plan_.items.end(),
                               [row](const RunItem& item) { return item.row == row; });
  return it == plan_.items.end() ? nullptr : &*it;
}

void DownloadRun::HandleRow(Steps& steps) {
  if (run_.DownIndex == kDownListEnd) {
    FinishRun(steps);
    return;
  }
  const RunItem& item = *PlannedItem(run_.DownIndex);
  if (item.unsupported) {
    steps.push_back(Notify{ItemEnd{item.row, item.name, ItemResult::kUnsupported, "not suport"}});
  } else if (!item.refused.empty()) {
    ++run_.Statistics_F;
    steps.push_back(Notify{ItemEnd{item.row, item.name, ItemResult::kFailed, item.refused, true}});
  } else if (LoadItemData(item)) {
    steps.push_back(kBeforeItemPause);
    phase_ = RunPhase::kPausingBeforeItem;
    return;
  }
  // Passed over (a row without data silently).
  ++run_.DownIndex;
  NextDownload(steps);
}

bool DownloadRun::LoadItemData(const RunItem& item) {
  // Nothing of an earlier item may be sent for this one.
  run_.sFileBuff.assign(item.data);
  run_.ItemName = item.data.empty() ? "" : item.name;
  if (item.data.empty()) return false;
  run_.FlashAddr = item.flashAddr;
  run_.FileLen = static_cast<int64_t>(run_.sFileBuff.size());
  run_.FileCrc = CRC16(run_.sFileBuff);
  run_.sFileCrc = CRC16Bytes(run_.FileCrc);
  run_.BlockRequests.assign(BlockCount(run_.sFileBuff.size()), 0);
  run_.ItemRequests = 0;
  run_.BytesSent = 0;
  return true;
}

void DownloadRun::OnPauseElapsed(Steps& steps) {
  if (phase_ != RunPhase::kPausingBeforeItem) return;
  if (run_.DownIndex == kFirmwareRow) {
    steps.push_back(Exchange{ExchangeKind::kFirmwareWake, {}});
    phase_ = RunPhase::kWakingLoader;
  } else {
    steps.push_back(
        Exchange{ExchangeKind::kServiceSetup,
                 ServiceSetupFrame(run_.FlashAddr, static_cast<uint32_t>(run_.FileLen))});
    phase_ = RunPhase::kSettingUp;
  }
}

void DownloadRun::OnExchangeEnded(const ExchangeEnded& ended, Steps& steps) {
  switch (phase_) {
    case RunPhase::kCheckingDevice:
      if (!ended.ok) return EndPreparation(ended.error, steps);
      steps.push_back(OpenPortStep{false});
      phase_ = RunPhase::kReopening;
      return;
    case RunPhase::kQueryingModel:
      if (!ended.ok) return EndPreparation("Not found the devies!" + ended.error, steps);
      model_ = ended.model;
      steps.push_back(TellDisplaySpeed(kTransferBaud));
      // Not cut short by a stop: the display must have switched before a
      // stop can tell it to go back.
      steps.push_back(kDisplaySwitchingPause);
      steps.push_back(SetLineSpeed{kTransferBaud});
      steps.push_back(kLineSettlingPause);
      BeginRun(steps);
      return;
    case RunPhase::kQueryingBeforeItem:
      HandleRow(steps);
      return;
    case RunPhase::kWakingLoader:
    case RunPhase::kSettingUp:
      if (!ended.ok) return AbortRun(ended.error, steps);
      StartItem(steps);
      return;
    default:
      return;
  }
}

void DownloadRun::StartItem(Steps& steps) {
  const bool firmware = run_.DownIndex == kFirmwareRow;
  // Started before the item's first frame goes out, so that the first block
  // request is seen.
  steps.push_back(Watch{WatchAction::kStart});
  if (!firmware) ++run_.DownCount;
  steps.push_back(
      Notify{ItemStart{run_.DownIndex, run_.ItemName, firmware, run_.DownCount, run_.DownTotal,
                       run_.FileLen, run_.BlockRequests.size(), plan_.runBytes}});
  if (firmware) {
    steps.push_back(Send{FirmwareHeaderFrame(static_cast<uint32_t>(run_.FileLen), run_.sFileCrc)});
  } else {
    steps.push_back(kBeforeStartPause);
    steps.push_back(Send{StartDownloadFrame()});
  }
  steps.push_back(ReplyTimer{TimerAction::kRestart, setup_.replyTimeoutMs});
  phase_ = RunPhase::kStreaming;
}

// ------------------------------------------------------------ streaming

void DownloadRun::TransmitExp(const ReplyFrame& frame, Steps& steps) {
  if (phase_ != RunPhase::kStreaming) return;
  if (frame.kind == ReplyFrame::Kind::kBlockRequest) {
    AnswerBlockRequest(frame.block, steps);
  } else if (frame.crc != run_.FileCrc) {
    EndItem("CRC check error", false, steps);
  } else {
    // A CRC that matches although blocks were never sent matched by chance.
    const std::string unsent = UnsentBlocks(run_);
    EndItem(unsent, !unsent.empty(), steps);
  }
}

void DownloadRun::AnswerBlockRequest(uint32_t block, Steps& steps) {
  if (const std::string refused = RefusedBlockRequest(run_, block); !refused.empty()) {
    EndItem(refused, true, steps);
    return;
  }
  if (run_.BlockRequests[block]++ == 0) {
    run_.BytesSent += static_cast<int64_t>(FileBlock(run_.sFileBuff, block).size());
  }
  ++run_.ItemRequests;
  steps.push_back(Send{BlockDataFrame(block, FileBlock(run_.sFileBuff, block)), true});
  steps.push_back(
      Notify{BlockProgress{block, run_.BlockRequests.size(), run_.FileLen, run_.BytesSent}});
  steps.push_back(ReplyTimer{TimerAction::kRestart, setup_.replyTimeoutMs});
}

void DownloadRun::EndItem(const std::string& failure, bool ownReason, Steps& steps) {
  steps.push_back(ReplyTimer{TimerAction::kStop});
  steps.push_back(Watch{WatchAction::kPause});
  const bool succeeded = failure.empty();
  ++(succeeded ? run_.Statistics_S : run_.Statistics_F);
  steps.push_back(Notify{ItemEnd{run_.DownIndex, run_.ItemName,
                                 succeeded ? ItemResult::kSucceeded : ItemResult::kFailed, failure,
                                 ownReason}});
  if (succeeded) ConfirmItem(steps);
  ++run_.DownIndex;
  NextDownload(steps);
}

// ------------------------------------------------------------ endings

void DownloadRun::EndRun(RunOutcome outcome, Steps& steps) {
  outcome_ = outcome;
  phase_ = RunPhase::kIdle;
  steps.push_back(Notify{RunReport{outcome, run_.Statistics_S, run_.Statistics_F}});
}

void DownloadRun::FinishRun(Steps& steps) {
  steps.push_back(TellDisplaySpeed(setup_.userBaud));
  steps.push_back(Watch{WatchAction::kStop});
  steps.push_back(kBeforeClosePause);
  steps.push_back(ClosePortStep{});
  // Every row was handled: nothing is left to go on with.
  if (journaled_) steps.push_back(DropJournal{});
  EndRun(RunOutcome::kDone, steps);
  steps.push_back(ShowMessage{"Done! [Succeed " + std::to_string(run_.Statistics_S) + " / Failed " +
                                  std::to_string(run_.Statistics_F) + "]",
                              MB_ICONINFORMATION_OK});
  steps.push_back(Notify{BusyEnd{}});
}

void DownloadRun::AbortRun(const std::string& err, Steps& steps) {
  steps.push_back(TellDisplaySpeed(setup_.userBaud));
  steps.push_back(Watch{WatchAction::kStop});
  steps.push_back(kAfterAbortPause);
  steps.push_back(ClosePortStep{});
  EndRun(RunOutcome::kAborted, steps);
  steps.push_back(ShowMessage{err, MB_ICONERROR_OK});
  steps.push_back(Notify{BusyEnd{}});
}

void DownloadRun::OnStop(Steps& steps) {
  switch (phase_) {
    case RunPhase::kIdle:
      return;
    case RunPhase::kOpening:
    case RunPhase::kCheckingDevice:
    case RunPhase::kReopening:
    case RunPhase::kQueryingModel:
      // The display is still at its own speed: closing the port is all it takes.
      stoppedBeforeSwitch_ = true;
      EndPreparation("", steps);
      return;
    default:
      break;
  }
  steps.push_back(ReplyTimer{TimerAction::kStop});
  steps.push_back(Watch{WatchAction::kPause});
  // Any frame ends the display's transfer; this one also sets its speed.
  steps.push_back(TellDisplaySpeed(setup_.userBaud));
  steps.push_back(Watch{WatchAction::kStop});
  steps.push_back(kBeforeClosePause);
  steps.push_back(ClosePortStep{});
  EndRun(RunOutcome::kStopped, steps);
  steps.push_back(Notify{BusyEnd{}});
}

void DownloadRun::OnTimeOut(Steps& steps) {
  if (phase_ != RunPhase::kStreaming) return;
  steps.push_back(ReplyTimer{TimerAction::kStop});
  steps.push_back(Watch{WatchAction::kPause});
  steps.push_back(kWatchStoppingPause);
  steps.push_back(Watch{WatchAction::kStop});
  steps.push_back(kWatchEndedPause);
  steps.push_back(ClosePortStep{});
  // The display is left at the transfer speed: it no longer answers.
  EndRun(RunOutcome::kTimedOut, steps);
  steps.push_back(Notify{BusyEnd{}});
  steps.push_back(ShowMessage{run_.sResultText + "Time Out!", MB_ICONERROR_OK});
}

void DownloadRun::OnPortLost(const PortLost& lost, Steps& steps) {
  if (phase_ != RunPhase::kStreaming) return;
  steps.push_back(ReplyTimer{TimerAction::kStop});
  steps.push_back(Watch{WatchAction::kStop});
  steps.push_back(ClosePortStep{});
  ++run_.Statistics_F;  // the item under way is lost with the port
  if (!run_.ItemName.empty()) {
    steps.push_back(Notify{ItemEnd{run_.DownIndex, run_.ItemName, ItemResult::kFailed,
                                   "serial port lost", true, true}});
  }
  EndRun(RunOutcome::kPortLost, steps);
  steps.push_back(Notify{BusyEnd{}});
  steps.push_back(ShowMessage{run_.sResultText + "Transfer stopped: the serial port " +
                                  setup_.portName + " was lost (" + lost.reason + ")",
                              MB_ICONERROR_OK});
}

}  // namespace lumora
