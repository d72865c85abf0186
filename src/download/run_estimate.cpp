/*
 * Turns block positions and byte counts into progress figures, with no state of its own.
 */
#include "download/run_estimate.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace lumora {
namespace {
constexpr int64_t kBlockBytes = 256;
}  // namespace

int64_t ItemBytesSent(int progressPosition, int64_t itemBytes) {
  // The last block may be short: position 3 of a 700-byte item gives 700, not 768.
  return std::clamp<int64_t>(int64_t{progressPosition} * kBlockBytes, 0,
                             std::max<int64_t>(0, itemBytes));
}

std::optional<long> RunSecondsLeft(int64_t runBytes, int64_t doneBytes, double seconds) {
  if (doneBytes <= 0 || seconds <= 0 || runBytes <= 0) return std::nullopt;
  const int64_t done = std::min(doneBytes, runBytes);
  // With 250 of 1000 bytes done in 10 seconds, 750 * 10 / 250 gives 30.
  return static_cast<long>(static_cast<double>(runBytes - done) * seconds /
                           static_cast<double>(done));
}

std::string DurationText(long seconds) {
  if (seconds < 60) return std::to_string(seconds) + "s";
  std::ostringstream text;
  text << seconds / 60 << 'm' << std::setw(2) << std::setfill('0') << seconds % 60 << 's';
  return text.str();
}

}  // namespace lumora
