// The settings controls' bindings to the settings model, row by row: a
// person's change reaches the member the row names and nothing else, and the
// model shown again puts the same value back on the control.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "form/settings_binding.h"
#include "form_rig.h"

namespace lumora {
namespace {

// A value the control does not hold now, put on it as a person would.
void ChangeControl(const SettingsBinding& b, FormState& state) {
  const ControlState& c = state[b.control];
  switch (b.kind) {
    case SettingsBindingKind::kRow:
    case SettingsBindingKind::kGroupRow:
      ASSERT_GE(c.items.size(), 2u);
      state.SetItemIndex(b.control, (c.itemIndex + 1) % static_cast<int>(c.items.size()));
      break;
    case SettingsBindingKind::kCheck:
      state.SetChecked(b.control, !c.checked);
      break;
    case SettingsBindingKind::kLine: {
      // Longer than the edit takes, with blanks after what was typed.
      const int limit = ControlRowOf(b.control).start.maxLength;
      state.SetText(b.control, u"Hi" + Text(static_cast<size_t>(limit + 3), u' '));
      break;
    }
  }
}

// The member's value and the control's, in one comparable form.
std::string MemberValue(const SettingsBinding& b, const SettingsControls& model) {
  return std::visit(
      [&](auto member) {
        const auto& value = model.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Text>) {
          return TextToUtf8(value);
        } else {
          return std::to_string(value);
        }
      },
      b.member);
}

std::string ControlValue(const SettingsBinding& b, const FormState& state) {
  const ControlState& c = state[b.control];
  switch (b.kind) {
    case SettingsBindingKind::kRow:
    case SettingsBindingKind::kGroupRow:
      return std::to_string(c.itemIndex);
    case SettingsBindingKind::kCheck:
      return std::to_string(c.checked);
    case SettingsBindingKind::kLine:
      return TextToUtf8(c.text);
  }
  return {};
}

bool IsCodePageList(ControlId id) {
  return id == ControlId::rg_Down_CodePage || id == ControlId::cbb_CodePage ||
         id == ControlId::cbb_codepage_test;
}

TEST(SettingsBindingTest, EachControlRoundTripsThroughItsMemberAlone) {
  const FormRig f;
  for (const SettingsBinding& b : SettingsBindings()) {
    SCOPED_TRACE(ControlRowOf(b.control).name);
    FormState state = f.form->State();
    SettingsControls model = f.form->Controls();
    model.onChanged = nullptr;
    const SettingsControls before = model;

    ChangeControl(b, state);
    ASSERT_NE(ControlValue(b, state), ControlValue(b, f.form->State()));
    ASSERT_TRUE(TakeSettingFromForm(b.control, state, model));
    EXPECT_EQ(MemberValue(b, model), ControlValue(b, state));
    for (const SettingsBinding& other : SettingsBindings()) {
      if (other.control == b.control) continue;
      // A group's click handler carries its row on to the code-page lists.
      if (b.kind == SettingsBindingKind::kGroupRow && IsCodePageList(other.control)) {
        EXPECT_EQ(MemberValue(other, model), std::to_string(model.rg_Down_CodePage))
            << ControlRowOf(other.control).name;
        continue;
      }
      EXPECT_EQ(MemberValue(other, model), MemberValue(other, before))
          << ControlRowOf(other.control).name;
    }

    FormState shown = f.form->State();
    ShowSettingsInForm(model, shown);
    EXPECT_EQ(ControlValue(b, shown), ControlValue(b, state));
    if (b.kind == SettingsBindingKind::kLine) {
      // The edit widens for the longer line; its counter leaves out the blanks.
      EXPECT_EQ(shown[b.control].maxLength, static_cast<int>(shown[b.control].text.size()));
      EXPECT_EQ(shown[b.counter].text, u"2");
    }
  }
}

TEST(SettingsBindingTest, AControlOfNoSettingTakesNothing) {
  const FormRig f;
  FormState state = f.form->State();
  state.SetText(ControlId::edt_Text, u"not a setting");
  SettingsControls model;
  EXPECT_FALSE(TakeSettingFromForm(ControlId::edt_Text, state, model));
  EXPECT_TRUE(model.edt_line1.empty());
  EXPECT_TRUE(model.edt_line2.empty());
}

}  // namespace
}  // namespace lumora
