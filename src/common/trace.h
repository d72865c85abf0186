#pragma once
// Debug trace of the frames sent and received ("----> " and "<---- " lines
// with upper-case hex). Goes to a pluggable sink; with no sink set nothing is
// written.
#include <functional>
#include <string>

#include "common/bytes.h"

namespace lumora {

using TraceSink = std::function<void(const std::string&)>;

// Installs the sink for the whole process (empty function: none). Thread-safe.
void SetTraceSink(TraceSink sink);
// Passes a non-empty text to the sink; an empty text does nothing.
void DebugTrace(const std::string& text);
// "----> " / "<---- " followed by the frame in hex; an empty frame gives no
// line.
void TraceSent(const Bytes& frame);
void TraceReceived(const Bytes& answer);

}  // namespace lumora
