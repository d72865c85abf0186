#pragma once
// The download engine: the sequencer that writes catalogue items into the
// display's flash one after the other, the dispatch of the display's replies,
// the receive watch of each item, the reply time-out and the commands of the
// Download File page. It reaches the window (or the command line) only through
// DownloadHost, and runs on the host's thread; only the receive watch has a
// thread of its own, and it merely posts to the host.
//
// A run: a command (DownloadSingle, DownloadAllFonts) checks and prepares the
// connection, selects rows and calls NextDownload once; from then on the host's
// loop drives the run through posted notifications and the reply timer until
// RunActive() is false.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/tool_settings.h"
#include "download/download_host.h"
#include "download/download_run_state.h"
#include "serial/receive_watch.h"
#include "serial/serial_context.h"

namespace lumora {

enum class RunOutcome {
  kNone,      // no run yet
  kRunning,   // a run is under way
  kDone,      // every selected row was handled; "Done!" was reported
  kAborted,   // an item could not be started (service setup, firmware wake)
  kTimedOut,  // the display stopped answering
  kPortLost,  // the transfer port failed in the middle of an item
  kStopped,   // the user stopped the run (StopRun)
};

inline constexpr int kTransferBaud = 115200;

class DownloadEngine {
 public:
  DownloadEngine(SerialContext& ctx, const ToolSettings& settings, DownloadHost& host);
  ~DownloadEngine();
  DownloadEngine(const DownloadEngine&) = delete;
  DownloadEngine& operator=(const DownloadEngine&) = delete;

  // --- Commands of the Download File page. Each reports its failures to the
  // host as message boxes and returns false when no run was started.
  // Device check, open, model query and both speed switches.
  bool PrepareTransfer();
  // Downloads catalogue row 1..93 from filePath (row 93: the firmware path).
  bool DownloadSingle(int row, const std::string& filePath);
  // The same for several rows in row order, each from filePath.
  bool DownloadRows(const std::vector<int>& rows, const std::string& filePath);
  // The run of DownloadRows once the transfer port is ready, without its
  // checks of the file (rows outside 1..93 start nothing). A program that
  // readies the line its own way (an in-memory display) starts here.
  void StartPreparedRun(const std::vector<int>& rows, const std::string& filePath);
  // Downloads font rows 1..76 from the built-in font images.
  bool DownloadAllFonts();
  // The same for the chosen font rows only (each from 1 to 76).
  bool DownloadFonts(const std::vector<int>& rows);
  // Sends the format command at the selected speed; the port is closed after.
  bool FormatStorage(std::string& err);

  bool RunActive() const { return outcome_ == RunOutcome::kRunning; }
  RunOutcome Outcome() const { return outcome_; }

  // --- Sequencer.
  void SetDownListNull();
  int GetDownListTrueTotal() const;
  // The next step of the run; always true.
  bool NextDownload();

  // --- Reply reassembly and dispatch (owner's thread). TransmitSwap appends
  // sRead to sReadBuff and dispatches every complete frame in order, stopping
  // after a download end (the bytes left belong to what follows).
  bool TransmitSwap(const Bytes& sRead);
  bool TransmitExp(const Bytes& S);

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

  // --- The reply timer ran out: stop the watch, close the port, report.
  void timOutTimer();
  // --- The user stops a run under way (the command line's Ctrl-C): the watch
  // stops, the display is told to go back to SelectedBaud, as at a run's
  // normal end, and the port is closed. Nothing is reported to the host.
  void StopRun();

  // --- The run's state, read-only (the window's names).
  const DownloadRunState& Run() const { return run_; }

 private:
  void BeginRun();
  // The bytes of every item the chosen rows will write (RunBytes).
  int64_t PlannedRunBytes() const;
  void FinishRun();
  void AbortRun(const std::string& err);
  void EndRunPortLost(const std::string& reason);
  bool LoadItemData();
  void StartFirmwareItem();
  void StartItem();
  void RestartReplyTimer();
  void ReleaseTransferPort(int pauseBeforeCloseMs);
  bool RefuseWhileRunning();

  SerialContext& ctx_;
  const ToolSettings& settings_;
  DownloadHost& host_;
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
