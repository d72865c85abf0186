#pragma once
// Where the benchmark's processes run. On a virtual machine, a wake-up that
// crosses to another virtual CPU waits until the hypervisor runs that CPU
// again, which adds up to milliseconds to a block's turnaround at random
// moments. Kept on one CPU, the tool, the relay and the simulator hand the
// line to each other without that wait, and the figures show the protocol and
// the tool rather than the host. Both placements are printed, so that nothing
// is hidden.
#include <string>

namespace lumora::bench {

enum class Placement { kOneCpu, kAllCpus };

// Restricts this process, and what it starts from now on, to the first CPU it
// may use (kOneCpu), or gives it back every CPU it could use at start
// (kAllCpus). False when the system refuses.
bool Place(Placement placement);

// "on one CPU" or "on all CPUs", for the figures' headings.
std::string PlacementName(Placement placement);

}  // namespace lumora::bench
