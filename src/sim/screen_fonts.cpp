#include "sim/screen_fonts.h"

#include <iterator>

#include "fonts/font_images.h"

namespace lumora::sim {

namespace {

// A download that stopped short or a file of another layout at the address is
// not a set the display can draw with.
ScreenFont FontAt(const DeviceState& state, FontRowRef row, size_t completeSize) {
  ScreenFont font;
  font.row = row;
  const auto it = state.flash.find(row.addr);
  if (it != state.flash.end() && !it->second.firmware && it->second.data.size() == completeSize) {
    font.source = FontSource::kFlash;
    font.write_no = it->second.write_no;
    font.data = it->second.data;
    return font;
  }
  font.data = FontImageView(row.name);
  font.source = font.data.size() == completeSize ? FontSource::kBuiltIn : FontSource::kMissing;
  if (font.source == FontSource::kMissing) font.data = {};
  return font;
}

}  // namespace

std::string ScreenFont::Identity() const {
  std::string text = std::string(row.name) + " " + FontSourceName(source);
  if (source == FontSource::kFlash) text += " " + std::to_string(write_no);
  return text;
}

ScreenFonts ChooseScreenFonts(const DeviceState& state) {
  ScreenFonts fonts;
  fonts.code_page =
      FontAt(state, LargeFontOf(state.codepage, state.numbering), kLargeCodePageSetBytes);
  if (const auto row = LargeInternationalFontOf(state.interchar)) {
    fonts.international = FontAt(state, *row, kLargeInternationalSetBytes);
  }
  return fonts;
}

const char* FontSourceName(FontSource source) {
  // In the order of FontSource.
  constexpr const char* kNames[] = {"flash", "built-in", "missing"};
  const auto index = static_cast<size_t>(source);
  return index < std::size(kNames) ? kNames[index] : "missing";
}

}  // namespace lumora::sim
