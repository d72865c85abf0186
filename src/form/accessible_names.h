#pragma once
// What assistive technology (a screen reader) reads for each control: its
// name, and for the glass preview a description of what the display will
// show. A toolkit applies them as they are (ControlState::name and
// ::description); it decides none of them.
#include <cstdint>

#include "common/bytes.h"
#include "form/form_state.h"
#include "form/glass_picture.h"

namespace lumora {

// A caption as a control's name: without its access-key marker
// (WithoutAccessKey), its blanks at either end and a colon at its end
// ("&Serial Port:" -> "Serial Port", "端口号(&P)：" -> "端口号").
Text NameOfCaption(const Text& caption);

// The label whose text names control (lab_SerialPort for cbb_SerialPort),
// or kWindowArea for a control without one.
ControlId NamingLabel(ControlId control);

// The control's name in the state: its caption (a label's or panel's text),
// the text of the label that names it, or, for a control with neither, a
// name of its own in the window's language.
Text AccessibleName(const FormState& state, ControlId id, uint32_t languageId);

// Sets every control's name (FormState::SetName) from the state as it now is.
void ShowAccessibleNames(FormState& state, uint32_t languageId);

// The glass preview's description: the display's two lines as it will show
// them, each on a line of its own after its label ("Line 1: ..."), then the
// note beside the picture; the note alone where nothing can be drawn. Blanks
// at a line's end are not read.
Text GlassDescription(const GlassPicture& picture, uint32_t languageId);

}  // namespace lumora
