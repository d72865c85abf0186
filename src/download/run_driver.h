#pragma once
// The driver of a download run: it owns what the state machine
// (download_run.h) may not touch (the transfer port, the receive watch, the
// reply timer, the pauses, the synchronous exchanges) and feeds the machine
// what they bring. It runs on the owner's thread, as every step of a run
// does; the receive watch has a thread of its own but only signals that
// bytes arrived, and the owner's thread reads them.
#include <cstdint>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "common/message_box.h"
#include "common/tool_settings.h"
#include "download/download_observer.h"
#include "download/download_run.h"
#include "download/owner_thread.h"
#include "serial/port_connection.h"
#include "serial/receive_watch.h"
#include "serial/serial_context.h"

namespace lumora {

class RunDriver {
 public:
  RunDriver(SerialContext& ctx, const ToolSettings& settings, DownloadObserver& observer,
            MessageBoxes& messages, OwnerThread& owner);
  ~RunDriver();
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;

  // Starts a run of plan and carries it until it waits for the display (or
  // is over: a preparation that failed, a run of rows with nothing to write).
  void Start(RunPlan plan, RunSetup setup);

  // The reassembly (owner's thread): appends sRead to sReadBuff and hands the
  // machine every complete frame in order while an item streams, stopping
  // after the frame that ends an item (the bytes left belong to what
  // follows). The receive watch's signals call it; so may a program that
  // feeds the replies itself.
  void TransmitSwap(const Bytes& sRead);
  // The reply timer ran out.
  void timOutTimer();
  // The person stops the run.
  void StopRun();

  const DownloadRun& Machine() const { return machine_; }
  // The name the display gave in the preparation's model query when it is
  // not among the models this tool writes to; empty otherwise.
  const std::string& UnknownModel() const { return unknownModel_; }
  // Why the transfer port could not be opened in the preparation.
  const OpenFailure& PortOpenFailure() const { return openFailure_; }

  // The folder of the runs' journals (run_journal.h); the user's state
  // folder unless set.
  void SetJournalFolder(std::string folder) { journalFolder_ = std::move(folder); }
  const std::string& JournalFolder() const { return journalFolder_; }
  // Why the journal could not be written in this run; empty when it could.
  const std::string& JournalError() const { return journalError_; }

 private:
  void Feed(const RunEvent& event);
  // Carries out steps, and the steps of every event they end with.
  void Carry(Steps steps);
  // Carries out one step; the event it ends with, if the machine waits for one.
  std::optional<RunEvent> CarryOut(const Step& step);
  RunEvent RunExchange(const Exchange& exchange);
  RunEvent OpenTransfer(const OpenPortStep& open);
  void Tell(const ObserverEvent& event);
  void Keep(const KeepJournal& journal);

  // The receive watch of the current item.
  void StartWatch();
  // A signal of watch number watchId (posted to the owner's thread): reads
  // every waiting byte and passes them to TransmitSwap, then sets
  // RxHandledEvent. A signal of a watch that has been stopped or replaced
  // belongs to an item that is over and is dropped.
  void OnWatchSignal(uint64_t watchId, bool portFailed);

  SerialContext& ctx_;
  const ToolSettings& settings_;
  DownloadObserver& observer_;
  MessageBoxes& messages_;
  OwnerThread& owner_;
  DownloadRun machine_;
  Bytes sReadBuff;  // the reassembly buffer of the display's frames
  ManualResetEvent RxHandledEvent{true};
  std::unique_ptr<ReceiveWatch> watch_;
  uint64_t watchId_ = 0;
  std::string unknownModel_;
  OpenFailure openFailure_;
  std::string journalFolder_;
  std::string journalError_;
  // Posted signals hold a weak reference: once the driver is gone they do
  // nothing.
  std::shared_ptr<RunDriver*> self_;
};

}  // namespace lumora
