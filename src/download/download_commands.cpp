// The commands of the Download File page: transfer preparation, the single
// download, the all-fonts download and the storage format.
#include <algorithm>
#include <utility>

#include "common/clock.h"
#include "common/file_io.h"
#include "download/chosen_file.h"
#include "download/download_engine.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "serial/serial_link.h"
#include "transfer/device_auth.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

// True when rows is not empty and each row lies in first..last, both ends included. The empty test
// is needed because all_of is true for an empty list, and StartRun dereferences the smallest row.
bool RowsChosen(const std::vector<int>& rows, int first, int last) {
  return !rows.empty() && std::all_of(rows.begin(), rows.end(),
                                      [&](int row) { return row >= first && row <= last; });
}

}  // namespace

bool DownloadEngine::RefuseWhileRunning() {
  if (!RunActive()) return false;
  messages_.ShowMessageBox("A transfer is already under way.", MB_ICONERROR_OK);
  return true;
}

void DownloadEngine::StartRun(const std::vector<int>& rows, bool charSetAll,
                              const std::string& chosenFile, Bytes chosenData) {
  // Nothing of an earlier run (left-over bytes, a notification that was
  // never handled, the file of an earlier command) may reach this one.
  KillTransmitThread();
  run_.sReadBuff.clear();
  RxHandledEvent.Set();
  itemEnded_ = false;
  run_.ItemName.clear();
  outcome_ = RunOutcome::kRunning;

  SetDownListNull();
  for (int row : rows) run_.DownList[static_cast<size_t>(row)] = true;
  run_.DownTotal = GetDownListTrueTotal();
  run_.Statistics_S = 0;
  run_.Statistics_F = 0;
  run_.DownCount = 0;
  run_.CharSetAll = charSetAll;
  run_.ChosenFile = chosenFile;
  run_.ChosenData = std::move(chosenData);
  run_.RunBytes = PlannedRunBytes();
  observer_.RunStarted();
  run_.DownIndex = *std::min_element(rows.begin(), rows.end());
  NextDownload();
}

RunStart DownloadEngine::PrepareTransfer() {
  RunStart start;
  std::string err;
  // From the device check to the run's end no other program may take the
  // port, though it is closed and opened again in between: it is held. A
  // preparation that starts no run leaves it closed and free.
  struct ReleaseUnlessStarted {
    SerialContext& ctx;
    const RunStart& start;
    ~ReleaseUnlessStarted() {
      if (start.started) return;
      CloseTransferPort(ctx);
      ReleaseTransferHold(ctx);
    }
  } release{ctx_, start};
  // A stop asked for during a step ends the preparation without its message:
  // the display is still at its own speed, so closing the port is all it takes.
  const auto stopped = [&] {
    if (!StopAsked(ctx_.StopRequested)) return false;
    start.stopped = true;
    return true;
  };
  const auto open = [&] {
    if (ctx_.TransferPort || OpenTransferPort(ctx_, ctx_.SelectedPort, ctx_.SelectedBaud, err,
                                              &start.openFailure) == PortOpenResult::Opened) {
      return true;
    }
    messages_.ShowMessageBox(err, MB_ICONERROR_OK);
    return false;
  };
  // Opened here, not by the check, so that it is held before the check ends.
  if (!open()) return start;
  HoldTransferPort(ctx_, ctx_.SelectedPort);
  if (!CheckDevice(ctx_, settings_, err, &start.openFailure)) {
    if (!stopped()) messages_.ShowMessageBox(err, MB_ICONERROR_OK);
    return start;
  }
  if (!open()) return start;
  std::string named;
  if (!DetectDevice(ctx_, err, named)) {
    // Released (on the way out), so that display commands can use the port again.
    if (stopped()) return start;
    if (!named.empty() && !IsKnownModel(named)) start.unknownModel = named;
    messages_.ShowMessageBox("Not found the devies!" + err, MB_ICONERROR_OK);
    return start;
  }
  if (stopped()) return start;
  SetTransferSpeed(ctx_, kTransferBaud, err);
  // Not cut short by a stop: the display must have switched before this end
  // follows it and can tell it to go back.
  SleepMs(500);
  SetCommSpeed(ctx_.TransferPort, kTransferBaud);
  SleepMs(100);
  start.started = true;
  return start;
}

