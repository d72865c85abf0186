/*
 * Reduces the display's state to a key that stands for the look of the picture, or to a job that
 * adds copies of the font bytes, and draws such a job to a PNG file. Both kinds of key come from
 * KeyOf, so a key taken from a later state can be compared with the one a job carried. Drawing
 * reads the job alone, not the live state.
 */
#include "sim/snapshot.h"

#include "fonts/vfd_render.h"
#include "sim/screen_fonts.h"

namespace lumora::sim {

namespace {

SnapshotKey KeyOf(const DeviceState& state, const ScreenFonts& fonts) {
  SnapshotKey key;
  key.lines = {state.screen.Line(1), state.screen.Line(2)};
  key.brightness = state.brightness;
  key.code_page_font = fonts.code_page.Identity();
  if (fonts.international) key.international_font = fonts.international->Identity();
  return key;
}

}  // namespace

SnapshotKey SnapshotKeyOf(const DeviceState& state) {
  return KeyOf(state, ChooseScreenFonts(state));
}

SnapshotJob SnapshotJobOf(const DeviceState& state) {
  // Chosen once for both uses: the identities in the key and the font bytes copied below must
  // belong to the same choice.
  const ScreenFonts fonts = ChooseScreenFonts(state);
  SnapshotJob job;
  job.key = KeyOf(state, fonts);
  job.code_page_font = Bytes(fonts.code_page.data);
  if (fonts.international) job.international_font = Bytes(fonts.international->data);
  return job;
}

bool DrawSnapshot(const std::string& path, const SnapshotJob& job, std::string& err) {
  if (job.code_page_font.empty()) {
    err = "snapshot: no font set to draw the screen with (" + job.key.code_page_font + ")";
    return false;
  }
  // The tool's preview draws through the same function, so what it shows
  // before sending is what this picture shows after.
  const GlassScreen screen{job.key.lines, job.code_page_font, job.international_font,
                           job.key.brightness};
  if (!RenderVfdScreenPng(path, screen, err)) {
    err = "snapshot: " + err;
    return false;
  }
  return true;
}

}  // namespace lumora::sim
