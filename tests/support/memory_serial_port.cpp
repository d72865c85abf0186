#include "memory_serial_port.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace lumora {

// Shared by the line and its ports, so either may go first.
struct MemoryLine::State {
  explicit State(Answer a) : answer(std::move(a)) {}
  void Arrive(const Bytes& bytes) {
    waiting += bytes;
    sent += bytes.size();
    changed.notify_all();
  }

  const Answer answer;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Bytes> writes;
  Bytes written;
  size_t readAt = 0;  // of written, by Read
  Bytes waiting;      // sent, not yet read by the port
  size_t sent = 0;
  size_t taken = 0;
  std::vector<int> speeds;
  unsigned rearms = 0;
  int waiters = 0;  // of every port
  bool waitedSinceTaken = false;
  bool broken = false;
};

namespace {

constexpr const char* kBrokenText = "The line is lost";

class MemorySerialPort final : public SerialPort {
 public:
  MemorySerialPort(std::shared_ptr<MemoryLine::State> state, int baud)
      : s_(std::move(state)), baud_(baud) {}

  // Ends the pending waits and lets them leave before the port goes.
  ~MemorySerialPort() override {
    std::unique_lock<std::mutex> lock(s_->mutex);
    closed_ = true;
    s_->changed.notify_all();
    s_->changed.wait(lock, [&] { return waiters_ == 0; });
  }

  bool Write(const Bytes& data, std::string& err) override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    if (Failed(err)) return false;
    s_->writes.push_back(data);
    s_->written += data;
    if (s_->answer) s_->Arrive(s_->answer(data));
    s_->changed.notify_all();
    return true;
  }
  bool QueryWaiting(size_t& count, std::string& err) override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    if (Failed(err)) return false;
    count = s_->waiting.size();
    return true;
  }
  bool ReadWaiting(Bytes& data, size_t maxCount, std::string& err) override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    data.clear();
    if (Failed(err)) return false;
    data = s_->waiting.substr(0, maxCount);
    s_->waiting.erase(0, data.size());
    s_->taken += data.size();
    if (!data.empty()) s_->waitedSinceTaken = false;
    s_->changed.notify_all();
    return true;
  }
  bool SetSpeed(int baud, std::string& err) override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    if (Failed(err)) return false;
    baud_ = baud;
    s_->speeds.push_back(baud);
    return true;
  }
  int LineSpeed() override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    return baud_;
  }

  bool WaitReadableOrTimeOut(std::chrono::milliseconds timeout) override {
    std::unique_lock<std::mutex> lock(s_->mutex);
    return Wait(lock, timeout, [&] { return !s_->waiting.empty(); });
  }
  bool WaitReceiveEvent() override {
    std::unique_lock<std::mutex> lock(s_->mutex);
    const unsigned rearms = s_->rearms;
    return Wait(lock, std::nullopt, [&] { return !s_->waiting.empty() || s_->rearms != rearms; });
  }
  // A rearm ends the waits pending now and no later one, as the interface has it.
  void RearmReceiveEvent() override {
    std::lock_guard<std::mutex> lock(s_->mutex);
    ++s_->rearms;
    s_->changed.notify_all();
  }
  // The stop is part of what the wait waits for, and its wake-up is given
  // under the line's lock, so a stop just before the wait cannot be missed.
  bool WaitReceiveEventOrStop(const StopSignal& stop) override {
    const StopSignal::OnStop wake(stop, [this] {
      std::lock_guard<std::mutex> lock(s_->mutex);
      s_->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(s_->mutex);
    const unsigned rearms = s_->rearms;
    const bool ok = Wait(lock, std::nullopt, [&] {
      return !s_->waiting.empty() || s_->rearms != rearms || stop.Requested();
    });
    return ok && !stop.Requested();
  }

 private:
  bool Failed(std::string& err) const {
    if (!s_->broken) return false;
    err = kBrokenText;
    return true;
  }
  // Waits (with lock held) until ready, the line breaks or the port closes;
  // true unless the line broke or the port closed.
  template <typename Ready>
  bool Wait(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::milliseconds> timeout,
            Ready ready) {
    ++waiters_;
    ++s_->waiters;
    s_->waitedSinceTaken = true;
    s_->changed.notify_all();
    const auto over = [&] { return ready() || s_->broken || closed_; };
    if (timeout) {
      s_->changed.wait_for(lock, *timeout, over);
    } else {
      s_->changed.wait(lock, over);
    }
    --waiters_;
    --s_->waiters;
    const bool ok = !s_->broken && !closed_;
    s_->changed.notify_all();  // the destructor may wait for this waiter
    return ok;
  }

  const std::shared_ptr<MemoryLine::State> s_;
  int baud_;             // under s_->mutex
  bool closed_ = false;  // under s_->mutex
  int waiters_ = 0;      // under s_->mutex
};

}  // namespace

MemoryLine::MemoryLine(Answer answer) : state_(std::make_shared<State>(std::move(answer))) {}

CommHandle MemoryLine::Port(int baud) { return std::make_unique<MemorySerialPort>(state_, baud); }

void MemoryLine::Send(const Bytes& bytes) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->Arrive(bytes);
}

bool MemoryLine::AllTaken() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->taken == state_->sent;
}

bool MemoryLine::WaitAllTaken(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->taken == state_->sent; });
}

bool MemoryLine::WaitTakenAndWaitingAgain(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(
      lock, timeout, [&] { return state_->taken == state_->sent && state_->waitedSinceTaken; });
}

std::vector<Bytes> MemoryLine::Writes() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->writes;
}

Bytes MemoryLine::Read(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->changed.wait_for(lock, timeout,
                           [&] { return state_->written.size() - state_->readAt >= count; });
  const Bytes got = state_->written.substr(state_->readAt, count);
  state_->readAt += got.size();
  return got;
}

std::vector<int> MemoryLine::Speeds() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->speeds;
}

bool MemoryLine::WaitForWaiter(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->waiters > 0; });
}

void MemoryLine::Break() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->broken = true;
  state_->changed.notify_all();
}

}  // namespace lumora
