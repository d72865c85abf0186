#include "form/glass_picture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "display/text_warnings.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

constexpr const char* kChooseCodePage = "Choose a code page first.";

bool IsRow(int row, size_t rows) { return row >= 0 && static_cast<size_t>(row) < rows; }

Text JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return Utf8ToText(joined);
}

// The first output index of each source index along one axis, and how many
// source indexes fall into each output index.
struct AxisMap {
  std::vector<int> target;
  std::vector<uint32_t> count;
};

AxisMap MapAxis(int from, int to) {
  AxisMap map{std::vector<int>(static_cast<size_t>(from)),
              std::vector<uint32_t>(static_cast<size_t>(to), 0)};
  for (int i = 0; i < from; ++i) {
    const int t = static_cast<int>(static_cast<int64_t>(i) * to / from);
    map.target[static_cast<size_t>(i)] = t;
    ++map.count[static_cast<size_t>(t)];
  }
  return map;
}

}  // namespace

FormImage ScaleDown(const RgbImage& image, int width, int height) {
  FormImage out;
  if (width <= 0 || height <= 0 || width > image.width || height > image.height) return out;
  const AxisMap columns = MapAxis(image.width, width);
  const AxisMap rows = MapAxis(image.height, height);
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // One output row at a time: the sums of its source rows, then the averages.
  std::vector<uint32_t> sums(static_cast<size_t>(width) * 3);
  size_t sourceRow = 0;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t n = 0; n < rows.count[y]; ++n, ++sourceRow) {
      const uint8_t* pixel = &image.pixels[sourceRow * static_cast<size_t>(image.width) * 3];
      for (size_t x = 0; x < static_cast<size_t>(image.width); ++x, pixel += 3) {
        uint32_t* sum = &sums[static_cast<size_t>(columns.target[x]) * 3];
        sum[0] += pixel[0];
        sum[1] += pixel[1];
        sum[2] += pixel[2];
      }
    }
    uint8_t* target = &out.rgb[y * static_cast<size_t>(width) * 3];
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      const uint32_t count = columns.count[x] * rows.count[y];
      for (size_t c = 0; c < 3; ++c) {
        target[x * 3 + c] = static_cast<uint8_t>((sums[x * 3 + c] + count / 2) / count);
      }
    }
  }
  return out;
}

GlassPicture MakeGlassPicture(const GlassPictureInput& input, int width, int height) {
  GlassPicture picture;
  if (!IsRow(input.codePageRow, CodePages.size())) {
    picture.note = Utf8ToText(kChooseCodePage);
    return picture;
  }
  const TCodePages& page = CodePages[static_cast<size_t>(input.codePageRow)];
  GlassCharacterSet set{CodePageDisplayNameUtf8(page), page.CodePageName, -1};
  // Without a chosen character set the code page's own glyphs are drawn.
  if (IsRow(input.interCharRow, InterChars.size())) {
    set.interCharNo = InterChars[static_cast<size_t>(input.interCharRow)].InterCharNo;
  }
  // Levels 1..4; with no item chosen, the display's level at power-on.
  const int brightness = IsRow(input.brightnessItem, 4) ? input.brightnessItem + 1 : 4;
  GlassPreview preview;
  std::string err;
  const bool drawn = input.welcome
                         ? PreviewWelcome(input.text, input.line2, set, brightness, preview, err)
                         : PreviewTestText(input.text, input.at, set, brightness, preview, err);
  if (!drawn) {
    picture.note = Utf8ToText("No preview: " + err);
    return picture;
  }
  picture.image = ScaleDown(preview.image, width, height);
  picture.note = JoinLines(FitWarnings(preview.fit, set.codePageName));
  return picture;
}

}  // namespace lumora
