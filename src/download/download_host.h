#pragma once
// What the transfer engine needs from the program that runs it, in the
// window's names: the busy state, progress, status texts, log, messages, the
// seconds counter, the reply timer and the hand-over to the owner's thread.
// The Qt window implements all of it with widgets, QTimer and queued calls.
// Programs without a window (the command line, the benchmark, the tests) build
// on LoopDownloadHost, which owns the loop and the timer and shows nothing
// unless told to.
//
// Every method except PostToOwner is called on the owner's thread.
#include <functional>
#include <string>

#include "common/message_box.h"

namespace lumora {

class DownloadHost : public MessageBoxes {
 public:
  // Busy state: disables the pages, the port group and four buttons, and back.
  virtual void actBtnDisableExecute() = 0;
  virtual void actBtnEnableExecute() = 0;

  // Progress and status bar; each call is visible before it returns.
  virtual void StartProgress(const std::string& text, int max, int clearLog) = 0;
  virtual void StopProgress() = 0;
  virtual void SetProgressPos(int value) = 0;
  virtual void SetProgressMax(int value) = 0;
  virtual void ShowStatusTexts(const std::string& text1, const std::string& text2) = 0;
  // One log line; error lines are shown in red (or marked).
  virtual void ShowLogOnRichEdit(const std::string& text, bool error) = 0;
  // Switches the seconds counter (tmr1) off.
  virtual void StopSecondsCounter() = 0;

  // The reply timer (timOut): each restart begins a fresh count of intervalMs;
  // when it runs out the host calls the engine's timOutTimer() on its thread.
  virtual void RestartReplyTimer(int intervalMs) = 0;
  virtual void StopReplyTimer() = 0;

  // Called from the receive watch's thread: queue fn to run on the owner's
  // thread (the window's message 0x0044). Never runs fn synchronously.
  virtual void PostToOwner(std::function<void()> fn) = 0;
};

}  // namespace lumora
