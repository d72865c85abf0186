/*
 * Turns the download commands into runs. A command checks its rows, gets its file's bytes if it
 * uses one, builds a RunPlan and passes it through Begin to driver_, which carries it out. Whether
 * a run is active is asked of the driver's machine and not stored here, so refusals follow the run
 * itself. FormatStorage bypasses the driver and uses the transfer port directly, so it tests
 * RunActive on its own.
 */
#include "download/download_engine.h"

#include <algorithm>
#include <utility>

#include "download/chosen_file.h"
#include "download/flash_catalogue.h"
#include "download/run_plan.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

bool RowsChosen(const std::vector<int>& rows, int first, int last) {
  // all_of is true for an empty list, so emptiness needs its own test.
  return !rows.empty() && std::all_of(rows.begin(), rows.end(),
                                      [&](int row) { return row >= first && row <= last; });
}

}  // namespace

// ctx, settings and messages are kept by reference and must outlive the engine; observer and owner
// are only passed on to the driver.
DownloadEngine::DownloadEngine(SerialContext& ctx, const ToolSettings& settings,
                               DownloadObserver& observer, MessageBoxes& messages,
                               OwnerThread& owner)
    : ctx_(ctx),
      settings_(settings),
      messages_(messages),
      driver_(ctx, settings, observer, messages, owner) {}

bool DownloadEngine::RefuseWhileRunning() {
  if (!RunActive()) return false;
  messages_.ShowMessageBox("A transfer is already under way.", MB_ICONERROR_OK);
  return true;
}

std::optional<RunJournal> DownloadEngine::InterruptedRun() const {
  std::optional<RunJournal> journal =
      ReadRunJournal(driver_.JournalFolder(), ctx_.SelectedPort, JournalNow());
  // A journal without confirmed rows gives a resumed run nothing to pass over, so it counts as
  // none.
  if (journal && journal->confirmed.empty()) return std::nullopt;
  return journal;
}

RunStart DownloadEngine::Begin(RunPlan plan, bool lineReady, std::optional<std::string> resultText,
                               bool resume) {
  RunSetup setup;
  setup.portName = ctx_.SelectedPort;
  setup.userBaud = ctx_.SelectedBaud;
  setup.replyTimeoutMs = settings_.reply_timeout_ms;
  setup.lineReady = lineReady;
  setup.resultText = std::move(resultText);
  // Without resume the journal is not even read, and confirmedBefore stays as RunSetup made it.
  if (const std::optional<RunJournal> journal = resume ? InterruptedRun() : std::nullopt) {
    setup.confirmedBefore = RunSetup::ConfirmedRows{journal->model, journal->confirmed};
  }
  driver_.Start(std::move(plan), std::move(setup));
  RunStart start;
  // Start returns no result of its own: what came of it is read back from the driver, so these
  // lines must follow the call.
  start.started = driver_.Machine().Began();
  start.stopped = driver_.Machine().StoppedBeforeSwitch();
  start.unknownModel = driver_.UnknownModel();
  start.openFailure = driver_.PortOpenFailure();
  return start;
}

RunStart DownloadEngine::DownloadSingle(int row, const std::string& filePath) {
  return DownloadRows({row}, filePath);
}

// True means refused, with the message already shown, so callers just return an empty RunStart.
bool DownloadEngine::RefuseRows(const std::vector<int>& rows) {
  if (RefuseWhileRunning()) return true;
  if (RowsChosen(rows, 1, kDownFileCount)) return false;
  messages_.ShowMessageBox("No item is chosen: choose a row from 1 to 93.", MB_ICONERROR_OK);
  return true;
}

RunStart DownloadEngine::DownloadRows(const std::vector<int>& rows, const std::string& filePath) {
  if (RefuseRows(rows)) return {};
  // Read whole before the first byte goes out: a file that fails now leaves
  // the display as it was, not at the transfer speed.
  ChosenFile chosen;
  if (const std::string refused = ReadChosenFile(rows, filePath, chosen); !refused.empty()) {
    messages_.ShowMessageBox(refused, MB_ICONERROR_OK);
    return {};
  }
  return DownloadChosen(rows, std::move(chosen));
}

RunStart DownloadEngine::DownloadChosen(const std::vector<int>& rows, ChosenFile chosen) {
  // Tested here too because a program may call this directly with a file it has read; coming from
  // DownloadRows, the rows have already passed once.
  if (RefuseRows(rows)) return {};
  return Begin(BuildRunPlan(rows, false, std::move(chosen.data)), false);
}

void DownloadEngine::StartPreparedRun(const std::vector<int>& rows, const std::string& filePath) {
  if (!RowsChosen(rows, 1, kDownFileCount)) return;
  ChosenFile chosen;
  ReadChosenFile(rows, filePath, chosen);
  Begin(BuildRunPlan(rows, false, std::move(chosen.data)), true);
}

RunStart DownloadEngine::DownloadAllFonts(bool resume) {
  std::vector<int> rows;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) rows.push_back(row);
  return DownloadFonts(rows, resume);
}

RunStart DownloadEngine::DownloadFonts(const std::vector<int>& rows, bool resume) {
  if (RefuseWhileRunning()) return {};
  // Narrower than RefuseRows: row 93, which DownloadRows accepts, is refused here.
  if (!RowsChosen(rows, kFirstFontRow, kLastFontRow)) {
    messages_.ShowMessageBox("No font set is chosen.", MB_ICONERROR_OK);
    return {};
  }
  // Only this command sets the report text; the others leave it as it is.
  return Begin(BuildRunPlan(rows, true, {}, settings_.glyphs), false, "Download: \r\n\r\n", resume);
}

OpResult DownloadEngine::FormatStorage() {
  if (RunActive()) return OpResult::Failure("A transfer is already under way.");
  if (OpResult opened = EnsureTransferPort(ctx_); !opened) return opened;
  std::string err;
  const bool sent = SendTransferFrame(ctx_, FormatStorageFrame(), err);
  // Closing and releasing happen whether or not the frame went out, so a failed send does not
  // leave the port open or held.
  CloseTransferPort(ctx_);
  ReleaseTransferHold(ctx_);
  return {sent, err, {}};
}

}  // namespace lumora
