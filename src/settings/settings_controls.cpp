/*
 * Keeps the code-page group and both code-page lists in step with the character set, and merges
 * the notices of such a chain into one. Selecting a character set runs its handler, which selects
 * the set's code page, whose own handler copies the row to both lists. Batches may nest: a depth
 * count holds notices back until the outermost batch ends.
 */
#include "settings/settings_controls.h"

#include "settings/catalogue.h"

namespace lumora {

namespace {
template <typename Table>
int RowOrNone(int row, const Table& table) {
  return (row >= 0 && static_cast<size_t>(row) < table.size()) ? row : kNoSelection;
}
}  // namespace

// A group's click handler needs a row to act on: moving to "no selection"
// changes the group but runs no handler, so the code-page lists keep theirs.
void SettingsControls::SelectInterChar(int row) {
  SelectGroupRow(rg_Down_InterChar, RowOrNone(row, InterChars),
                 &SettingsControls::rg_Down_InterCharClick);
}

void SettingsControls::SelectCodePage(int row) {
  SelectGroupRow(rg_Down_CodePage, RowOrNone(row, CodePages),
                 &SettingsControls::rg_Down_CodePageClick);
}

void SettingsControls::SelectGroupRow(int& group, int row, void (SettingsControls::*click)()) {
  // Selecting the current row again runs no handler and sends no notice.
  if (row == group) return;
  ChangeBatch batch(*this);
  group = row;
  if (row != kNoSelection) (this->*click)();
  NotifyChanged();
}

void SettingsControls::rg_Down_InterCharClick() {
  if (RowOrNone(rg_Down_InterChar, InterChars) == kNoSelection) return;
  ChangeBatch batch(*this);
  const TInterChars& set = InterChars[static_cast<size_t>(rg_Down_InterChar)];
  SelectCodePage(IndexOfCodePage(set.SetCodePageNo));
  // Copied here as well because SelectCodePage runs no handler when the group already has this
  // row, while the lists may show another.
  cbb_CodePage = rg_Down_CodePage;
  cbb_codepage_test = rg_Down_CodePage;
  NotifyChanged();
}

void SettingsControls::rg_Down_CodePageClick() {
  if (RowOrNone(rg_Down_CodePage, CodePages) == kNoSelection) return;
  cbb_CodePage = rg_Down_CodePage;
  cbb_codepage_test = rg_Down_CodePage;
  NotifyChanged();
}

void SettingsControls::NotifyChanged() {
  if (batchDepth_ > 0) {
    changePending_ = true;
    return;
  }
  changePending_ = false;
  if (onChanged) onChanged();
}

SettingsControls::ChangeBatch::ChangeBatch(SettingsControls& controls) : controls_(controls) {
  ++controls_.batchDepth_;
}

SettingsControls::ChangeBatch::~ChangeBatch() {
  // The depth is lowered first, so that NotifyChanged finds 0 and calls onChanged instead of
  // marking the change pending again.
  if (--controls_.batchDepth_ == 0 && controls_.changePending_) controls_.NotifyChanged();
}

}  // namespace lumora
