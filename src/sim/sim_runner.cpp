#include "sim/sim_runner.h"

#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "sim/state_json.h"

namespace lumora::sim {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// With --line-rate, output goes out in slices of this many bytes, each when
// its wire time has passed.
constexpr size_t kSlice = 16;
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
// With --line-rate, the last stretch before a paced moment is waited out
// awake: a processor woken from its idle sleep, above all a virtual one,
// comes back up to milliseconds late, and a display's UART does not. Costs
// at most this much processor time per paced moment.
constexpr std::chrono::microseconds kAwakeStretch{1000};

TimePoint Later(TimePoint a, TimePoint b) { return std::max(a, b); }

}  // namespace

SimRunner::SimRunner(const SimOptions& options, SimDevice& device, PtyLine& line)
    : options_(options),
      device_(device),
      line_(line),
      publisher_(options_, device_, line_.SlavePath()) {
  if (options_.reply_latency_ms > 0) {
    adapter_.emplace(std::chrono::milliseconds(options_.reply_latency_ms));
  }
}

nanoseconds SimRunner::ByteTime() const {
  const long baud = std::max(1L, device_.State().baud);
  return nanoseconds(1'000'000'000LL * kBitsPerByte / baud);
}

bool SimRunner::PublishFirst(std::string& err) { return publisher_.PublishFirst(err); }

int SimRunner::Run(int stopFd, int snapshotFd) {
  Ready ready;
  for (;;) {
    const TimePoint now = Clock::now();
    // Opens and closes come first: an open precedes every byte written on it.
    if (ready.watch) {
      long opens = 0;
      long closes = 0;
      line_.HandleOpenClose(opens, closes);
      device_.NoteOpenClose(opens, closes);
    }
    if (ready.line_in && !ReadLine(now)) return 1;
    if (ready.line_out) waiting_writable_ = false;
    DeliverArrivals(now);
    device_.Tick(now);
    QueueOutput(now);
    if (!WriteLine(now)) return 1;
    if (ready.snapshot) publisher_.AskSnapshot();
    Publish(now, false);
    if (device_.ExitRequested() && OutputDone()) {
      Publish(now, true);
      return 0;
    }
    if (!Wait(stopFd, snapshotFd, NextWake(), ready)) return 1;
    if (ready.stop) {
      Publish(Clock::now(), true);
      return 0;
    }
  }
}

bool SimRunner::Wait(int stopFd, int snapshotFd, std::optional<TimePoint> wake, Ready& ready) {
  if (!options_.line_rate || !wake) return Poll(stopFd, snapshotFd, wake, ready);
  if (!Poll(stopFd, snapshotFd, *wake - kAwakeStretch, ready)) return false;
  while (!ready.Any() && Clock::now() < *wake) {
    ::sched_yield();
    if (!Poll(stopFd, snapshotFd, Clock::now(), ready)) return false;
  }
  return true;
}

bool SimRunner::Poll(int stopFd, int snapshotFd, std::optional<TimePoint> wake, Ready& ready) {
  // ppoll with a timespec: a millisecond poll() would round every paced byte
  // group up to the next millisecond, and with --line-rate that delay adds up
  // to several per cent of a transfer's wire time.
  timespec timeout{};
  timespec* timeoutPtr = nullptr;
  if (wake) {
    const auto wait = std::clamp<std::chrono::nanoseconds>(
        *wake - Clock::now(), std::chrono::nanoseconds(0), std::chrono::seconds(60));
    timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
    timeoutPtr = &timeout;
  }
  const short lineEvents = static_cast<short>(POLLIN | (waiting_writable_ ? POLLOUT : 0));
  // A finished write wakes the loop too (its result is collected there).
  const auto [stateDone, snapshotDone] = publisher_.DoneFds();
  pollfd fds[6] = {
      {line_.MasterFd(), lineEvents, 0}, {stopFd, POLLIN, 0},    {line_.WatchFd(), POLLIN, 0},
      {snapshotFd, POLLIN, 0},           {stateDone, POLLIN, 0}, {snapshotDone, POLLIN, 0}};
  ready = Ready{};
  if (::ppoll(fds, 6, timeoutPtr, nullptr) < 0) {
    if (errno == EINTR) return true;
    std::perror("lumora-sim: poll");
    return false;
  }
  if (fds[0].revents & (POLLERR | POLLNVAL)) {
    std::fprintf(stderr, "lumora-sim: the pseudo-terminal failed\n");
    return false;
  }
  ready.line_in = (fds[0].revents & POLLIN) != 0;
  ready.line_out = (fds[0].revents & POLLOUT) != 0;
  ready.stop = fds[1].revents != 0;
  ready.watch = (fds[2].revents & POLLIN) != 0;
  ready.published = fds[4].revents != 0 || fds[5].revents != 0;
  if (fds[3].revents & POLLIN) {
    // Requests that came together are served by one picture.
    char drain[64];
    while (::read(snapshotFd, drain, sizeof drain) > 0) {
    }
    ready.snapshot = true;
  }
  return true;
}

bool SimRunner::ReadLine(TimePoint now) {
  for (;;) {
    Bytes data;
    std::string err;
    const long n = line_.Read(data, err);
    if (n < 0) {
      std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
      return false;
    }
    if (n == 0) return true;
    // The tool's end of the line was set when these bytes were written; a
    // display at another speed or framing sees only noise.
    const LineSettings settings = line_.Settings();
    device_.NoteLineSettings(settings.baud, settings.eight_n_one);
    const bool garbage = !settings.eight_n_one || settings.baud != device_.State().baud;
    TimePoint due = now;
    if (options_.line_rate) {
      due = PassedAt(Later(now, rx_free_), data.size());
      rx_free_ = due;
    }
    in_.push_back({std::move(data), garbage, due});
  }
}

void SimRunner::DeliverArrivals(TimePoint now) {
  while (!in_.empty() && in_.front().due <= now) {
    Arrival arrival = std::move(in_.front());
    in_.pop_front();
    if (arrival.garbage) {
      device_.ReceiveGarbage(arrival.data.size(), arrival.due);
    } else {
      device_.Receive(arrival.data, arrival.due);
    }
    QueueOutput(arrival.due);
  }
}

void SimRunner::QueueOutput(TimePoint producedAt) {
  for (Outgoing& piece : device_.TakeOutput()) {
    out_.push_back({std::move(piece.data), 0, std::nullopt, piece.pause_before, producedAt});
  }
}

bool SimRunner::WriteLine(TimePoint now) {
  if (adapter_) return WriteThroughAdapter(now);
  while (!out_.empty() && !waiting_writable_) {
    Pending& piece = out_.front();
    piece.not_before = NotBefore(piece);
    const Slice slice = NextSlice(piece);
    if (now < slice.ready) return true;
    std::string err;
    const long n = line_.Write(piece.data.data() + piece.sent, slice.count, err);
    if (n < 0) {
      std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
      return false;
    }
    if (n == 0) {
      waiting_writable_ = true;
      return true;
    }
    device_.NoteSent(piece.data.data() + piece.sent, static_cast<size_t>(n));
    piece.sent += static_cast<size_t>(n);
    tx_free_ = options_.line_rate ? PassedAt(slice.start, static_cast<size_t>(n)) : now;
    if (piece.sent == piece.data.size()) out_.pop_front();
  }
  return true;
}

bool SimRunner::WriteThroughAdapter(TimePoint now) {
  while (!out_.empty() && !waiting_writable_) {
    Pending& piece = out_.front();
    piece.not_before = NotBefore(piece);
    const Slice slice = NextSlice(piece);
    if (now < slice.ready) break;
    adapter_->FromLine(piece.data.data() + piece.sent, slice.count, slice.ready);
    piece.sent += slice.count;
    tx_free_ = options_.line_rate ? slice.ready : now;
    if (piece.sent == piece.data.size()) out_.pop_front();
  }
  adapter_->ToComputer(now, to_computer_);
  std::string err;
  if (!WriteToComputer(err)) {
    std::fprintf(stderr, "lumora-sim: %s\n", err.c_str());
    return false;
  }
  return true;
}

bool SimRunner::WriteToComputer(std::string& err) {
  while (!to_computer_.empty()) {
    const long n = line_.Write(to_computer_.data(), to_computer_.size(), err);
    if (n < 0) return false;
    if (n == 0) {
      waiting_writable_ = true;
      return true;
    }
    device_.NoteSent(to_computer_.data(), static_cast<size_t>(n));
    to_computer_.erase(0, static_cast<size_t>(n));
  }
  return true;
}

bool SimRunner::OutputDone() const {
  return out_.empty() && to_computer_.empty() && (!adapter_ || adapter_->Empty());
}

TimePoint SimRunner::PassedAt(TimePoint start, size_t count) const {
  return options_.line_rate ? start + ByteTime() * static_cast<long>(count) : start;
}

TimePoint SimRunner::NotBefore(const Pending& piece) const {
  return piece.not_before.value_or(Later(piece.produced_at, tx_free_) + piece.pause);
}

SimRunner::Slice SimRunner::NextSlice(const Pending& piece) const {
  const TimePoint start = Later(NotBefore(piece), tx_free_);
  const size_t left = piece.data.size() - piece.sent;
  const size_t count = options_.line_rate ? std::min(left, kSlice) : left;
  return {start, count, PassedAt(start, count)};
}

std::optional<TimePoint> SimRunner::NextWake() const {
  std::optional<TimePoint> wake = device_.Deadline();
  auto consider = [&wake](TimePoint t) { wake = wake ? std::min(*wake, t) : t; };
  if (!in_.empty()) consider(in_.front().due);
  if (!out_.empty() && !waiting_writable_) {
    consider(NextSlice(out_.front()).ready);
  }
  if (adapter_) {
    if (const auto due = adapter_->NextDue()) consider(*due);
  }
  if (const auto publish = publisher_.NextWake()) consider(*publish);
  return wake;
}

void SimRunner::Publish(TimePoint now, bool force) {
  if (options_.show && device_.ScreenRevision() != shown_screen_) {
    shown_screen_ = device_.ScreenRevision();
    ShowScreen();
  }
  publisher_.Update(now, force);
}

void SimRunner::ShowScreen() {
  const DeviceState& state = device_.State();
  const std::string border = "+" + std::string(Screen::kColumns, '-') + "+";
  std::fprintf(stderr, "%s\n|%s|\n|%s|\n%s\n", border.c_str(), ScreenLineText(state, 1).c_str(),
               ScreenLineText(state, 2).c_str(), border.c_str());
}

}  // namespace lumora::sim
