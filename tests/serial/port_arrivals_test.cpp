// The watch for ports that are plugged in and pulled out: what each look at
// the listing reports, and the wait over the real listing with simulators
// started and ended while it waits.
#include "serial/port_arrivals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "sim_process.h"

namespace lumora {
namespace {

using Names = std::vector<std::string>;

// One look: what the listing gives (nullptr: it cannot be read), and what
// the look must report.
struct Look {
  const Names* listed;
  Names appeared;
  Names gone;
};

struct LooksCase {
  const char* name;
  std::vector<Look> looks;
};

const Names kNone = {};
const Names kA = {"/dev/ttyUSB0"};
const Names kAB = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
const Names kB = {"/dev/ttyUSB1"};
const Names kAS = {"/dev/ttyS0", "/dev/ttyUSB0"};

class PortLooks : public ::testing::TestWithParam<LooksCase> {};

TEST_P(PortLooks, ReportEachPortOnceForEachTimeItIsThere) {
  const LooksCase& c = GetParam();
  size_t at = 0;
  std::map<std::string, int> asked;
  PortArrivals arrivals(
      [&](Names& names, std::string& err) {
        const Names* listed = c.looks[at].listed;
        if (listed == nullptr) {
          err = "cannot list";
          return false;
        }
        names = *listed;
        return true;
      },
      [&](const std::string& name) {
        ++asked[name];
        return name != "/dev/ttyS0";
      });
  for (at = 0; at < c.looks.size(); ++at) {
    PortChanges changes;
    std::string err;
    const bool listed = arrivals.Look(changes, err);
    EXPECT_EQ(listed, c.looks[at].listed != nullptr) << "look " << at;
    EXPECT_EQ(changes.appeared, c.looks[at].appeared) << "look " << at;
    EXPECT_EQ(changes.gone, c.looks[at].gone) << "look " << at;
  }
  // The filter is asked once for each time a port appears, not at every look.
  for (const auto& [name, times] : asked) EXPECT_LE(times, 2) << name;
}

const LooksCase kLooks[] = {
    {"present at the start count as appeared, then stay quiet",
     {{&kAB, kAB, {}}, {&kAB, {}, {}}, {&kAB, {}, {}}}},
    {"one after another", {{&kNone, {}, {}}, {&kA, kA, {}}, {&kAB, kB, {}}, {&kAB, {}, {}}}},
    {"pulled out and plugged in again is a new arrival",
     {{&kA, kA, {}}, {&kNone, {}, kA}, {&kNone, {}, {}}, {&kA, kA, {}}}},
    {"one goes while another comes", {{&kA, kA, {}}, {&kB, kB, kA}}},
    {"an unreadable listing takes nothing as gone",
     {{&kAB, kAB, {}}, {nullptr, {}, {}}, {&kAB, {}, {}}, {&kB, {}, kA}}},
    {"a port the filter refuses is never reported",
     {{&kAS, kA, {}}, {&kAS, {}, {}}, {&kA, {}, {}}, {&kAS, {}, {}}, {&kNone, {}, kA}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PortLooks, ::testing::ValuesIn(kLooks), CaseName());

// The real listing: a simulator started while the watch waits is reported,
// and reported gone once it ends. The simulators of this program register in
// a list of its own (SimProcess), so no other test's display is seen.
TEST(PortArrivalsWait, SeesASimulatorComeAndGo) {
  PortArrivals arrivals;
  PortChanges changes;
  std::string err;
  ASSERT_TRUE(arrivals.Look(changes, err)) << err;
  auto sim = std::make_unique<SimProcess>();
  const std::string port = sim->PortPath();
  ASSERT_EQ(arrivals.WaitForChange(changes, {}, err), PortArrivals::Wait::kChanged) << err;
  EXPECT_EQ(changes.appeared, Names{port});
  EXPECT_TRUE(changes.gone.empty());
  EXPECT_EQ(arrivals.Present().count(port), 1u);
  sim.reset();
  ASSERT_EQ(arrivals.WaitForChange(changes, {}, err), PortArrivals::Wait::kChanged) << err;
  EXPECT_TRUE(changes.appeared.empty());
  EXPECT_EQ(changes.gone, Names{port});
}

// A stop asked while nothing changes ends the wait within moments, not at
// the next change.
TEST(PortArrivalsWait, StopEndsTheWaitAtOnce) {
  PortArrivals arrivals([](Names& names, std::string&) {
    names = kA;
    return true;
  });
  PortChanges changes;
  std::string err;
  ASSERT_EQ(arrivals.WaitForChange(changes, {}, err), PortArrivals::Wait::kChanged);
  std::atomic<bool> stop{false};
  std::chrono::steady_clock::time_point asked;
  std::thread asker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    asked = std::chrono::steady_clock::now();
    stop = true;
  });
  // A long pause between looks, so that only the stop can end the wait soon.
  const auto result = arrivals.WaitForChange(
      changes, [&] { return stop.load(); }, err, std::chrono::hours(1));
  const auto ended = std::chrono::steady_clock::now();
  asker.join();
  EXPECT_EQ(result, PortArrivals::Wait::kStopped);
  EXPECT_LT(ended - asked, std::chrono::seconds(3));
}

TEST(PortArrivalsWait, AnUnreadableListingEndsTheWaitWithItsReason) {
  PortArrivals arrivals([](Names&, std::string& err) {
    err = "Error opening registry key for serial port list";
    return false;
  });
  PortChanges changes;
  std::string err;
  EXPECT_EQ(arrivals.WaitForChange(changes, {}, err), PortArrivals::Wait::kListFailed);
  EXPECT_EQ(err, "Error opening registry key for serial port list");
}

}  // namespace
}  // namespace lumora
