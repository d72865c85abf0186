// The Display Testing and CodePage Setting handlers, brightness, restart and
// the centring, sending their exact bytes to lumora-sim.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "form_rig.h"

namespace lumora {
namespace {

// Drives the form through a rig and compares the bytes that reach the simulated display, or the
// text left in the window, with fixed expectations. Two tables feed parameterized tests: one pairs
// a window action with the hex it must send, the other pairs a firmware version with the numbering
// of the code page command. The remaining tests cover a missing port, centring and the line
// counters, and use the simulator only where a click has to send something. This constant is the
// 20 characters "1234567890ABCDEFGHIJ" in hex; its literal is split inside the byte 49.
constexpr const char* kDefaultTextHex =
    "3132333435363738393041424344454647484"
    "94A";

struct SendCase {
  const char* name;
  std::function<void(FormRig&)> act;
  std::string hex;
};

class FormSendsTest : public ::testing::TestWithParam<SendCase> {};

// A send passes only if the bytes arrive and the form opened no message box on the way.
TEST_P(FormSendsTest, DisplayReceivesExactlyTheseBytes) {
  SimFormRig s;
  // Without the simulator's port in the list the action would have nowhere to send, so the test
  // stops here.
  ASSERT_TRUE(s.portListed);
  GetParam().act(s.rig);
  nlohmann::json last;
  EXPECT_TRUE(s.sim.WaitReceived(GetParam().hex, &last)) << last.dump();
  EXPECT_TRUE(s.rig.view.messages.empty()) << s.rig.view.LastText();
}

// Sends the text at a fixed position. The expected prefix is 1F 24, then column, then row: row 1,
// column 20 gives 1F 24 14 01.
void TextAt(FormRig& f, int row, int column) {
  f.form->CheckChanged(ControlId::chk_PositionAt, true);
  f.form->ValueChanged(ControlId::ud_Row, row);
  f.form->ValueChanged(ControlId::ud_Column, column);
  f.Click(ControlId::btn_TextSend);
}

// Each pattern is 0B followed by two rows of 16 codes and 4 blanks, 1 + 2 * 20 = 41 bytes, so that
// each row fills a 20-character line.
const SendCase kSends[] = {
    {"TextAtTheCursor", [](FormRig& f) { f.Click(ControlId::btn_TextSend); }, kDefaultTextHex},
    {"TextAtRow2Column1", [](FormRig& f) { TextAt(f, 2, 1); },
     std::string("1F240102") + kDefaultTextHex},
    {"TextAtRow1Column20ColumnByteFirst", [](FormRig& f) { TextAt(f, 1, 20); },
     std::string("1F241401") + kDefaultTextHex},
    {"EmptyTextIsTheSingleByte00",
     [](FormRig& f) {
       f.Type(ControlId::edt_Text, u"");
       f.Click(ControlId::btn_TextSend);
     },
     "00"},
    {"TextInCp866AfterChoosingRussia",
     [](FormRig& f) {
       // Choosing this character set also moves the test text to CP866, where the first letter is
       // 8F; the CP437 of a fresh window has no Cyrillic.
       f.Choose(ControlId::rg_Down_InterChar, 12);
       f.Type(ControlId::edt_Text, u"Привет");
       f.Click(ControlId::btn_TextSend);
     },
     "8FE0A8A2A5E2"},
    {"Clear", [](FormRig& f) { f.Click(ControlId::btn_ClearDisplay); }, "0C"},
    {"Restart", [](FormRig& f) { f.Click(ControlId::btn_RestartDisplay); }, "021DAA55"},
    {"Pattern20To3F", [](FormRig& f) { f.Click(ControlId::btn_203F); },
     "0B202122232425262728292A2B2C2D2E2F20202020303132333435363738393A3B3C3D3E3F20202020"},
    {"PatternA0ToBF41Bytes", [](FormRig& f) { f.Click(ControlId::btn_A0BF); },
     "0BA0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF20202020"},
    {"PatternE0ToFF", [](FormRig& f) { f.Click(ControlId::btn_E0FF); },
     "0BE0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF20202020F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF20202020"},
    {"Brightness20",
     [](FormRig& f) {
       // The command's last byte is the list index plus one: index 0 sends 01, index 3 sends 04.
       f.Choose(ControlId::rg_brightness, 0);
       f.Click(ControlId::btn_brightness_set);
     },
     "1F5801"},
    {"Brightness100",
     [](FormRig& f) {
       f.Choose(ControlId::rg_brightness, 3);
       f.Click(ControlId::btn_brightness_set);
     },
     "1F5804"},
};

INSTANTIATE_TEST_SUITE_P(Handlers, FormSendsTest, ::testing::ValuesIn(kSends), CaseName());

struct NumberingCase {
  const char* name;
  std::vector<std::string> simArgs;
  int interChar;
  int codePage;  // -1: the one the character set chooses
  // Index in the firmware list, 0 for the old numbering and 1 for the new; it counts only when the
  // display does not report a version.
  int firmwareChoice;
  const char* hex;
};

class FormNumberingTest : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(FormNumberingTest, FirmwareVersionDecidesTheNumbering) {
  const NumberingCase& c = GetParam();
  SimFormRig s(c.simArgs);
  s.rig.Choose(ControlId::rg_Down_InterChar, c.interChar);
  // This has to follow the character set, whose choice sets a code page of its own and would
  // replace this one.
  if (c.codePage >= 0) s.rig.Choose(ControlId::rg_Down_CodePage, c.codePage);
  s.rig.Choose(ControlId::cbb_ver, c.firmwareChoice);
  s.rig.Click(ControlId::btn_DownloadCodePage);
  nlohmann::json last;
  EXPECT_TRUE(s.sim.WaitReceived(c.hex, &last)) << last.dump();
  // A silent display confirms nothing, so only the bytes are checked for it. The empty() test
  // keeps simArgs[0] in range.
  if (c.simArgs.empty() || c.simArgs[0] != "--silent") {
    EXPECT_EQ(s.rig.view.LastText(), "Setting Success!");
    EXPECT_EQ(s.rig.view.LastFlags(), MB_ICONINFORMATION_OK);
  }
}

// Versions 0 and 18 get the old commands (1B 52, 1B 74) although the list says new, so the
// display's answer wins. Character set 12 is 0C in both numberings, while CP866 is 0F in the old
// and 11 in the new.
const NumberingCase kNumberings[] = {
    {"Version30NewRussiaCp866", {"--firmware-version", "30"}, 12, -1, 1, "020E02050C020611"},
    {"Version0Old", {"--firmware-version", "0"}, 12, -1, 1, "020E1B520C1B740F"},
    {"Version18OldCp874Is00", {"--firmware-version", "18"}, 0, 14, 1, "020E1B52001B7400"},
    {"SilentTakesTheListsOld", {"--silent"}, 12, -1, 0, "020E1B520C1B740F"},
    {"SilentTakesTheListsNew", {"--silent"}, 12, -1, 1, "020E02050C020611"},
};

INSTANTIATE_TEST_SUITE_P(Numberings, FormNumberingTest, ::testing::ValuesIn(kNumberings),
                         CaseName());

TEST(FormDisplayTest, NoPortShowsTheOpenErrorWithTheErrorIcon) {
  FormRig f;
  // Index -1 leaves no port chosen, so the click fails at opening the port.
  f.Choose(ControlId::cbb_SerialPort, -1);
  f.Click(ControlId::btn_ClearDisplay);
  ASSERT_EQ(f.view.messages.size(), 1u);
  EXPECT_EQ(f.view.LastFlags(), MB_ICONERROR_OK);
  EXPECT_EQ(f.view.messages.back().caption, "Lumora");
}

TEST(FormDisplayTest, CentringIsStable) {
  struct Case {
    ControlId edit;
    std::u16string text;
    std::u16string centred;
  };
  const Case cases[] = {
      {ControlId::edt_Text, u"abc", std::u16string(8, ' ') + u"abc" + std::u16string(9, ' ')},
      {ControlId::edt_Text, u"   abc              ", u"   abc              "},
      {ControlId::edt_line1, u"Hello", std::u16string(7, ' ') + u"Hello" + std::u16string(8, ' ')},
      {ControlId::edt_line2, std::u16string(25, 'x'),
       std::u16string(25, 'x') + std::u16string(35, ' ')},
      {ControlId::edt_line2, u"abc", std::u16string(8, ' ') + u"abc" + std::u16string(49, ' ')},
  };
  for (const Case& c : cases) {
    FormRig f;
    f.Type(c.edit, c.text);
    const ControlId button = c.edit == ControlId::edt_Text ? ControlId::btn_textText_center
                                                           : ControlId::btn_welText_center;
    f.Click(button);
    EXPECT_EQ(f[c.edit].text, c.centred);
    // A second click finds the field full and must not shift the text again.
    f.Click(button);
    EXPECT_EQ(f[c.edit].text, c.centred);
    EXPECT_EQ(f.view.drawn[c.edit].text, c.centred);
  }
}

TEST(FormDisplayTest, LineCountersCountTheCharactersTyped) {
  FormRig f;
  f.Type(ControlId::edt_line1, u"abc");
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess1_count), "3");
  EXPECT_EQ(f.form->Controls().edt_line1, u"abc");
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess2_count), "33");
}

// Brightness "Setting" refreshes the record from the window, which pads both
// welcome lines with blanks (20 and 60 characters) in the record only; the
// edits and the counters stay at the text typed instead of jumping to 20 and 60.
TEST(FormDisplayTest, RegressionBrightnessSettingChangedTheLineCounters) {
  // The brightness button sends to the display, so this test needs the simulator.
  SimFormRig s;
  FormRig& f = s.rig;
  f.Type(ControlId::edt_line1, u"abc");
  f.Click(ControlId::btn_brightness_set);
  EXPECT_EQ(f[ControlId::edt_line2].text.size(), 33u);
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess1_count), "3");
  EXPECT_EQ(f.Utf8(ControlId::lbl_mess2_count), "33");
}

}  // namespace
}  // namespace lumora
