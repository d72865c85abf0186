#pragma once
// The commands of the Download File page: the single download (any row, the
// firmware too), the font downloads and the storage format. A download
// command checks what it is asked and reads its file before anything goes
// to the display, settles the run's plan, and hands it to the run's driver
// (run_driver.h), which carries the run on the thread of an OwnerThread
// until RunActive() is false. The run tells the window (or the command line)
// what it does through a DownloadObserver and shows its messages through
// MessageBoxes.
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/message_box.h"
#include "common/op_result.h"
#include "common/tool_settings.h"
#include "download/chosen_file.h"
#include "download/download_observer.h"
#include "download/download_run_state.h"
#include "download/owner_thread.h"
#include "download/run_driver.h"
#include "download/run_journal.h"
#include "serial/port_connection.h"
#include "serial/serial_context.h"

namespace lumora {

// What a command that starts a run came to.
struct RunStart {
  bool started = false;
  // The name the display gave when it is not among the models this tool
  // writes to and that kept the run from starting; empty otherwise.
  std::string unknownModel;
  // Why the transfer port could not be opened, when that kept the run from
  // starting.
  OpenFailure openFailure;
  // A stop asked for (SerialContext::StopRequested) ended the preparation
  // before the display's speed was changed; the port is closed, nothing shown.
  bool stopped = false;
  explicit operator bool() const { return started; }
};

class DownloadEngine {
 public:
  DownloadEngine(SerialContext& ctx, const ToolSettings& settings, DownloadObserver& observer,
                 MessageBoxes& messages, OwnerThread& owner);

  // --- Commands of the Download File page. Each reports its failures as
  // message boxes; the run it starts goes on on the owner's thread.
  // Downloads catalogue row 1..93 from filePath (row 93: the firmware path).
  RunStart DownloadSingle(int row, const std::string& filePath);
  // The same for several rows in row order, each from filePath.
  RunStart DownloadRows(const std::vector<int>& rows, const std::string& filePath);
  // The same with the file read already (ReadChosenFile), by a program that
  // asks a question about it first.
  RunStart DownloadChosen(const std::vector<int>& rows, ChosenFile chosen);
  // The run of DownloadRows once the transfer port is ready, without its
  // checks of the file (rows outside 1..93 start nothing). A program that
  // readies the line its own way (an in-memory display) starts here.
  void StartPreparedRun(const std::vector<int>& rows, const std::string& filePath);
  // Downloads font rows 1..76 from the built-in font images. resume: the
  // rows that the journal of this port (InterruptedRun) says the display
  // confirmed are passed over, when the display gives the journal's model.
  RunStart DownloadAllFonts(bool resume = false);
  // The same for the chosen font rows only (each from 1 to 76).
  RunStart DownloadFonts(const std::vector<int>& rows, bool resume = false);
  // The journal of a run on SelectedPort that was cut off, when it can be
  // used (run_journal.h: this port, at most a day old) and confirms rows.
  std::optional<RunJournal> InterruptedRun() const;
  // Where the runs' journals are kept (the user's state folder unless set).
  void SetJournalFolder(std::string folder) { driver_.SetJournalFolder(std::move(folder)); }
  // Why the run's journal could not be written; empty when it could.
  const std::string& JournalError() const { return driver_.JournalError(); }
  // Sends the format command at the selected speed; the port is closed after.
  // A port that could not be opened fails with the open's own failure.
  OpResult FormatStorage();

  bool RunActive() const { return Outcome() == RunOutcome::kRunning; }
  RunOutcome Outcome() const { return driver_.Machine().Outcome(); }

  // The run's driver: the display's replies (TransmitSwap), the reply timer
  // (timOutTimer) and a stop (StopRun) go to it.
  RunDriver& Driver() { return driver_; }
  void TransmitSwap(const Bytes& sRead) { driver_.TransmitSwap(sRead); }
  void timOutTimer() { driver_.timOutTimer(); }
  // The user stops a run under way (the command line's Ctrl-C): the watch
  // stops, the display is told to go back to SelectedBaud, as at a run's
  // normal end, and the port is closed. No message is shown.
  void StopRun() { driver_.StopRun(); }

  // The model the display gave in the last run's preparation ("" before).
  const std::string& DisplayModel() const { return driver_.Machine().Model(); }
  // The run's state, read-only (the window's names).
  const DownloadRunState& Run() const { return driver_.Machine().State(); }

 private:
  // The run of plan, from the device check on.
  RunStart Begin(RunPlan plan, bool lineReady, std::optional<std::string> resultText = {},
                 bool resume = false);
  bool RefuseWhileRunning();
  // Refuses (with its message) a run while one is under way, or of no rows
  // or rows outside 1..93.
  bool RefuseRows(const std::vector<int>& rows);

  SerialContext& ctx_;
  const ToolSettings& settings_;
  MessageBoxes& messages_;
  RunDriver driver_;
};

}  // namespace lumora
