#pragma once
// Debug trace of the transfer frames ("----> " and "<---- " lines). Goes to a
// pluggable sink; with no sink set nothing is written.
#include <functional>
#include <string>

namespace lumora {

using TraceSink = std::function<void(const std::string&)>;

// Installs the sink for the whole process (empty function: none). Thread-safe.
void SetTraceSink(TraceSink sink);
// Passes a non-empty text to the sink; an empty text does nothing.
void DebugTrace(const std::string& text);

}  // namespace lumora
