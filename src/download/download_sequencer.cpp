// The sequencer: selects the next row of a run, loads its data, announces it
// to the display and starts its transfer; reports the run's end.
#include <algorithm>
#include <climits>

#include "common/crc16.h"
#include "common/file_io.h"
#include "common/hex.h"
#include "download/download_engine.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"
#include "transfer/wall_clock.h"

namespace lumora {

namespace {

constexpr int kEndPauseMs = 100;
constexpr int kAbortPauseMs = 300;

}  // namespace

void DownloadEngine::SetDownListNull() {
  DownList.fill(false);
  DownList[kDownListEnd] = true;
}

int DownloadEngine::GetDownListTrueTotal() const {
  return static_cast<int>(std::count(DownList.begin(), DownList.end() - 1, true));
}

bool DownloadEngine::NextDownload() {
  while (true) {
    DownIndex = std::clamp(DownIndex, 0, kDownListEnd);
    while (!DownList[static_cast<size_t>(DownIndex)]) ++DownIndex;
    if (DownIndex != kFirmwareRow) {
      std::string ignored;
      DetectDevice(ctx_, ignored);
    }
    if (DownIndex == kDownListEnd) {
      FinishRun();
      return true;
    }
    if (!IsDownRowSupported(DownIndex)) {
      host_.ShowLogOnRichEdit(
          std::string(DownFiles(DownIndex).DownName) + " [" + "Failed" + "]:not suport", true);
      ++DownIndex;
      continue;
    }
    if (LoadItemData()) break;
    ++DownIndex;  // a row without data is skipped silently
  }

  FileCrc = CRC16(sFileBuff);
  sFileCrc = CRC16Bytes(FileCrc);
  FileLen = static_cast<int64_t>(sFileBuff.size());
  sFileLen = IntToHexDigits(static_cast<uint32_t>(FileLen), 8);
  SleepMs(100);
  if (DownIndex == kFirmwareRow) {
    StartFirmwareItem();
  } else {
    StartItem();
  }
  return true;
}

bool DownloadEngine::LoadItemData() {
  // Nothing of an earlier item may be sent for this one.
  sFileBuff.clear();
  sFlashAddr.clear();
  ItemName.clear();
  const TDownFiles& row = DownFiles(DownIndex);
  if (CharSetAll && DownIndex <= kLastFontRow) {
    sFileBuff = BuiltInFontImage(row.DownName);
  } else if (!CharSetAll && RowTakesChosenFile(DownIndex) && !ChosenFile.empty()) {
    sFileBuff = ReadFileBytes(ChosenFile);
  }
  // The service setup carries the length in 32 bits.
  if (sFileBuff.empty() || sFileBuff.size() > UINT32_MAX) {
    sFileBuff.clear();
    return false;
  }
  // Written whole, a longer item would overwrite the next one in the flash.
  const std::string tooLong = FlashRoomProblem(DownIndex, sFileBuff.size());
  if (!tooLong.empty()) {
    host_.ShowLogOnRichEdit(std::string(row.DownName) + " [" + "Failed" + "]:" + tooLong, true);
    ++Statistics_F;
    sFileBuff.clear();
    return false;
  }
  sFlashAddr = DownFlashAddr(DownIndex);
  ItemName = row.DownName;
  return true;
}

void DownloadEngine::StartItem() {
  std::string err;
  if (!SendServiceSetup(ctx_, sFlashAddr, sFileLen, err)) {
    AbortRun(err);
    return;
  }
  CreateTransmitThread();
  ResumeTransmitThread();
  host_.SetProgressMax(static_cast<int>(std::min<int64_t>(FileLen / 256 + 1, INT_MAX)));
  ++DownCount;
  host_.ShowStatusTexts("Download " + ItemName,
                        std::to_string(DownCount) + " of  " + std::to_string(DownTotal));
  SleepMs(100);
  SendTransferFrame(ctx_, StartDownloadFrame(), err);
  RestartReplyTimer();
}

void DownloadEngine::StartFirmwareItem() {
  std::string err;
  if (!WaitUpgradeReady(ctx_, err)) {
    AbortRun(err);
    return;
  }
  CreateTransmitThread();
  ResumeTransmitThread();
  host_.SetProgressMax(static_cast<int>(std::min<int64_t>(FileLen / 256 + 1, INT_MAX)));
  host_.ShowStatusTexts("Firmware Updating......", std::to_string(1) + " of  " + std::to_string(1));
  SendTransferFrame(ctx_, FirmwareHeaderFrame(static_cast<uint32_t>(FileLen), sFileCrc), err);
  RestartReplyTimer();
}

void DownloadEngine::FinishRun() {
  std::string ignored;
  SetTransferSpeed(ctx_, ctx_.SelectedBaud, ignored);
  ReleaseTransferPort(kEndPauseMs);
  host_.StopSecondsCounter();
  outcome_ = RunOutcome::kDone;
  host_.ShowMessageBox("Done! [Succeed " + std::to_string(Statistics_S) + " / Failed " +
                           std::to_string(Statistics_F) + "]",
                       MB_ICONINFORMATION_OK);
  host_.actBtnEnableExecute();
  host_.StopProgress();
}

void DownloadEngine::AbortRun(const std::string& err) {
  std::string ignored;
  SetTransferSpeed(ctx_, ctx_.SelectedBaud, ignored);
  ReleaseTransferPort(kAbortPauseMs);
  outcome_ = RunOutcome::kAborted;
  host_.ShowMessageBox(err, MB_ICONERROR_OK);
  host_.actBtnEnableExecute();
  host_.StopProgress();
}

}  // namespace lumora
