#pragma once
// The window's settings controls as the settings code reads and writes them:
// the selected rows of the lists and radio groups, the scroll check marks, the
// welcome lines and the brightness item. The Qt window binds its widgets to
// one instance (and refreshes them when onChanged runs); the command line uses
// one directly. A selection of -1 means that the list has no selected row.
//
// Row indices are those of the catalogue tables (catalogue.h): the speed list
// follows BaudRates, the command-mode list CommandModes, the character-set
// group InterChars, and the code-page group and both code-page lists CodePages.
#include <array>
#include <functional>
#include <string_view>

#include "common/bytes.h"

namespace lumora {

inline constexpr int kNoSelection = -1;
// Longest texts the two welcome-line edits take; the window enforces them,
// the model keeps whatever it is given.
inline constexpr int kLine1MaxLength = 20;
inline constexpr int kLine2MaxLength = 60;
// Items of rg_brightness, index 0..3.
inline constexpr std::array<std::string_view, 4> BrightnessItems = {"20%", "40%", "60%", "100%"};

struct SettingsControls {
  int cbb_down_BaudRate = kNoSelection;     // the display's own speed
  int cbb_down_CommandMode = kNoSelection;  // the emulated command set
  int rg_Down_InterChar = kNoSelection;     // international character set group
  int rg_Down_CodePage = kNoSelection;      // code-page group
  int cbb_CodePage = kNoSelection;          // the welcome message's code page
  int cbb_codepage_test = kNoSelection;     // the display test's code page
  bool chk_Scroll1 = true;
  bool chk_Scroll2 = true;
  Text edt_line1;
  Text edt_line2;
  int rg_brightness = 2;  // "60%"

  // Runs after the settings code has changed the controls (once per load or
  // refresh, and after each chain step made through the Select methods).
  std::function<void()> onChanged;

  // Selects row in the character-set group (a row outside the table: none).
  // When the selection changes to a row, rg_Down_InterCharClick runs.
  void SelectInterChar(int row);
  // Selects row in the code-page group; when the selection changes to a row,
  // rg_Down_CodePageClick runs.
  void SelectCodePage(int row);

  // The character set's own code page (SetCodePageNo) becomes the selection of
  // the code-page group (running its click handler when that changes), and
  // both code-page lists take the group's row.
  void rg_Down_InterCharClick();
  // Both code-page lists take the row of the code-page group.
  void rg_Down_CodePageClick();

  // Calls onChanged, or, inside a ChangeBatch, once when the batch ends.
  void NotifyChanged();

  // Holds back notifications while a group of changes is made.
  class ChangeBatch {
   public:
    explicit ChangeBatch(SettingsControls& controls);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

   private:
    SettingsControls& controls_;
  };

 private:
  // Moves a radio group to row and runs its click handler when the selection
  // changed to a row.
  void SelectGroupRow(int& group, int row, void (SettingsControls::*click)());

  int batchDepth_ = 0;
  bool changePending_ = false;
};

}  // namespace lumora
