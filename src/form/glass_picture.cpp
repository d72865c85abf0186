#include "form/glass_picture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "common/signs_in_force.h"
#include "display/display_frames.h"
#include "display/text_warnings.h"
#include "form/catalogue_lists.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

constexpr size_t kGlassColumns = VfdScreenLayout::kColumns;

// The note follows the window's language: Chinese quotation marks and full
// stop in the Chinese window.
std::string Quoted(const std::string& text, bool chinese) {
  return chinese ? "“" + text + "”" : "\"" + text + "\"";
}

// The note's lines, each a sentence of its own in the window.
Text NoteOf(const std::vector<std::string>& lines, bool chinese) {
  std::string note;
  for (std::string line : lines) {
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
      line[0] = static_cast<char>(line[0] - 'a' + 'A');
    note += (note.empty() ? "" : "\n") + line + (chinese ? "。" : ".");
  }
  return Utf8ToText(note);
}

// What will not show as typed: the core's warnings, or the same in Chinese.
std::vector<std::string> FitNotes(const TextFit& fit, const std::string& codePageName,
                                  bool chinese) {
  if (!chinese) return FitWarnings(fit, codePageName);
  std::vector<std::string> notes;
  if (!fit.lacking.empty()) {
    notes.push_back(codePageName + " 没有" + Quoted(TextToUtf8(fit.lacking), true) +
                    "：客显将显示" + Quoted("?", true));
  }
  if (!fit.cut.empty()) {
    notes.push_back("客显只接受 " + std::to_string(kMaxTextBytes) + " 个字符：" +
                    Quoted(TextToUtf8(fit.cut), true) + "已被截去");
  }
  return notes;
}

// Where each output index begins along one axis of from source indexes: the
// source indexes start[i] .. start[i + 1] - 1 make output index i.
std::vector<size_t> Spans(int from, int to) {
  std::vector<size_t> start(static_cast<size_t>(to) + 1);
  for (int i = 0; i <= to; ++i) {
    start[static_cast<size_t>(i)] =
        static_cast<size_t>((static_cast<int64_t>(i) * from + to - 1) / to);
  }
  return start;
}

// sums[i] += row[i] for every byte of a source row. Blocks of a fixed length
// let the compiler add many bytes at once; this runs for every pixel of the
// full-size picture on each keystroke.
void AddRow(const uint8_t* row, std::vector<uint32_t>& sums) {
  constexpr size_t kBlock = 16;
  const size_t blocked = sums.size() - sums.size() % kBlock;
  uint32_t* sum = sums.data();
  for (size_t i = 0; i < blocked; i += kBlock) {
    // A copy of the bytes: written sums could otherwise alias them.
    uint8_t bytes[kBlock];
    std::memcpy(bytes, row + i, kBlock);
    for (size_t k = 0; k < kBlock; ++k) sum[i + k] += bytes[k];
  }
  for (size_t i = blocked; i < sums.size(); ++i) sum[i] += row[i];
}

// A line of the glass as text: each byte one cell, read in codePage; the
// bytes below 20h have blank glyphs.
Text ShownLine(const GlassScreen& screen, int line, int codePage) {
  Text shown;
  for (int column = 0; column < static_cast<int>(kGlassColumns); ++column) {
    const uint8_t code = GlassByteAt(screen, line, column);
    const Text cell =
        code < 0x20 ? Text(u" ") : DisplayBytesToText(Bytes(1, static_cast<char>(code)), codePage);
    shown += cell.empty() || cell[0] == u'\0' ? Text(u"?") : cell;
  }
  return shown;
}

}  // namespace

