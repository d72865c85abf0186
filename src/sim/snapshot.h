#pragma once
// The picture of the screen that lumora-sim keeps up to date (--snapshot): the
// two lines as the vacuum fluorescent display shows them, each character drawn
// dot by dot from the font sets of the display's flash, at its brightness.
#include <array>
#include <string>

#include "common/bytes.h"
#include "sim/device_state.h"

namespace lumora::sim {

// Everything the picture depends on: equal keys give equal pictures, so a
// change elsewhere in the state (a transfer, another flash item) costs no
// drawing.
struct SnapshotKey {
  std::array<Bytes, 2> lines;
  int brightness = 0;
  std::string code_page_font;      // ScreenFont::Identity
  std::string international_font;  // "" when none is laid over

  bool operator==(const SnapshotKey&) const = default;
};

SnapshotKey SnapshotKeyOf(const DeviceState& state);

// A copy of what drawing needs, so that the picture can be drawn while the
// display goes on.
struct SnapshotJob {
  SnapshotKey key;
  Bytes code_page_font;      // empty when the set is missing
  Bytes international_font;  // empty when none is laid over
};

SnapshotJob SnapshotJobOf(const DeviceState& state);

// Draws the picture and replaces the PNG file at path once it is complete.
// False with a message in err when it cannot.
bool DrawSnapshot(const std::string& path, const SnapshotJob& job, std::string& err);

}  // namespace lumora::sim
