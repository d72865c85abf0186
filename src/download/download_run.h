#pragma once
// A download run as a state machine that does no I/O: it holds the run's
// state (DownloadRunState, under the window's names) and, for each event it
// is given, returns the steps to take (run_steps.h). It reads no clock,
// sleeps nowhere, owns no thread and knows no serial port: the driver
// (run_driver.h) carries the steps out and feeds it what comes back.
// src/download/README.md has its states and events.
#include <optional>
#include <string>
#include <vector>

#include "download/download_observer.h"
#include "download/download_run_state.h"
#include "download/run_events.h"
#include "download/run_plan.h"
#include "download/run_steps.h"

namespace lumora {

// Where the run waits; each phase waits for one kind of event (and a stop).
enum class RunPhase {
  kIdle,                // no run
  kOpening,             // the port for the device check (PortOpened)
  kCheckingDevice,      // the device check (ExchangeEnded)
  kReopening,           // the port again, which the check closed (PortOpened)
  kQueryingModel,       // the model query before the speed switch (ExchangeEnded)
  kQueryingBeforeItem,  // the model query before a row (ExchangeEnded)
  kPausingBeforeItem,   // the pause before an item's set-up (PauseElapsed)
  kWakingLoader,        // the firmware wake (ExchangeEnded)
  kSettingUp,           // the service setup's echo (ExchangeEnded)
  kStreaming,           // the display's frames, the reply timer, a lost port
};

struct RunSetup {
  std::string portName;        // SelectedPort, named when the port is lost
  int userBaud = 9600;         // SelectedBaud: the display's speed after the run
  int replyTimeoutMs = 10000;  // the reply timer's interval
  // The program readied the line itself (an in-memory display): the run
  // starts at its first row, with no device check, model query or switch.
  bool lineReady = false;
  // sResultText for this run, set once its line is readied; unset keeps the
  // text of an earlier run (only the all-fonts command sets one).
  std::optional<std::string> resultText;
  // Rows an earlier run on this port wrote and the display confirmed, with
  // the model they were written to: passed over (ItemEnd kConfirmedBefore)
  // when the display gives that model, every row runs when it gives another.
  struct ConfirmedRows {
    std::string model;
    std::vector<int> rows;
  };
  std::optional<ConfirmedRows> confirmedBefore;
};

inline constexpr int kTransferBaud = 115200;

class DownloadRun {
 public:
  DownloadRun();

  // A new run of plan; the steps up to its first wait.
  Steps Start(RunPlan plan, RunSetup setup);
  // The steps event calls for; none when the phase has no use for it.
  Steps Handle(const RunEvent& event);

  RunPhase Phase() const { return phase_; }
  RunOutcome Outcome() const { return outcome_; }
  bool Active() const { return phase_ != RunPhase::kIdle; }
  // The line was readied and the run began (false while preparing, and after
  // a preparation that failed or was stopped).
  bool Began() const { return began_; }
  // A stop ended the preparation before the display's speed was changed.
  bool StoppedBeforeSwitch() const { return stoppedBeforeSwitch_; }
  const DownloadRunState& State() const { return run_; }
  // The model the display gave in the preparation's query ("" before it).
  const std::string& Model() const { return model_; }

 private:
  void OnPortOpened(const PortOpened& opened, Steps& steps);
  void OnExchangeEnded(const ExchangeEnded& ended, Steps& steps);
  void OnPauseElapsed(Steps& steps);
  // TransmitExp: a display frame while an item streams.
  void TransmitExp(const ReplyFrame& frame, Steps& steps);
  void OnStop(Steps& steps);
  void OnTimeOut(Steps& steps);
  void OnPortLost(const PortLost& lost, Steps& steps);

  // The preparation could not go on: its message (if any), the port let go.
  void EndPreparation(const std::string& message, Steps& steps);
  // The display switched to the transfer speed; the run begins.
  void BeginRun(Steps& steps);
  // NextDownload: the next chosen row, from DownIndex on.
  void NextDownload(Steps& steps);
  // The row at DownIndex after its model query (the firmware has none).
  void HandleRow(Steps& steps);
  // The item at DownIndex into the run's state; false when it has no data.
  bool LoadItemData(const RunItem& item);
  void StartItem(Steps& steps);
  void AnswerBlockRequest(uint32_t block, Steps& steps);
  // The current item is over: counted, told and the next row begun. failure
  // is empty when it succeeded.
  void EndItem(const std::string& failure, bool ownReason, Steps& steps);
  void FinishRun(Steps& steps);
  void AbortRun(const std::string& err, Steps& steps);
  void EndRun(RunOutcome outcome, Steps& steps);
  const RunItem* PlannedItem(int row) const;
  // The rows of the plan the run writes: supported, not refused, with data.
  std::vector<int> WrittenRows() const;
  // Which rows an earlier run confirmed and this one passes over; whether
  // this run keeps a journal (several rows to write, or a resumed run).
  void SettleJournal(Steps& steps);
  bool PassedOver(int row) const;
  // The row at DownIndex, confirmed by an earlier run, is passed over.
  void PassOver(Steps& steps);
  void ConfirmItem(Steps& steps);

  RunPlan plan_;
  RunSetup setup_;
  DownloadRunState run_;
  RunPhase phase_ = RunPhase::kIdle;
  RunOutcome outcome_ = RunOutcome::kNone;
  bool began_ = false;
  bool stoppedBeforeSwitch_ = false;
  std::string model_;
  bool journaled_ = false;
  std::vector<int> passOver_;     // rows confirmed by an earlier run, passed over
  std::vector<int> confirmed_;    // every row confirmed so far, passed over or written
  std::vector<int> journalRows_;  // the rows the journal counts: this run's and earlier
  int64_t runBytes_ = 0;          // the plan's bytes less those passed over
};

}  // namespace lumora
