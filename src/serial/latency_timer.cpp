/*
 * Decides whether an adapter's latency timer is worth a remark and words that remark for the user.
 */
#include "serial/latency_timer.h"

namespace lumora {

namespace {

// FTDI's USB vendor id, as the port listing writes it.
constexpr std::string_view kFtdiVendor = "0403";

}  // namespace

std::optional<unsigned> LatencyTimerToLower(std::string_view usbId,
                                            std::optional<unsigned> timerMs) {
  // "0403:6001" has 9 characters; an empty or longer id fails here. The colon keeps the match to a
  // whole vendor id.
  const bool ftdi = usbId.size() == 9 && usbId.substr(0, 5) == std::string(kFtdiVendor) + ":";
  if (!ftdi || !timerMs || *timerMs <= kTolerableLatencyTimerMs) return std::nullopt;
  return timerMs;
}

std::string LatencyTimerNote(unsigned timerMs) {
  return "Note: the port's FTDI adapter holds received bytes for " + std::to_string(timerMs) +
         " ms, which slows every transfer. To lower it: Device Manager, the port's "
         "Properties, Port Settings, Advanced, Latency Timer (msec): 1.";
}

}  // namespace lumora
