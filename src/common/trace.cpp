#include "common/trace.h"

#include <mutex>

#include "common/hex.h"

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

void TraceSent(const Bytes& frame) {
  if (!frame.empty()) DebugTrace("----> " + BytesToHex(frame));
}

void TraceReceived(const Bytes& answer) {
  if (!answer.empty()) DebugTrace("<---- " + BytesToHex(answer));
}

}  // namespace lumora
