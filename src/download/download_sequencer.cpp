// The sequencer: selects the next row of a run, loads its data, announces it
// to the display and starts its transfer; reports the run's end.
#include <algorithm>
#include <climits>

#include "common/clock.h"
#include "common/crc16.h"
#include "common/hex.h"
#include "download/download_engine.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

// Milliseconds passed to ReleaseTransferPort at a normal end; AbortRun passes the longer pause
// below.
constexpr int kEndPauseMs = 100;
constexpr int kAbortPauseMs = 300;

// One step per 256-byte block, and one more.
int ItemProgressMax(int64_t fileLen) {
  // 1000 bytes give 1000 / 256 + 1 = 4 steps, and exactly 512 give 3. The cap is applied in 64
  // bits, before the cast, so a huge length cannot turn negative.
  return static_cast<int>(std::min<int64_t>(fileLen / 256 + 1, INT_MAX));
}

}  // namespace

void DownloadEngine::SetDownListNull() {
  run_.DownList.fill(false);
  // The end marker stays set in an otherwise empty list, because the scan in NextDownload has no
  // other bound.
  run_.DownList[kDownListEnd] = true;
}

int DownloadEngine::GetDownListTrueTotal() const {
  // Leaves out the last entry, so the end marker is not counted as an item.
  return static_cast<int>(std::count(run_.DownList.begin(), run_.DownList.end() - 1, true));
}

void DownloadEngine::NextDownload() {
  while (true) {
    // DownIndex is where the scan begins, not yet a selected row; the clamp keeps it inside
    // DownList.
    run_.DownIndex = std::clamp(run_.DownIndex, 0, kDownListEnd);
    while (!run_.DownList[static_cast<size_t>(run_.DownIndex)]) ++run_.DownIndex;
    // This runs at the end marker too, so a stop asked for by then ends the run as stopped, not as
    // done. Only the stop request is looked at afterwards, not what DetectDevice reports.
    if (run_.DownIndex != kFirmwareRow) {
      std::string ignored;
      std::string named;
      DetectDevice(ctx_, ignored, named);
      if (StopAsked(ctx_.StopRequested)) {
        StopRun();
        return;
      }
    }
    // Must come before the catalogue lookups below, as DownFiles throws for a number outside 1 to
    // 93.
    if (run_.DownIndex == kDownListEnd) {
      FinishRun();
      return;
    }
    if (!IsDownRowSupported(run_.DownIndex)) {
      observer_.LogLine(
          std::string(DownFiles(run_.DownIndex).DownName) + " [" + "Failed" + "]:not suport", true);
      ++run_.DownIndex;
      continue;
    }
    if (LoadItemData()) break;
    ++run_.DownIndex;  // a row without data is skipped silently
  }

  // Checksum, length and request counters all derive from the buffer just loaded, so they are set
  // only once LoadItemData has succeeded.
  run_.FileCrc = CRC16(run_.sFileBuff);
  run_.sFileCrc = CRC16Bytes(run_.FileCrc);
  run_.FileLen = static_cast<int64_t>(run_.sFileBuff.size());
  run_.sFileLen = IntToHexDigits(static_cast<uint32_t>(run_.FileLen), 8);
  // Rounded up, so a partly filled last block has a counter of its own.
  run_.BlockRequests.assign((run_.sFileBuff.size() + kBlockSize - 1) / kBlockSize, 0);
  run_.ItemRequests = 0;
  if (!PauseUnlessStopped(100, ctx_.StopRequested)) {
    StopRun();
    return;
  }
  if (run_.DownIndex == kFirmwareRow) {
    StartFirmwareItem();
  } else {
    StartItem();
  }
}