FormImage ScaleDown(const RgbImage& image, int width, int height) {
  FormImage out;
  if (width <= 0 || height <= 0 || width > image.width || height > image.height) return out;
  const std::vector<size_t> columns = Spans(image.width, width);
  const std::vector<size_t> rows = Spans(image.height, height);
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const size_t sourceRowBytes = static_cast<size_t>(image.width) * 3;
  // Per output row: the sums of its source rows byte by byte, then the
  // averages of each output pixel's columns.
  std::vector<uint32_t> sums(sourceRowBytes);
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (size_t row = rows[y]; row < rows[y + 1]; ++row) {
      AddRow(&image.pixels[row * sourceRowBytes], sums);
    }
    uint8_t* target = &out.rgb[y * static_cast<size_t>(width) * 3];
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      const uint32_t count =
          static_cast<uint32_t>((columns[x + 1] - columns[x]) * (rows[y + 1] - rows[y]));
      uint32_t sum[3] = {0, 0, 0};
      const uint32_t* end = sums.data() + columns[x + 1] * 3;
      for (const uint32_t* at = sums.data() + columns[x] * 3; at < end; at += 3) {
        sum[0] += at[0];
        sum[1] += at[1];
        sum[2] += at[2];
      }
      for (size_t c = 0; c < 3; ++c) {
        target[x * 3 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
      }
    }
  }
  return out;
}

GlassPicture MakeGlassPicture(const GlassPictureInput& input, int width, int height) {
  GlassPicture picture;
  const bool zh = input.chinese;
  if (!IsRow(input.codePageRow, CodePages.size())) {
    picture.note = Utf8ToText(zh ? kChooseCodePageZh : kChooseCodePage);
    return picture;
  }
  const TCodePages& textPage = CodePages[static_cast<size_t>(input.codePageRow)];
  const std::string textPageName = CodePageDisplayNameUtf8(textPage);
  // The welcome message is drawn in the code page its settings set, when one
  // is chosen; the test text in its own.
  const bool ownGlyphs = input.welcome && IsRow(input.glyphCodePageRow, CodePages.size());
  const TCodePages& glyphPage =
      ownGlyphs ? CodePages[static_cast<size_t>(input.glyphCodePageRow)] : textPage;
  GlassCharacterSet set{CodePageDisplayNameUtf8(glyphPage), glyphPage.CodePageName, -1};
  // Without a chosen character set the code page's own glyphs are drawn.
  if (IsRow(input.interCharRow, InterChars.size())) {
    set.interCharNo = InterChars[static_cast<size_t>(input.interCharRow)].InterCharNo;
  }
  // Levels 1..4; with no item chosen, the display's level at power-on.
  const int brightness = IsRow(input.brightnessItem, 4) ? input.brightnessItem + 1 : 4;
  GlassPreview preview;
  std::string err;
  const bool drawn = input.welcome
                         ? PreviewWelcome(input.text, input.line2, textPage.CodePageName, set,
                                          brightness, preview, err)
                         : PreviewTestText(input.text, input.at, set, brightness, preview, err);
  if (!drawn) {
    picture.note = Utf8ToText((zh ? "无法预览：" : "No preview: ") + err);
    return picture;
  }
  picture.image = ScaleDown(preview.image, width, height);
  for (int line = 0; line < static_cast<int>(picture.lines.size()); ++line) {
    picture.lines[static_cast<size_t>(line)] = ShownLine(preview.screen, line, set.codePage);
  }
  std::vector<std::string> notes = FitNotes(preview.fit, textPageName, zh);
  if (set.codePageName != textPageName) {
    notes.push_back(zh ? "欢迎语以 " + textPageName + " 发送，但设置将客显设为 " + set.codePageName
                       : "the lines go out in " + textPageName +
                             ", but the settings set the display to " + set.codePageName);
  }
  if (input.welcome && input.line2.size() > kGlassColumns) {
    const std::string length = std::to_string(input.line2.size());
    const std::string shown = std::to_string(kGlassColumns);
    notes.push_back(zh ? "第二行有 " + length + " 个字符：图中只显示前 " + shown + " 个"
                       : "line 2 has " + length + " characters: the picture shows the first " +
                             shown);
  }
  picture.note = NoteOf(notes, zh);
  return picture;
}

}  // namespace lumora
