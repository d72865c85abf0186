#pragma once
// The window's keyboard order, read from the control table's geometry: the
// order Tab walks the controls in, and the order a toolkit makes its windows
// in (the order Win32 takes for Tab and for a label's access key, and that
// assistive technology reads).
#include <span>
#include <vector>

#include "form/form_state.h"

namespace lumora {

// Every control in reading order. Within a control that holds others (the
// window, a group box, the page control, a page) its controls go in rows, top
// to bottom, and each row left to right; a control sits in the row whose top
// control's height holds its vertical centre. What a control holds follows
// it in its place, so a group's controls stay together and the pages come
// one after the other inside the page control, after its tab row and before
// the button row. A label stands left of the control it names, so it comes
// right before it.
std::span<const ControlId> WindowOrder();

// The control an access key shown in keyed's caption reaches: keyed itself,
// or, for a label, the control it names (NamingLabel).
ControlId KeyReaches(ControlId keyed);

// The controls a person can give the keyboard to: lists, edits, check boxes,
// buttons, radio groups, up-downs, the log and the page control's tab row.
bool TakesFocus(ControlId id);
// WindowOrder's controls that take the focus.
std::span<const ControlId> TabOrder();
// What Tab reaches in the window as it stands: TabOrder's controls outside
// the pages and on the page shown, where they are shown and enabled.
std::vector<ControlId> TabStops(const FormState& state);

}  // namespace lumora
