#pragma once
// A FormView for tests: it keeps every drawing, message box, file request
// and timer the form asked for, answers the boxes and dialogs from queues,
// and runs the form's timers and posted work as a window's thread would
// (Pump), so a test drives the form exactly as a toolkit does.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "form/form_view.h"
#include "form/main_form.h"

namespace lumora {

class RecordingView : public FormView {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override {
    messages.push_back(request);
    // The box is modal: what the toolkit would deliver meanwhile runs here.
    if (whileBoxOpen) whileBoxOpen(request);
    if (!AsksYesNo(request.flags)) return ID_OK;
    if (answers.empty()) return ID_NO;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    fileRequests.push_back(request);
    if (fileNames.empty()) return std::nullopt;
    std::optional<std::string> name = fileNames.front();
    fileNames.pop_front();
    return name;
  }
  void StartTimer(FormTimer timer, int intervalMs) override {
    timers[timer] = {intervalMs, Clock::now() + std::chrono::milliseconds(intervalMs)};
  }
  void StopTimer(FormTimer timer) override { timers.erase(timer); }
  void Wake() override {
    const std::lock_guard<std::mutex> lock(wakeMutex_);
    ++wakes_;
    woken_.notify_all();
  }
  void Draw(const FormState& state) override {
    ++draws;
    if (onDraw) onDraw(state);
    drawn = state;  // what the window shows now
  }
  void PaintNow() override { ++paints; }
  void Close() override { closed = true; }

  bool TimerRunning(FormTimer timer) const { return timers.count(timer) > 0; }
  int TimerInterval(FormTimer timer) const {
    return TimerRunning(timer) ? timers.at(timer).intervalMs : 0;
  }
  std::string LastText() const { return messages.empty() ? "" : messages.back().text; }
  int LastFlags() const { return messages.empty() ? 0 : messages.back().flags; }

  // The window's thread: runs due timers and posted work until done() holds
  // or maxWait has passed. Returns done().
  bool Pump(MainForm& form, const std::function<bool()>& done,
            std::chrono::milliseconds maxWait = std::chrono::seconds(20)) {
    const auto end = Clock::now() + maxWait;
    while (!done()) {
      if (Clock::now() > end) return false;
      FireDueTimers(form);
      bool woken = false;
      {
        std::unique_lock<std::mutex> lock(wakeMutex_);
        woken_.wait_for(lock, std::chrono::milliseconds(5), [this] { return wakes_ > 0; });
        woken = wakes_ > 0;
        wakes_ = 0;
      }
      if (woken) form.RunPosted();
    }
    return true;
  }

  std::vector<MessageBoxRequest> messages;
  std::deque<int> answers;                           // Yes/No answers, in order (default No)
  std::deque<std::optional<std::string>> fileNames;  // dialog answers (default cancel)
  std::vector<FileDialogRequest> fileRequests;
  std::function<void(const MessageBoxRequest&)> whileBoxOpen;
  std::function<void(const FormState&)> onDraw;
  FormState drawn;
  int draws = 0;
  int paints = 0;
  bool closed = false;

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    int intervalMs = 0;
    Clock::time_point due;
  };

  void FireDueTimers(MainForm& form) {
    for (FormTimer timer : {FormTimer::tmr1, FormTimer::timOut}) {
      const auto it = timers.find(timer);
      if (it == timers.end() || Clock::now() < it->second.due) continue;
      it->second.due += std::chrono::milliseconds(it->second.intervalMs);
      form.TimerFired(timer);
    }
  }

  std::map<FormTimer, Timer> timers;
  std::mutex wakeMutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

}  // namespace lumora
