#pragma once
// The receive watch of a transfer item: a thread that waits for bytes on the
// transfer port and tells the owner's thread, which does all reading. The two
// take turns through the manual-reset event RxHandledEvent: the watch resets
// it just before it notifies, and waits for it to be set again (by the owner,
// once it has handled the notification) before it waits on the port again.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "serial/serial_port.h"

namespace lumora {

// A manual-reset event: stays set until reset, and wakes every waiter.
class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool signalled) : signalled_(signalled) {}
  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set (true) or stop is requested (false).
  bool Wait(const StopSignal& stop);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_;
};

// One watch (TTransmitThread), created per transfer item. Resume starts its
// thread. Suspend is a cooperative stop: once it has returned, the watch
// notifies no more. Kill also waits until the thread has ended; it must come
// before the port is closed (the destructor kills too).
class ReceiveWatch {
 public:
  // portFailed: the port's receive wait kept failing (device gone, line hung
  // up); the owner checks the port and ends the transfer if it is gone.
  // Called on the watch's thread; it must only queue work for the owner.
  using Notify = std::function<void(bool portFailed)>;

  // pauseMs: the pause before each wait (0: wait again at once).
  ReceiveWatch(SerialPort& port, ManualResetEvent& rxHandled, int pauseMs, Notify notify);
  ~ReceiveWatch();
  ReceiveWatch(const ReceiveWatch&) = delete;
  ReceiveWatch& operator=(const ReceiveWatch&) = delete;

  // The waits of the watch's thread, for a test that must act while the
  // watch is in one of them.
  enum class WaitPoint { Pause, RxHandled, Port };
  // Called on the watch's thread just before each wait; set before Resume.
  void SetWaitHook(std::function<void(WaitPoint)> hook) { waitHook_ = std::move(hook); }

  void Resume();
  void Suspend();
  void Kill();
  bool Stopped() const;

 private:
  void Execute();
  bool Pause(int ms);
  void Reached(WaitPoint point) const {
    if (waitHook_) waitHook_(point);
  }

  SerialPort& port_;
  ManualResetEvent& rxHandled_;
  const int pauseMs_;
  Notify notify_;
  std::function<void(WaitPoint)> waitHook_;
  mutable std::mutex mutex_;  // orders a stop against a notification being sent
  // Not mutex_: Suspend holds that while the stop request wakes the pause.
  std::mutex pauseMutex_;
  std::condition_variable pause_;
  bool stopped_ = false;
  StopSignal stop_;
  std::thread thread_;
};

}  // namespace lumora
