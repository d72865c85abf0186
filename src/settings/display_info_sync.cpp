// The record <-> controls half of the settings: ShowDisplayInfo puts the record
// into the window's controls, DisplayInfoChange takes the controls' choices back.
//
// No selection: after loading a number that no catalogue row carries, a list
// has no selected row. DisplayInfoChange then leaves the record field of that
// list as it is (the loaded number survives a later save or download), and the
// welcome lines, which need a code page, are decoded and encoded with the
// system's ANSI code page, whose every byte value maps to its own character.
#include "settings/display_info_sync.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "common/codepage.h"
#include "common/signs_in_force.h"
#include "common/text.h"
#include "settings/catalogue.h"

namespace lumora {

namespace {

// The selected row of a list, or nullptr when it has none.
template <typename Row, size_t N>
const Row* SelectedRow(const std::array<Row, N>& table, int row) {
  return (row >= 0 && static_cast<size_t>(row) < N) ? &table[static_cast<size_t>(row)] : nullptr;
}

// An empty line holds no bytes and shows as an empty edit.
Text DecodeWelcome(const Bytes& line, int codePage) {
  return line.empty() ? Text() : DisplayBytesToText(line, codePage);
}

// A welcome line's bytes in codePage, padded with blanks to width bytes
// (never cut). The block counts bytes: in a code page of two bytes a
// character (Katakana) the padding to width characters made a line longer
// than its place. An empty line is all blanks, not a 00h byte.
Bytes PaddedWelcome(const Text& line, int codePage, int width) {
  const Bytes bytes = line.empty() ? Bytes() : TextToDisplayBytes(line, codePage);
  return PadRightBytes(bytes, width, ' ');
}

constexpr uint8_t kBackLightOfItem[] = {6, 5, 4, 3};  // "20%", "40%", "60%", "100%"

bool IsBrightnessItem(int item) { return item >= 0 && item < 4; }

// back_light written for a brightness item (0..3 -> 6, 5, 4, 3); 0 for any
// other item.
uint8_t BackLightOfBrightnessItem(int item) {
  return IsBrightnessItem(item) ? kBackLightOfItem[item] : 0;
}

}  // namespace

// back_light_set for a stored back_light: 1, 2, 3 -> 4; 4 -> 3; 5 -> 2;
// 6 -> 1; anything else -> 3 (so every saved brightness loads back as itself).
// The code 3 is what "100%" is saved as, so it reads back as level 4; the
// other codes of the brightness table read back as the level they came from,
// and codes outside it give the middle level 3.
uint8_t BackLightSetOfBackLight(uint8_t backLight) {
  switch (backLight) {
    case 1:
    case 2:
    case 3:
      return 4;
    case 4:
      return 3;
    case 5:
      return 2;
    case 6:
      return 1;
    default:
      return 3;
  }
}

bool IsBackLightCode(uint8_t backLight) {
  return std::find(std::begin(kBackLightOfItem), std::end(kBackLightOfItem), backLight) !=
         std::end(kBackLightOfItem);
}

int WelcomeCodePage(int codePageRow) {
  const TCodePages* row = SelectedRow(CodePages, codePageRow);
  return row != nullptr ? row->CodePageName : SystemAnsiCodePage();
}

void ShowDisplayInfo(TDisplayInfo& info, SettingsControls& controls) {
  SettingsControls::ChangeBatch batch(controls);
  controls.cbb_down_BaudRate = IndexOfBaudRate(info.Baud_Rate);
  controls.chk_Scroll1 = GetBit(info.temp2, kTemp2Line1Fixed) == 0;
  controls.chk_Scroll2 = GetBit(info.temp2, kTemp2Line2Fixed) == 0;
  // The character set's chain may select a code page first; the stored code
  // page then has the last word.
  controls.SelectInterChar(IndexOfInterChar(info.Char_No));
  controls.SelectCodePage(IndexOfCodePage(info.Expand_Char_No));
  controls.cbb_down_CommandMode = IndexOfCommandMode(info.Comm_No);
  const int codePage = WelcomeCodePage(controls.rg_Down_CodePage);
  controls.edt_line1 = DecodeWelcome(info.wel_mess1, codePage);
  controls.edt_line2 = DecodeWelcome(info.wel_mess2, codePage);
  info.back_light_set = BackLightSetOfBackLight(info.back_light);
  controls.rg_brightness = info.back_light_set - 1;
  controls.NotifyChanged();
}

void DisplayInfoChange(TDisplayInfo& info, SettingsControls& controls) {
  info.temp1 = 0;
  if (const TBaudRates* row = SelectedRow(BaudRates, controls.cbb_down_BaudRate)) {
    info.Baud_Rate = static_cast<uint8_t>(row->BaudRateNo);
  }
  SetBit(info.temp2, kTemp2Line1Fixed, !controls.chk_Scroll1);
  SetBit(info.temp2, kTemp2Line2Fixed, !controls.chk_Scroll2);
  SetBit(info.temp2, kTemp2AlwaysSet, true);
  SetBit(info.temp2, kTemp2AlwaysClear, false);
  if (const TInterChars* row = SelectedRow(InterChars, controls.rg_Down_InterChar)) {
    info.Char_No = static_cast<uint8_t>(row->InterCharNo);
  }
  if (const TCodePages* row = SelectedRow(CodePages, controls.rg_Down_CodePage)) {
    info.Expand_Char_No = static_cast<uint8_t>(row->CodePageNoNew);
  }
  if (const TCommandModes* row = SelectedRow(CommandModes, controls.cbb_down_CommandMode)) {
    info.Comm_No = static_cast<uint8_t>(row->CommandNo);
  }
  // The record carries the lines padded to the edits' limits, which puts
  // line 2 at its place in the settings block; the edits keep what was typed,
  // so that a person can go on typing at the end of a line.
  const int codePage = WelcomeCodePage(controls.cbb_CodePage);
  info.wel_mess1 = PaddedWelcome(controls.edt_line1, codePage, kLine1MaxLength);
  info.wel_mess2 = PaddedWelcome(controls.edt_line2, codePage, kLine2MaxLength);
  if (IsBrightnessItem(controls.rg_brightness)) {
    info.back_light_set = static_cast<uint8_t>(controls.rg_brightness + 1);
    info.back_light = BackLightOfBrightnessItem(controls.rg_brightness);
  }
  controls.NotifyChanged();
}

}  // namespace lumora