bool DownloadEngine::LoadItemData() {
  // Nothing of an earlier item may be sent for this one.
  run_.sFileBuff.clear();
  run_.sFlashAddr.clear();
  run_.ItemName.clear();
  const TDownFiles& row = DownFiles(run_.DownIndex);
  // In an all-fonts run a row above the font rows matches neither branch, stays empty and is
  // skipped.
  if (run_.CharSetAll && run_.DownIndex <= kLastFontRow) {
    run_.sFileBuff = BuiltInFontImage(row.DownName);
  } else if (!run_.CharSetAll && RowTakesChosenFile(run_.DownIndex) && !run_.ChosenFile.empty()) {
    run_.sFileBuff = run_.ChosenData;
  }
  // The service setup carries the length in 32 bits.
  if (run_.sFileBuff.empty() || run_.sFileBuff.size() > UINT32_MAX) {
    run_.sFileBuff.clear();
    return false;
  }
  // Written whole, a longer item would overwrite the next one in the flash.
  const std::string tooLong = FlashRoomProblem(run_.DownIndex, run_.sFileBuff.size());
  if (!tooLong.empty()) {
    observer_.LogLine(std::string(row.DownName) + " [" + "Failed" + "]:" + tooLong, true);
    // An item that is too long counts as failed in the closing message; a row without data
    // returned above uncounted.
    ++run_.Statistics_F;
    run_.sFileBuff.clear();
    return false;
  }
  // Set only after the checks, so a refused row leaves address and name empty.
  run_.sFlashAddr = DownFlashAddr(run_.DownIndex);
  run_.ItemName = row.DownName;
  return true;
}

void DownloadEngine::StartItem() {
  std::string err;
  // Address and length go out first; if that fails, the run aborts before a thread is created or
  // the item announced.
  if (!SendServiceSetup(ctx_, run_.sFlashAddr, run_.sFileLen, err)) {
    AbortRun(err);
    return;
  }
  CreateTransmitThread();
  ResumeTransmitThread();
  // Counted before the announcement, so the first item reads 1, not 0.
  ++run_.DownCount;
  observer_.ItemStarted("Download " + run_.ItemName,
                        std::to_string(run_.DownCount) + " of  " + std::to_string(run_.DownTotal),
                        ItemProgressMax(run_.FileLen));
  SleepMs(100);
  SendTransferFrame(ctx_, StartDownloadFrame(), err);
  // Started last, so the pause and the sending above do not use up the time allowed for the reply.
  RestartReplyTimer();
}

// Firmware has no service setup with a flash address: the wait for upgrade readiness takes its
// place, and the header frame carries length and checksum.
void DownloadEngine::StartFirmwareItem() {
  std::string err;
  if (!WaitUpgradeReady(ctx_, err)) {
    AbortRun(err);
    return;
  }
  CreateTransmitThread();
  ResumeTransmitThread();
  observer_.ItemStarted("Firmware Updating......", std::to_string(1) + " of  " + std::to_string(1),
                        ItemProgressMax(run_.FileLen));
  SendTransferFrame(ctx_, FirmwareHeaderFrame(static_cast<uint32_t>(run_.FileLen), run_.sFileCrc),
                    err);
  RestartReplyTimer();
}

void DownloadEngine::FinishRun() {
  std::string ignored;
  // The speed is set back before the port is released. Its error text is dropped, so a failure
  // here does not keep the run from ending.
  SetTransferSpeed(ctx_, ctx_.SelectedBaud, ignored);
  ReleaseTransferPort(kEndPauseMs);
  EndRun(RunOutcome::kDone);
  messages_.ShowMessageBox("Done! [Succeed " + std::to_string(run_.Statistics_S) + " / Failed " +
                               std::to_string(run_.Statistics_F) + "]",
                           MB_ICONINFORMATION_OK);
  observer_.BusyEnded();
}

void DownloadEngine::AbortRun(const std::string& err) {
  // The exchange ended because the person asked to stop: a stop, not a failure.
  if (StopAsked(ctx_.StopRequested)) {
    StopRun();
    return;
  }
  std::string ignored;
  SetTransferSpeed(ctx_, ctx_.SelectedBaud, ignored);
  ReleaseTransferPort(kAbortPauseMs);
  EndRun(RunOutcome::kAborted);
  messages_.ShowMessageBox(err, MB_ICONERROR_OK);
  observer_.BusyEnded();
}

}  // namespace lumora
