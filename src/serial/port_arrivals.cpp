/*
 * Finds out which serial ports came and went by comparing each listing with the one before. Look
 * does one comparison and updates both remembered sets; WaitForChange repeats it with pauses that
 * a stop request can cut short.
 */
#include "serial/port_arrivals.h"

#include <utility>

#include "serial/serial_link.h"

namespace lumora {

PortArrivals::PortArrivals(PortListing listing, PortFilter filter)
    : listing_(listing ? std::move(listing) : PortListing(ListCommPorts)),
      filter_(std::move(filter)) {}

bool PortArrivals::Look(PortChanges& changes, std::string& err) {
  changes = {};
  std::vector<std::string> names;
  // Returns before either set is touched, so the next listing that succeeds is compared with the
  // last good one.
  if (!listing_(names, err)) return false;
  const std::set<std::string> listed(names.begin(), names.end());
  for (const std::string& name : reported_) {
    if (listed.count(name) == 0) changes.gone.push_back(name);
  }
  for (const std::string& name : changes.gone) reported_.erase(name);
  for (const std::string& name : names) {
    // A port the filter passed over is not asked about again until it has
    // gone and come back.
    if (listed_.count(name) != 0) continue;
    if (filter_ && !filter_(name)) continue;
    // insert succeeds once per name, so a name listed twice is reported once.
    if (reported_.insert(name).second) changes.appeared.push_back(name);
  }
  listed_ = listed;
  return true;
}

PortArrivals::Wait PortArrivals::WaitForChange(PortChanges& changes, const StopCheck& stop,
                                               std::string& err, std::chrono::milliseconds every) {
  while (true) {
    // Asked before the listing, so a stop already requested wins over a change.
    if (StopAsked(stop)) return Wait::kStopped;
    if (!Look(changes, err)) return Wait::kListFailed;
    if (!changes.Empty()) return Wait::kChanged;
    if (!PauseUnlessStopped(static_cast<int>(every.count()), stop)) return Wait::kStopped;
  }
}

}  // namespace lumora
