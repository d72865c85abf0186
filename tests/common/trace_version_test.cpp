/*
 * Checks that trace texts reach an installed sink in order, with empty ones dropped and none lost
 * between threads, and that the version shown to users is cut down from the build's full version
 * string. The sink outlives the call that sets it, and the lambdas given to it refer to local
 * vectors, so the trace tests take it out again before those go out of scope.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/trace.h"
#include "common/version.h"
#include "lumora_version.h"

namespace lumora {
namespace {

TEST(DebugTrace, ReachesTheSinkAndSkipsEmptyTexts) {
  std::vector<std::string> lines;
  SetTraceSink([&](const std::string& s) { lines.push_back(s); });
  DebugTrace("----> 1B40");
  DebugTrace("");
  DebugTrace("<---- 06");
  SetTraceSink(nullptr);
  DebugTrace("after the sink is gone");
  EXPECT_EQ(lines, (std::vector<std::string>{"----> 1B40", "<---- 06"}));
}

TEST(DebugTrace, ManyThreadsLoseNoLine) {
  std::vector<std::string> lines;  // not thread-safe itself: the trace must serialize
  SetTraceSink([&](const std::string& s) { lines.push_back(s); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) DebugTrace("line");
    });
  }
  for (auto& th : threads) th.join();
  SetTraceSink(nullptr);
  EXPECT_EQ(lines.size(), 2000u);
}

// The project's version is "major.minor.patch"; the caption drops the patch.
TEST(Version, CaptionShowsMajorAndMinorOnly) {
  const std::string full = LUMORA_VERSION_STRING;
  // The inner find gives the first dot and the outer one starts just past it: "1.2.3" gives 3, and
  // substr(0, 3) keeps "1.2".
  const size_t secondDot = full.find('.', full.find('.') + 1);
  ASSERT_NE(secondDot, std::string::npos) << full;
  const std::string majorMinor = full.substr(0, secondDot);
  EXPECT_EQ(GetFileVersionText(), majorMinor);
  EXPECT_EQ(ApplicationCaption(), "Lumora v" + majorMinor);
}

}  // namespace
}  // namespace lumora
