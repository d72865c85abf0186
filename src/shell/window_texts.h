#pragma once
// The window's texts in its two languages: the caption of each control,
// Chinese on a system whose default language is Chinese (PRC), English elsewhere.
#include <QString>
#include <cstdint>
#include <span>

class QWidget;

namespace lumora {

struct CaptionRow {
  const char* control;  // object name of the control
  const char* zh;       // UTF-8
  const char* en;
};

// The captions in the order they are written; the international character
// set list is refilled between the rows of lbl_codepage_hint_test and lbl_ver.
std::span<const CaptionRow> CaptionTable();
// The row of the code-page-version label, written after the refill.
const CaptionRow& FirmwareVersionCaption();

// True when languageId selects the Chinese texts (2052 only).
bool UsesChineseTexts(uint32_t languageId);
QString CaptionText(const CaptionRow& row, uint32_t languageId);

// Writes text as the caption of the control named name below root: the title
// of a group box, the text of a label or button, the tab text of a page.
// False when no such control exists.
bool SetControlCaption(QWidget* root, const char* name, const QString& text);
// The caption as SetControlCaption writes it (for checking the window).
QString ControlCaption(QWidget* root, const char* name);

}  // namespace lumora
