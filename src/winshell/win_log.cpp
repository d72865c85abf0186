/*
 * Appends lines to a RichEdit control by selecting a place, setting the format there and inserting
 * the text, so earlier lines keep their own face and colour. No state is held here: the control's
 * text length tells whether a line is the first.
 */
#include "winshell/win_log.h"

#include <richedit.h>

#include "winshell/win_controls.h"

namespace lumora::winshell {
namespace {

// 14 pixels at 96 dpi are 10.5 points; RichEdit counts in twips (1/20 point).
constexpr LONG kLogFontTwips = 210;
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);
constexpr wchar_t kLatinFace[] = L"Arial";
constexpr wchar_t kChineseFace[] = L"SimSun";

CHARFORMAT2W LineFormat(bool chinese, bool error) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;
  format.yHeight = kLogFontTwips;
  // Automatic colour overrides crTextColor, so the red set below shows only on errors.
  format.dwEffects = error ? 0 : CFE_AUTOCOLOR;
  format.crTextColor = kRed;
  format.bCharSet = chinese ? GB2312_CHARSET : DEFAULT_CHARSET;
  lstrcpynW(format.szFaceName, chinese ? kChineseFace : kLatinFace, LF_FACESIZE);
  return format;
}

}  // namespace

void SetLogFont(HWND log) {
  CHARFORMAT2W format = LineFormat(false, false);
  SendMessageW(log, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

// One matching UTF-16 unit settles it for the whole line. The first range also takes in Japanese
// kana.
bool HasChineseText(const Text& text) {
  for (char16_t c : text) {
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

void AppendLogLine(HWND log, const Text& text, bool error) {
  const bool first = GetWindowTextLengthW(log) == 0;
  SendMessageW(log, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  // The format has to be set before the insertion, which takes it over.
  CHARFORMAT2W format = LineFormat(HasChineseText(text), error);
  SendMessageW(log, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // The break goes before the line, so the log never ends in an empty one: "a" then "b" give
  // "a\rb".
  const std::wstring line = (first ? L"" : L"\r") + Wide(text);
  SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageW(log, WM_VSCROLL, SB_BOTTOM, 0);
}

void ClearLog(HWND log) { SetWindowTextW(log, L""); }

}  // namespace lumora::winshell
