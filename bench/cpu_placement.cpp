/*
 * Narrows the process to one CPU or gives back the set it began with, which StartingCpus reads
 * once and keeps.
 */
#include "cpu_placement.h"

#include <sched.h>

namespace lumora::bench {

namespace {

const cpu_set_t& StartingCpus() {
  static const cpu_set_t cpus = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    return set;
  }();
  return cpus;
}

}  // namespace

bool Place(Placement placement) {
  // Read before any narrowing; a first read after it would find just the one CPU.
  const cpu_set_t& all = StartingCpus();
  if (placement == Placement::kAllCpus) return ::sched_setaffinity(0, sizeof all, &all) == 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // With CPUs 2 and 3 allowed, this picks 2.
    if (!CPU_ISSET(cpu, &all)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  return false;
}

std::string PlacementName(Placement placement) {
  return placement == Placement::kOneCpu ? "on one CPU" : "on all CPUs";
}

}  // namespace lumora::bench
