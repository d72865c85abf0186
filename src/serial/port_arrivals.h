#pragma once
// Serial ports as they are plugged in and pulled out: the port listing
// (ListCommPorts: the tty class of sysfs and the running lumora-sim
// instances on Linux, the serial device map of the registry on Windows)
// looked at again every few hundred milliseconds. The listing is polled
// rather than followed through udev or device notifications because it is
// the one source that names ports as --port and "ports" do, sees simulators
// too (files in a folder, which udev knows nothing of), and needs nothing
// per platform; a person plugging a cable in does not notice a quarter of
// a second.
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/stop_signal.h"

namespace lumora {

// The ports there now, as ListCommPorts gives them; false with err when the
// list cannot be read.
using PortListing = std::function<bool(std::vector<std::string>& names, std::string& err)>;
// Whether a port that has just appeared is one to report; asked once each
// time it appears.
using PortFilter = std::function<bool(const std::string& name)>;

struct PortChanges {
  std::vector<std::string> appeared;  // in the listing's order
  std::vector<std::string> gone;
  bool Empty() const { return appeared.empty() && gone.empty(); }
};

inline constexpr std::chrono::milliseconds kPortLookEvery{250};

class PortArrivals {
 public:
  // Empty listing: ListCommPorts. Empty filter: every port is reported.
  explicit PortArrivals(PortListing listing = {}, PortFilter filter = {});

  // Lists the ports once and says what changed since the last look. The
  // first look reports every port there as appeared. A listing that cannot
  // be read: false with err, and nothing is taken as gone.
  bool Look(PortChanges& changes, std::string& err);

  enum class Wait { kChanged, kStopped, kListFailed };
  // Looks every `every` until a reported port appears or goes (kChanged,
  // changes filled), stop asks (kStopped, at once, also between looks), or
  // the listing fails (kListFailed, err). stop may be empty.
  Wait WaitForChange(PortChanges& changes, const StopCheck& stop, std::string& err,
                     std::chrono::milliseconds every = kPortLookEvery);

  // The reported ports there at the last look.
  const std::set<std::string>& Present() const { return reported_; }

 private:
  PortListing listing_;
  PortFilter filter_;
  std::set<std::string> listed_;    // every port of the last look
  std::set<std::string> reported_;  // those of them the filter took
};

}  // namespace lumora
