#pragma once
// The window's glass preview: what the page's text will look like on the
// display, drawn from the built-in font images at the picture control's size,
// and a note naming what will not show as typed.
#include <array>
#include <optional>

#include "common/bytes.h"
#include "fonts/glass_preview.h"
#include "form/form_state.h"

namespace lumora {

// What the preview shows, as the window's controls have it. Equal inputs
// give an equal picture, so the form draws again only when they differ.
struct GlassPictureInput {
  bool welcome = false;  // the welcome message (text, line2) instead of the test text
  Text text;             // the test text, or welcome line 1
  Text line2;
  std::optional<GlassPosition> at;  // the test text's row and column; none: the cursor's home
  int codePageRow = -1;             // row of CodePages the text is converted into; -1 none
  // The welcome message: the row of CodePages the settings set the display to
  // (rg_Down_CodePage), whose glyphs draw the lines; -1 none, then codePageRow's.
  int glyphCodePageRow = -1;
  int interCharRow = -1;   // row of InterChars; -1 none chosen
  int brightnessItem = 0;  // item of rg_brightness: 0 "20%" .. 3 "100%"
  bool chinese = false;    // the note in the Chinese window's language
  bool operator==(const GlassPictureInput&) const = default;
};

struct GlassPicture {
  FormImage image;  // width x height, or empty when nothing can be drawn
  // The characters the display's two lines will show, a cell each (a "?"
  // where the code page lacks what was typed), read in the code page the
  // display draws them in; blanks where nothing is written.
  std::array<Text, 2> lines;
  Text note;  // lines naming the characters that go out as "?" or are cut off
};

GlassPicture MakeGlassPicture(const GlassPictureInput& input, int width, int height);

// image reduced to width x height (each pixel the average of the pixels it
// covers); smaller sizes only.
FormImage ScaleDown(const RgbImage& image, int width, int height);

}  // namespace lumora
