#include "cli/interrupt_watch.h"

#include <atomic>
#include <csignal>
#include <mutex>

namespace lumora {
namespace {

// Written only by the handler, read by the run's loops (on several threads
// when several ports run): a lock-free atomic is safe in a handler.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStopSignal(int signal) { gStopSignal = signal; }

std::mutex gWatchMutex;
int gWatchCount = 0;
using Handler = void (*)(int);
Handler gOldInt = SIG_DFL;
Handler gOldTerm = SIG_DFL;

}  // namespace

InterruptWatch::InterruptWatch() {
  std::lock_guard<std::mutex> lock(gWatchMutex);
  if (gWatchCount++ > 0) return;
  gStopSignal = 0;
  gOldInt = std::signal(SIGINT, NoteStopSignal);
  gOldTerm = std::signal(SIGTERM, NoteStopSignal);
}

InterruptWatch::~InterruptWatch() {
  std::lock_guard<std::mutex> lock(gWatchMutex);
  if (--gWatchCount > 0) return;
  std::signal(SIGINT, gOldInt == SIG_ERR ? SIG_DFL : gOldInt);
  std::signal(SIGTERM, gOldTerm == SIG_ERR ? SIG_DFL : gOldTerm);
}

int InterruptWatch::Requested() { return gStopSignal; }

const char* InterruptSignalName(int signal) {
  return signal == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM";
}

}  // namespace lumora