RunStart DownloadEngine::DownloadSingle(int row, const std::string& filePath) {
  return DownloadRows({row}, filePath);
}

RunStart DownloadEngine::DownloadRows(const std::vector<int>& rows, const std::string& filePath) {
  if (RefuseWhileRunning()) return {};
  if (!RowsChosen(rows, 1, kDownFileCount)) {
    messages_.ShowMessageBox("No item is chosen: choose a row from 1 to 93.", MB_ICONERROR_OK);
    return {};
  }
  if (const std::string refused = ChosenFileProblem(rows, filePath); !refused.empty()) {
    messages_.ShowMessageBox(refused, MB_ICONERROR_OK);
    return {};
  }
  // Read whole before the first byte goes out: a file that fails now leaves
  // the display as it was, not at the transfer speed.
  Bytes data;
  if (std::string reason; !filePath.empty() && RowsTakeChosenFile(rows) &&
                          !ReadUserFile(filePath, kDisplayFlashBytes, data, reason)) {
    messages_.ShowMessageBox("Cannot read " + filePath + ": " + reason, MB_ICONERROR_OK);
    return {};
  }
  RunStart start = PrepareTransfer();
  if (start) StartRun(rows, false, filePath, std::move(data));
  return start;
}

void DownloadEngine::StartPreparedRun(const std::vector<int>& rows, const std::string& filePath) {
  if (!RowsChosen(rows, 1, kDownFileCount)) return;
  Bytes data;
  std::string reason;
  if (!filePath.empty()) ReadUserFile(filePath, kDisplayFlashBytes, data, reason);
  StartRun(rows, false, filePath, std::move(data));
}

RunStart DownloadEngine::DownloadAllFonts() {
  std::vector<int> rows;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) rows.push_back(row);
  return DownloadFonts(rows);
}

RunStart DownloadEngine::DownloadFonts(const std::vector<int>& rows) {
  if (RefuseWhileRunning()) return {};
  if (!RowsChosen(rows, kFirstFontRow, kLastFontRow)) {
    messages_.ShowMessageBox("No font set is chosen.", MB_ICONERROR_OK);
    return {};
  }
  RunStart start = PrepareTransfer();
  if (!start) return start;
  // Only this command sets the report text; the others leave it as it is.
  run_.sResultText = "Download: \r\n\r\n";
  StartRun(rows, true, "", {});
  return start;
}

int64_t DownloadEngine::PlannedRunBytes() const {
  int64_t total = 0;
  for (int row = 1; row < kDownListEnd; ++row) {
    if (!run_.DownList[static_cast<size_t>(row)] || !IsDownRowSupported(row)) continue;
    if (run_.CharSetAll && row <= kLastFontRow) {
      total += static_cast<int64_t>(BuiltInFontImageSize(DownFiles(row).DownName));
    } else if (!run_.CharSetAll && RowTakesChosenFile(row)) {
      total += static_cast<int64_t>(run_.ChosenData.size());
    }
  }
  return total;
}

// Sends the format frame without identifying the device or changing the speed. Success means that
// the frame was sent, as no answer is read here. Errors go to err, not to a message box.
bool DownloadEngine::FormatStorage(std::string& err, OpenFailure* openFailure) {
  if (RunActive()) {
    err = "A transfer is already under way.";
    return false;
  }
  if (!ctx_.TransferPort && OpenTransferPort(ctx_, ctx_.SelectedPort, ctx_.SelectedBaud, err,
                                             openFailure) != PortOpenResult::Opened) {
    return false;
  }
  const bool sent = SendTransferFrame(ctx_, FormatStorageFrame(), err);
  // Closes the port whether or not the send worked, so that display commands can use it again.
  ReleaseTransferPort(0);
  return sent;
}

}  // namespace lumora
