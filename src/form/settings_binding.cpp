/*
 * Moves values between the settings model and the form's state through one table of member
 * pointers. ShowSettingsInForm walks the whole table and writes each member to its control;
 * TakeSettingFromForm looks up the row of one changed control and writes the other way. The row's
 * kind decides which alternative std::get asks the variant for, and a compile-time check over the
 * table keeps the two in step. The caller owns both the model and the form state.
 */
#include "form/settings_binding.h"

#include <string>
#include <variant>

namespace lumora {
namespace {

using Kind = SettingsBindingKind;
using SC = SettingsControls;

constexpr SettingsBinding kSettingsBindings[] = {
    {ControlId::cbb_down_BaudRate, &SC::cbb_down_BaudRate, Kind::kRow},
    {ControlId::cbb_down_CommandMode, &SC::cbb_down_CommandMode, Kind::kRow},
    {ControlId::cbb_CodePage, &SC::cbb_CodePage, Kind::kRow},
    {ControlId::cbb_codepage_test, &SC::cbb_codepage_test, Kind::kRow},
    {ControlId::rg_Down_InterChar, &SC::rg_Down_InterChar, Kind::kGroupRow,
     &SC::rg_Down_InterCharClick},
    {ControlId::rg_Down_CodePage, &SC::rg_Down_CodePage, Kind::kGroupRow,
     &SC::rg_Down_CodePageClick},
    {ControlId::rg_brightness, &SC::rg_brightness, Kind::kRow},
    {ControlId::chk_Scroll1, &SC::chk_Scroll1, Kind::kCheck},
    {ControlId::chk_Scroll2, &SC::chk_Scroll2, Kind::kCheck},
    {ControlId::edt_line1, &SC::edt_line1, Kind::kLine, nullptr, ControlId::lbl_mess1_count},
    {ControlId::edt_line2, &SC::edt_line2, Kind::kLine, nullptr, ControlId::lbl_mess2_count},
};

// A row whose kind does not match its member's type would show or take
// nothing; the table is checked when it is compiled.
constexpr bool BindingsConsistent() {
  for (const SettingsBinding& b : kSettingsBindings) {
    const bool row = std::holds_alternative<int SC::*>(b.member);
    // The click test matters as much as the type: TakeSettingFromForm calls a kGroupRow's handler
    // without a null check. A kind added to the enum would fall into the last branch and be tested
    // as a line.
    const bool fits = b.kind == Kind::kRow        ? row && b.click == nullptr
                      : b.kind == Kind::kGroupRow ? row && b.click != nullptr
                      : b.kind == Kind::kCheck    ? std::holds_alternative<bool SC::*>(b.member)
                                                  : std::holds_alternative<Text SC::*>(b.member);
    if (!fits) return false;
  }
  return true;
}
static_assert(BindingsConsistent(), "a settings binding's kind does not fit its member");

// The counters count the line's text, not the blanks after it: refreshing
// the record (a brightness "Setting", a download, a save) pads both lines
// with blanks, which changed nothing a person typed.
size_t TypedLength(const Text& line) {
  // "ab" with two blanks after it gives last = 1 and a count of 2; an empty or all-blank line
  // gives npos and counts 0.
  const size_t last = line.find_last_not_of(u' ');
  return last == Text::npos ? 0 : last + 1;
}

void ShowLine(const SettingsBinding& b, const Text& text, FormState& state) {
  // The limit comes from the control table, not from the current state, so one long line does not
  // widen the edit for good: with a limit of 20, a line of 26 sets 26 and a later line of 10 sets
  // 20 again.
  const int limit = ControlRowOf(b.control).start.maxLength;
  const int length = static_cast<int>(text.size());
  state.SetMaxLength(b.control, length > limit ? length : limit);
  state.SetText(b.control, text);
  state.SetText(b.counter, Utf8ToText(std::to_string(TypedLength(text))));
}

}  // namespace

std::span<const SettingsBinding> SettingsBindings() { return kSettingsBindings; }

void ShowSettingsInForm(const SettingsControls& controls, FormState& state) {
  for (const SettingsBinding& b : kSettingsBindings) {
    switch (b.kind) {
      case Kind::kRow:
      case Kind::kGroupRow:
        state.SetItemIndex(b.control, controls.*std::get<int SC::*>(b.member));
        break;
      case Kind::kCheck:
        state.SetChecked(b.control, controls.*std::get<bool SC::*>(b.member));
        break;
      case Kind::kLine:
        ShowLine(b, controls.*std::get<Text SC::*>(b.member), state);
        break;
    }
  }
}

bool TakeSettingFromForm(ControlId id, const FormState& state, SettingsControls& controls) {
  for (const SettingsBinding& b : kSettingsBindings) {
    if (b.control != id) continue;
    const ControlState& c = state[id];
    switch (b.kind) {
      case Kind::kRow:
        controls.*std::get<int SC::*>(b.member) = c.itemIndex;
        break;
      case Kind::kGroupRow:
        // The index must be stored before the handler runs, since the handler works on the model
        // and carries this choice on. What it changes there is not shown by this function;
        // ShowSettingsInForm does that.
        controls.*std::get<int SC::*>(b.member) = c.itemIndex;
        (controls.*b.click)();
        break;
      case Kind::kCheck:
        controls.*std::get<bool SC::*>(b.member) = c.checked;
        break;
      case Kind::kLine:
        controls.*std::get<Text SC::*>(b.member) = c.text;
        break;
    }
    return true;
  }
  return false;
}

}  // namespace lumora
