#pragma once
// The window's texts written into and read from its widgets.
#include <QString>
#include <cstdint>
#include <span>

#include "form/window_texts.h"

class QWidget;

namespace lumora {

// A caption of the language table (form/window_texts.h) as Qt text.
QString CaptionQText(const CaptionRow& row, uint32_t languageId);

// Writes text as the caption of the control named name below root: the title
// of a group box, the text of a label or button, the tab text of a page.
// False when no such control exists.
bool SetControlCaption(QWidget* root, const char* name, const QString& text);
// The caption as SetControlCaption writes it (for checking the window).
QString ControlCaption(QWidget* root, const char* name);

}  // namespace lumora
