#pragma once
// The window's settings controls bound to the members of the settings model
// (SettingsControls): one row per control names the member it shows and
// takes, and how. One loop reads the table to show the model in the form's
// state, one to take a person's change back into the model, so a control is
// bound once for both directions.
#include <span>
#include <variant>

#include "common/bytes.h"
#include "form/control_id.h"
#include "form/form_state.h"
#include "settings/settings_controls.h"

namespace lumora {

enum class SettingsBindingKind {
  kRow,       // a list's or radio group's selected row <-> an int member
  kGroupRow,  // the same, and taking a row runs the group's click handler
  kCheck,     // a check box's mark <-> a bool member
  kLine,      // a welcome-line edit's text <-> a Text member, with its counter
};

using SettingsMember =
    std::variant<int SettingsControls::*, bool SettingsControls::*, Text SettingsControls::*>;

struct SettingsBinding {
  ControlId control;
  SettingsMember member;
  SettingsBindingKind kind;
  // kGroupRow: the model's click handler, which carries the group's choice
  // on to the code-page lists.
  void (SettingsControls::*click)() = nullptr;
  // kLine: the label that counts the line's characters.
  ControlId counter = ControlId::lbl_mess1_count;
};

// Every settings control, in the order they are shown.
std::span<const SettingsBinding> SettingsBindings();

// The model -> the state of every settings control and the line counters. A
// line longer than its edit's limit (read from a settings file) widens the
// limit instead of being cut.
void ShowSettingsInForm(const SettingsControls& controls, FormState& state);

// The control's state (a person's change) -> its member of the model, and
// the group's click handler where the control has one. False when id is no
// settings control (the model is then untouched).
bool TakeSettingFromForm(ControlId id, const FormState& state, SettingsControls& controls);

}  // namespace lumora
