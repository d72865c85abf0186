#include "common/trace.h"

#include <mutex>

namespace lumora {

namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}

}  // namespace

void SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

void DebugTrace(const std::string& text) {
  if (text.empty()) return;
  // The sink runs under the lock so that lines of two threads never interleave
  // and a sink being replaced is never called half-way.
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) Sink()(text);
}

}  // namespace lumora
