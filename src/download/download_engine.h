#pragma once
// The download engine: the sequencer that writes catalogue items into the
// display's flash one after the other, the dispatch of the display's replies,
// the receive watch of each item, the reply time-out and the commands of the
// Download File page. It tells the window (or the command line) what the run
// does through a DownloadObserver, shows the run's messages through
// MessageBoxes and runs on the thread of an OwnerThread; only the receive
// watch has a thread of its own, and it merely posts to the owner.
//
// A run: a command (DownloadSingle, DownloadAllFonts) checks and prepares the
// connection, selects rows and calls NextDownload once; from then on the
// owner's loop drives the run through posted notifications and the reply
// timer until RunActive() is false.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/message_box.h"
#include "common/tool_settings.h"
#include "download/download_observer.h"
#include "download/download_run_state.h"
#include "download/owner_thread.h"
#include "serial/port_connection.h"
#include "serial/receive_watch.h"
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

inline constexpr int kTransferBaud = 115200;

class DownloadEngine {
 public:
  DownloadEngine(SerialContext& ctx, const ToolSettings& settings, DownloadObserver& observer,
                 MessageBoxes& messages, OwnerThread& owner);
  ~DownloadEngine();
  DownloadEngine(const DownloadEngine&) = delete;
  DownloadEngine& operator=(const DownloadEngine&) = delete;

  // --- Commands of the Download File page. Each reports its failures as
  // message boxes; the run it starts goes on on the owner's thread.
  // Downloads catalogue row 1..93 from filePath (row 93: the firmware path).
  RunStart DownloadSingle(int row, const std::string& filePath);
  // The same for several rows in row order, each from filePath.
  RunStart DownloadRows(const std::vector<int>& rows, const std::string& filePath);
  // The run of DownloadRows once the transfer port is ready, without its
  // checks of the file (rows outside 1..93 start nothing). A program that
  // readies the line its own way (an in-memory display) starts here.
  void StartPreparedRun(const std::vector<int>& rows, const std::string& filePath);
  // Downloads font rows 1..76 from the built-in font images.
  RunStart DownloadAllFonts();
  // The same for the chosen font rows only (each from 1 to 76).
  RunStart DownloadFonts(const std::vector<int>& rows);
  // Sends the format command at the selected speed; the port is closed after.
  // openFailure, when given, says whether (and why) the port could not be opened.
  bool FormatStorage(std::string& err, OpenFailure* openFailure = nullptr);

  bool RunActive() const { return outcome_ == RunOutcome::kRunning; }
  RunOutcome Outcome() const { return outcome_; }

  // --- Reply reassembly (owner's thread): appends sRead to sReadBuff and
  // dispatches every complete frame in order, stopping after a download end
  // (the bytes left belong to what follows). The receive watch's
  // notifications call it; so may a program that feeds the replies itself.
  void TransmitSwap(const Bytes& sRead);

  // --- The reply timer ran out: stop the watch, close the port, report.
  void timOutTimer();
  // --- The user stops a run under way (the command line's Ctrl-C): the watch
  // stops, the display is told to go back to SelectedBaud, as at a run's
  // normal end, and the port is closed. No message is shown.
  void StopRun();

  // --- The run's state, read-only (the window's names).
  const DownloadRunState& Run() const { return run_; }

 private:
  // Device check, open, model query and both speed switches.
  RunStart PrepareTransfer();
  // The set-up every run shares: the rows chosen, the counts at 0, where
  // the data comes from (chosenData: the bytes of chosenFile); then its first
  // step.
  void StartRun(const std::vector<int>& rows, bool charSetAll, const std::string& chosenFile,
                Bytes chosenData);
  // The bytes of every item the chosen rows will write (RunBytes).
  int64_t PlannedRunBytes() const;

  // --- Sequencer.
  void SetDownListNull();
  int GetDownListTrueTotal() const;
  // The next step of the run.
  void NextDownload();
  bool LoadItemData();
  void StartFirmwareItem();
  void StartItem();
  void RestartReplyTimer();

  // --- Dispatch of one complete frame.
  void TransmitExp(const Bytes& S);
  // The current item is over: counted, logged and the next row started.
  // failure is empty when it succeeded; ownReason marks a failure this tool
  // found (not the display's CRC), which is logged for every row.
  void EndItem(const std::string& failure, bool ownReason);

  // --- Receive watch of the current item. Without an open transfer port no
  // watch is created.
  void CreateTransmitThread();
  void ResumeTransmitThread();
  void SuspendTransmitThread();
  void KillTransmitThread();
  // The handler of a notification posted by watch number watchId: reads every
  // waiting byte and passes them to TransmitSwap, then sets RxHandledEvent.
  // A notification of a watch that has been stopped or replaced is ignored.
  void WMCommNotify(uint64_t watchId, bool portFailed);

  // --- Run endings.
  void FinishRun();
  void AbortRun(const std::string& err);
  void EndRunPortLost(const std::string& reason);
  // Sets the outcome and tells the observer the run is over.
  void EndRun(RunOutcome outcome);
  void ReleaseTransferPort(int pauseBeforeCloseMs);
  bool RefuseWhileRunning();

  SerialContext& ctx_;
  const ToolSettings& settings_;
  DownloadObserver& observer_;
  MessageBoxes& messages_;
  OwnerThread& owner_;
  DownloadRunState run_;
  ManualResetEvent RxHandledEvent{true};
  RunOutcome outcome_ = RunOutcome::kNone;
  bool itemEnded_ = false;  // set by a download end while TransmitSwap dispatches
  std::unique_ptr<ReceiveWatch> watch_;
  uint64_t watchId_ = 0;
  // Posted notifications hold a weak reference: once the engine is gone they
  // do nothing.
  std::shared_ptr<DownloadEngine*> self_;
};

}  // namespace lumora
