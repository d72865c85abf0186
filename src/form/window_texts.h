#pragma once
// The window's texts in its two languages: the caption of each control,
// Chinese on a system whose default language is Chinese (PRC), English
// elsewhere. A control's caption key is its identifier in this table; the
// controls it does not name keep the form's English caption in both languages.
#include <cstdint>
#include <span>

#include "form/control_id.h"

namespace lumora {

struct CaptionRow {
  ControlId control;
  const char* zh;  // UTF-8
  const char* en;
};

// The captions in the order they are written; the international character
// set list is refilled between the rows of lbl_codepage_hint_test and lbl_ver.
std::span<const CaptionRow> CaptionTable();
// The row of the code-page-version label, written after the refill.
const CaptionRow& FirmwareVersionCaption();
// The row that translates control, or nullptr when it keeps the form's caption.
const CaptionRow* CaptionKeyOf(ControlId control);

// True when languageId selects the Chinese texts (2052 only).
bool UsesChineseTexts(uint32_t languageId);
const char* CaptionText(const CaptionRow& row, uint32_t languageId);

// A question the window asks, in both languages.
struct WindowQuestion {
  const char* zh;  // UTF-8
  const char* en;
};
// Asked when the window is to close while a transfer runs.
extern const WindowQuestion kStopRunAndExitQuestion;
const char* QuestionText(const WindowQuestion& question, uint32_t languageId);

}  // namespace lumora
