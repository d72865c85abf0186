#pragma once
// How far a run has come and how long the rest will take, as the command
// line's progress line and the window's status bar both show it.
#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

// Bytes of an item of itemBytes sent once the display has asked for the
// block before progress position (each position one 256-byte block).
int64_t ItemBytesSent(int progressPosition, int64_t itemBytes);

// Seconds the rest of a run of runBytes takes at the pace of its first
// seconds (pauses between items included); nothing before a byte is done.
std::optional<long> RunSecondsLeft(int64_t runBytes, int64_t doneBytes, double seconds);

// "42s", or "11m05s" from a minute on (a whole font run takes minutes).
std::string DurationText(long seconds);

}  // namespace lumora
