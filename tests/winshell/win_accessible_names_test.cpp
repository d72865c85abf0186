// The Win32 window's names as a screen reader reads them through MSAA
// (AccessibleObjectFromWindow): a control with a caption, and the glass
// preview, carry the form's name; an edit, a list or an up-down is named, as
// Windows names it, by the label right before it in the window order. Wine's
// MSAA reads every window by its text alone, so the labels' names are read
// from the labels, and it gives every control the role of a client area, so
// no role is checked here.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>

#include "common/language.h"
#include "form/accessible_names.h"
#include "winshell/win_form_view.h"

namespace lumora::winshell {
namespace {

struct ComSession {
  ComSession() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComSession() { CoUninitialize(); }
};

struct MsaaRead {
  bool found = false;
  Text name;
};

// What MSAA says of the window's client object.
MsaaRead ReadMsaa(HWND window) {
  MsaaRead read;
  IAccessible* accessible = nullptr;
  // __uuidof, not IID_IAccessible: mingw-w64's import library of oleacc
  // resolves that name to no GUID at all.
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))) ||
      !accessible) {
    return read;
  }
  read.found = true;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (accessible->get_accName(self, &name) == S_OK && name) {
    read.name = Text(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
    SysFreeString(name);
  }
  accessible->Release();
  return read;
}

// The controls whose window text is their name: MSAA reads it as it is,
// less the access key's "&".
bool NamedByItsText(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kRadioGroup:
    case ControlKind::kLabel:
    case ControlKind::kCheckBox:
    case ControlKind::kButton:
    case ControlKind::kPicture:
      return true;
    default:
      return false;
  }
}

// The name MSAA reads from a window's text: the form's name, where MSAA,
// which takes out only the access key's "&", leaves a Chinese caption's key
// in its brackets ("端口号(P)").
std::string MsaaNameOf(const ControlState& control) {
  const size_t key = control.text.find(u"(&");
  Text name = control.name;
  if (key != Text::npos && key + 2 < control.text.size()) {
    name += Text(u"(") + control.text[key + 2] + u")";
  }
  return TextToUtf8(name);
}

class WinAccessibleNamesTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  WinAccessibleNamesTest() : view_(GetModuleHandleW(nullptr), DefaultToolSettings(), GetParam()) {}
  ComSession com_;
  WinFormView view_;
};

TEST_P(WinAccessibleNamesTest, CaptionsAndThePreviewReadAsTheFormNamesThem) {
  const FormState& state = view_.Form().State();
  for (const ControlRow& row : ControlTable()) {
    // A control without a caption (grp_BasicSettings, a label showing no
    // text) has no window text to be read by.
    if (!NamedByItsText(row.kind) ||
        (row.kind != ControlKind::kPicture && state[row.id].text.empty())) {
      continue;
    }
    SCOPED_TRACE(row.name);
    const MsaaRead read = ReadMsaa(view_.Controls().Window(row.id));
    ASSERT_TRUE(read.found);
    EXPECT_FALSE(read.name.empty());
    EXPECT_EQ(TextToUtf8(NameOfCaption(read.name)), MsaaNameOf(state[row.id]));
  }
  const MsaaRead preview = ReadMsaa(view_.Controls().Window(ControlId::img_GlassPreview));
  EXPECT_EQ(TextToUtf8(preview.name), TextToUtf8(state[ControlId::img_GlassPreview].name));
}

TEST_P(WinAccessibleNamesTest, EachNamingLabelComesRightBeforeItsControl) {
  const FormState& state = view_.Form().State();
  for (const ControlRow& row : ControlTable()) {
    const ControlId label = NamingLabel(row.id);
    if (label == kWindowArea) continue;
    SCOPED_TRACE(row.name);
    HWND control = view_.Controls().Window(row.id);
    EXPECT_EQ(GetWindow(control, GW_HWNDPREV), view_.Controls().Window(label));
    // What Windows names the control: the label's text, read through MSAA.
    const MsaaRead read = ReadMsaa(view_.Controls().Window(label));
    EXPECT_EQ(TextToUtf8(NameOfCaption(read.name)), MsaaNameOf(state[label]));
  }
}

INSTANTIATE_TEST_SUITE_P(Win, WinAccessibleNamesTest,
                         ::testing::Values(kLanguageEnglishUs, kLanguageChinesePrc),
                         [](const auto& info) {
                           return info.param == kLanguageChinesePrc ? "Chinese" : "English";
                         });

}  // namespace
}  // namespace lumora::winshell
