#pragma once
// An FTDI adapter's latency timer on Windows: the driver holds received bytes
// up to that long (16 ms unless lowered) before handing them over, and a
// transfer pays it for every block, since the display asks for the next one
// only after the last has come. A program cannot lower it; Device Manager
// can, so the tool says how. (On Linux the open lowers it itself where it
// may: posix_low_latency.h.)
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// The longest hold (ms) that costs a transfer little enough to say nothing.
inline constexpr unsigned kTolerableLatencyTimerMs = 2;

// The timer worth lowering: timerMs, when usbId ("0403:6001", as the port
// listing gives it) is an FTDI adapter's (vendor 0403) and timerMs is above
// kTolerableLatencyTimerMs; nullopt otherwise (another maker, no ids, a
// value not read).
std::optional<unsigned> LatencyTimerToLower(std::string_view usbId,
                                            std::optional<unsigned> timerMs);

// How to lower a timer of timerMs, in one line of English.
std::string LatencyTimerNote(unsigned timerMs);

// LatencyTimerToLower for portName's adapter, from what the system keeps of
// it: on Windows the FTDI driver's LatencyTimer of the device whose PortName
// is portName; on Linux always nullopt.
std::optional<unsigned> LatencyTimerToLowerOn(const std::string& portName);

}  // namespace lumora
