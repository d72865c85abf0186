/*
 * Turns the row indices held by a SettingsControls into values that a test can compare or print.
 * Snapshot copies the fields into a tuple, so one equality check covers them together, while Shown
 * looks each selected row up in its catalogue table through NameAt. Neither changes the controls.
 */
#pragma once
// Helpers shared by the settings tests and the fuzz target.
#include <string>
#include <tuple>

#include "common/bytes.h"
#include "settings/catalogue.h"
#include "settings/display_info.h"
#include "settings/settings_controls.h"

namespace lumora::testing_support {

// Everything a user sees of the settings controls, comparable in one go.
inline auto Snapshot(const SettingsControls& c) {
  return std::make_tuple(c.cbb_down_BaudRate, c.cbb_down_CommandMode, c.rg_Down_InterChar,
                         c.rg_Down_CodePage, c.cbb_CodePage, c.cbb_codepage_test, c.chk_Scroll1,
                         c.chk_Scroll2, c.edt_line1, c.edt_line2, c.rg_brightness);
}

// The names the window shows for the controls' selections ("" for none).
struct ShownNames {
  std::string baud, command, interChar, codePage, welcomeCodePage, testCodePage, brightness;
};

template <typename Row, size_t N, typename Name>
std::string NameAt(const std::array<Row, N>& table, int row, Name name) {
  // The negative test comes before the cast, because -1 as a size_t would be a huge index. In a
  // table of 5 rows, rows 0 to 4 give a name and rows -1 and 5 give "".
  if (row < 0 || static_cast<size_t>(row) >= N) return "";
  return name(table[static_cast<size_t>(row)]);
}

inline ShownNames Shown(const SettingsControls& c) {
  const auto page = [](const TCodePages& r) { return CodePageDisplayNameUtf8(r); };
  ShownNames s;
  s.baud = NameAt(BaudRates, c.cbb_down_BaudRate,
                  [](const TBaudRates& r) { return std::string(r.BaudRateName); });
  s.command = NameAt(CommandModes, c.cbb_down_CommandMode,
                     [](const TCommandModes& r) { return std::string(r.CommandName); });
  s.interChar = NameAt(InterChars, c.rg_Down_InterChar,
                       [](const TInterChars& r) { return std::string(r.DisplayNameEn); });
  s.codePage = NameAt(CodePages, c.rg_Down_CodePage, page);
  s.welcomeCodePage = NameAt(CodePages, c.cbb_CodePage, page);
  s.testCodePage = NameAt(CodePages, c.cbb_codepage_test, page);
  // Brightness is checked here against the literal 4 and not through NameAt, so the limit must
  // follow BrightnessItems if that list changes.
  s.brightness = (c.rg_brightness >= 0 && c.rg_brightness < 4)
                     ? std::string(BrightnessItems[static_cast<size_t>(c.rg_brightness)])
                     : "";
  return s;
}

}  // namespace lumora::testing_support
