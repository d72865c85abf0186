/*
 * Checks how a settings text in JSON becomes the display record and the window's controls, and how
 * the controls' choices go back into the record. The fixture loads the default settings before
 * each of its tests, so a test starts from a known record with controls that match it. From there
 * data takes two ways: Load parses a text and, on success, updates record and controls together,
 * while DisplayInfoChange copies the controls into the record. A refused text must leave both
 * untouched, which ExpectRefused compares against copies taken beforehand. The last tests cover
 * the helpers for UTF-8 detection and single bits, and feed damaged texts to the parser.
 */
#include "settings/settings_json.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "settings/display_info_sync.h"
#include "settings/settings_text_notes.h"
#include "settings_test_support.h"

namespace lumora {
namespace {

using testing_support::Shown;
using testing_support::Snapshot;

class SettingsJson : public testing::Test {
 protected:
  // The ASSERT stops a test before its body runs if the defaults cannot be loaded, so later checks
  // never compare against a half-filled record.
  void SetUp() override { ASSERT_TRUE(LoadDefaultSettings(info, controls)); }

  bool Load(const std::string& utf8) {
    return ExpSettingsJSON(Utf8ToText(utf8), info, controls, err);
  }

  // Loads a text that must fail and checks that nothing changed.
  void ExpectRefused(const std::string& utf8, const std::string& errStart) {
    SCOPED_TRACE(utf8);
    const TDisplayInfo infoBefore = info;
    const auto controlsBefore = Snapshot(controls);
    EXPECT_FALSE(Load(utf8));
    // rfind with position 0 can match only at the start, so this is a prefix test; texts of the
    // message that vary are checked by the callers.
    EXPECT_EQ(err.rfind(errStart, 0), 0u) << err;
    EXPECT_EQ(info, infoBefore);
    EXPECT_EQ(Snapshot(controls), controlsBefore);
  }

  TDisplayInfo info;
  SettingsControls controls;
  // Rewritten by Load: "OK" after a success, otherwise the reason for the refusal.
  std::string err;
};

TEST(DefaultSettings, TextIsExact) {
  // The order counts, because the expected text is joined from these pairs as they stand. Values
  // are raw JSON, so strings carry their own quotes.
  const std::vector<std::pair<std::string, std::string>> members = {
      {"temp1", "0"},
      {"Baud_Rate", "0"},
      {"temp2", "0"},
      {"Char_No", "0"},
      {"Expand_Char_No", "0"},
      {"Comm_No", "255"},
      {"wel_mess1", "\"*** VFD DISPLAY *** \""},
      {"wel_mess2", "\"**HAVE A NICE DAY AND THANK YOU**\""},
      {"font_Foreground_color", "2047"},
      {"font_Background_color", "0"},
      {"back_light", "5"},
      {"pic_reg", "0"},
      {"line_mode", "1"},
      {"bm_back_rgb", "65535"},
      {"bm_font_rgb", "31"},
      {"tp_back_rgb", "31"},
      {"tp_font_rgb", "65535"},
      {"tp_mode", "10"},
      {"main_str",
       "\"*** TFT DISPLAY  ***  HAVE A NICE DAY!  *** TFT DISPLAY  ***  HAVE A NICE DAY!  \""},
      {"into_lun_bo", "0"},
      {"lun_time", "1"}};
  std::string expected = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    expected += "\"" + members[i].first + "\":" + members[i].second;
    // The last member gets a line break but no comma, since a trailing comma would make the
    // default text invalid for the parser that has to read it back.
    expected += i + 1 < members.size() ? ",\n" : "\n";
  }
  expected += "}";
  const Text text = GetDefaultSettings();
  // The sum is 211 for the names, 63 for their quotes and colons, 173 for the values, 40 for
  // twenty ",\n", 1 for the last line break and 2 for the braces.
  EXPECT_EQ(text.size(), 490u);
  EXPECT_EQ(TextToUtf8(text), expected);
}

TEST_F(SettingsJson, DefaultsFillRecordAndControls) {
  const auto shown = Shown(controls);
  EXPECT_EQ(shown.baud, "9600");
  EXPECT_EQ(shown.command, "AUTO");
  EXPECT_EQ(shown.interChar, "USA");
  EXPECT_EQ(shown.codePage, "CP437");
  EXPECT_EQ(shown.welcomeCodePage, "CP437");
  EXPECT_EQ(shown.testCodePage, "CP437");
  EXPECT_EQ(shown.brightness, "40%");
  // temp2 is 0 in the defaults: a clear bit means a ticked box, the reverse of what one might
  // expect.
  EXPECT_TRUE(controls.chk_Scroll1);
  EXPECT_TRUE(controls.chk_Scroll2);
  EXPECT_EQ(controls.edt_line1, u"*** VFD DISPLAY *** ");
  EXPECT_EQ(controls.edt_line2, u"**HAVE A NICE DAY AND THANK YOU**");
  EXPECT_EQ(info.Comm_No, 255);
  EXPECT_EQ(info.back_light, 5);
  // Not a member of the text: it is derived from back_light, here 5 to 2, and picks the brightness
  // item.
  EXPECT_EQ(info.back_light_set, 2);
  EXPECT_EQ(info.font_Foreground_color_565, 2047);
  EXPECT_EQ(info.bm_back_rgb_565, 65535);
  EXPECT_EQ(info.tp_font_rgb_565, 65535);
  EXPECT_EQ(info.tp_mode, 10);
  EXPECT_EQ(info.line_mode, 1);
  EXPECT_EQ(info.lun_time, 1);
  EXPECT_EQ(info.main_str.size(), 80u);
}

TEST_F(SettingsJson, PartialTextChangesOnlyItsMembersAndShowsTheRest) {
  TDisplayInfo expected = info;
  expected.Comm_No = 7;
  // Record and controls are made to differ on purpose. A successful load shows the whole record
  // again, so both this choice and the typed line are lost although the text names neither.
  controls.cbb_down_BaudRate = 3;  // changed in the window, not in the record
  controls.edt_line1 = u"typed";
  ASSERT_TRUE(Load(R"({"Comm_No": 7})"));
  EXPECT_EQ(err, "OK");
  EXPECT_EQ(info, expected);
  EXPECT_EQ(Shown(controls).command, "CD5220");
  EXPECT_EQ(Shown(controls).baud, "9600");
  EXPECT_EQ(controls.edt_line1, u"*** VFD DISPLAY *** ");
}

TEST_F(SettingsJson, EmptyObjectSucceedsAndChangesNothing) {
  const TDisplayInfo before = info;
  const auto controlsBefore = Snapshot(controls);
  ASSERT_TRUE(Load(" {} "));
  EXPECT_EQ(info, before);
  EXPECT_EQ(Snapshot(controls), controlsBefore);
}

// Each code the brightness items are saved as (6, 5, 4, 3) reads back as its
// own item; 3 must give "100%", else a saved "100%" would load as "60%".
TEST_F(SettingsJson, BackLightMapsToBrightness) {
  // Codes 1 to 3 give 4, code 5 gives 2, code 6 gives 1, and the other codes tried fall back to 3.
  // The item shown is the set value less one, so 2 selects the second item, "40%".
  const struct {
    int backLight;
    int backLightSet;
    const char* shown;
  } cases[] = {{0, 3, "60%"}, {1, 4, "100%"}, {2, 4, "100%"}, {3, 4, "100%"}, {4, 3, "60%"},
               {5, 2, "40%"}, {6, 1, "20%"},  {7, 3, "60%"},  {9, 3, "60%"},  {255, 3, "60%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backLight);
    ASSERT_TRUE(Load("{\"back_light\":" + std::to_string(c.backLight) + "}"));
    // The code is stored as it came even when it has no item of its own: 255 stays 255 while the
    // window shows "60%".
    EXPECT_EQ(info.back_light, c.backLight);
    EXPECT_EQ(info.back_light_set, c.backLightSet);
    EXPECT_EQ(Shown(controls).brightness, c.shown);
  }
}

// Byte members wrap instead of being refused: 260 is 104h and leaves 04h, 65539 is 10003h and
// leaves 03h, and -1 leaves FFh. The colour members keep the full signed 32-bit value, so both
// ends of that range must come through unchanged.
TEST_F(SettingsJson, NumbersKeepTheirLowBits) {
  ASSERT_TRUE(Load(R"({"Baud_Rate": 260, "Comm_No": 2147483647, "pic_reg": 65539,
                       "temp2": -1, "font_Background_color": -2147483648,
                       "tp_back_rgb": 2147483647})"));
  EXPECT_EQ(info.Baud_Rate, 4);
  EXPECT_EQ(Shown(controls).baud, "115200");
  EXPECT_EQ(info.Comm_No, 255);
  EXPECT_EQ(Shown(controls).command, "AUTO");
  EXPECT_EQ(info.pic_reg, 3);
  EXPECT_EQ(info.temp2, 0xFF);
  EXPECT_FALSE(controls.chk_Scroll1);
  EXPECT_FALSE(controls.chk_Scroll2);
  EXPECT_EQ(info.font_Background_color_565, INT32_MIN);
  EXPECT_EQ(info.tp_back_rgb_565, INT32_MAX);
}

TEST_F(SettingsJson, MemberNamesAreTrimmedButMatchedWithCase) {
  // The \\t reaches the parser as a JSON escape, so the trimming has to work on the decoded name.
  // "comm_no" and "Baud_rate" count as unknown names and are skipped, which leaves Comm_No at 7
  // and Baud_Rate at its default 0.
  ASSERT_TRUE(Load("{\" Comm_No\\t\": 7, \"comm_no\": 0, \"Baud_rate\": 3}"));
  EXPECT_EQ(info.Comm_No, 7);
  EXPECT_EQ(info.Baud_Rate, 0);
  ASSERT_TRUE(Load("\r\n\t {\"Comm_No\": 5} \n\x01"));  // the text itself is trimmed too
  EXPECT_EQ(info.Comm_No, 5);
}

TEST_F(SettingsJson, LastOfRepeatedNamesWinsUnknownNamesSkipped) {
  // The null inside the skipped value does no harm, whereas a null for a known member refuses the
  // whole text.
  ASSERT_TRUE(Load(R"({"Comm_No": 1, "colour": [1, {"a": null}], "Comm_No": 8})"));
  EXPECT_EQ(info.Comm_No, 8);
}

TEST_F(SettingsJson, StringMembersTakeTheValueText) {
  // A number given for a string member keeps its spelling from the text: -0.50e1 is not turned
  // into -5. Escapes in a string are decoded.
  ASSERT_TRUE(Load(R"({"wel_mess1": 12345, "wel_mess2": -0.50e1, "main_str": "a\"b\\c"})"));
  EXPECT_EQ(info.wel_mess1, "12345");
  EXPECT_EQ(info.wel_mess2, "-0.50e1");
  EXPECT_EQ(info.main_str, "a\"b\\c");
  ASSERT_TRUE(Load(R"({"wel_mess1": ""})"));
  EXPECT_EQ(info.wel_mess1, "");  // no bytes, not one 00h
  EXPECT_EQ(controls.edt_line1, u"");
}

TEST_F(SettingsJson, WelcomeLinesKeepAnsiBytesAndShowInTheGroupsCodePage) {
  // Russia's code page CP866 shows the bytes 80h 81h as "АБ"; a character
  // outside the ANSI code page is stored as "?".
  ASSERT_TRUE(Load(R"({"Char_No": 12, "Expand_Char_No": 17,
                       "wel_mess1": "\u0080\u0081", "wel_mess2": "\u0416"})"));
  EXPECT_EQ(info.wel_mess1, "\x80\x81");
  EXPECT_EQ(info.wel_mess2, "?");
  EXPECT_EQ(controls.edt_line1, u"АБ");
  EXPECT_EQ(Shown(controls).interChar, "Russia");
  EXPECT_EQ(Shown(controls).welcomeCodePage, "CP866");
}

// The stored code page has the last word over the one the character set's
// chain selected.
TEST_F(SettingsJson, StoredCodePageOverridesTheCharacterSetsOwn) {
  // Char_No 13 selects Greek and Expand_Char_No 54 selects CP737_S1; the welcome and test lists
  // must follow the stored code page as well.
  ASSERT_TRUE(Load(R"({"Char_No": 13, "Expand_Char_No": 54})"));
  const auto shown = Shown(controls);
  EXPECT_EQ(shown.interChar, "Greek");
  EXPECT_EQ(shown.codePage, "CP737_S1");
  EXPECT_EQ(shown.welcomeCodePage, "CP737_S1");
  EXPECT_EQ(shown.testCodePage, "CP737_S1");
}

// Numbers no row carries leave their lists without a selection; the record
// keeps them through DisplayInfoChange, and the welcome lines fall back to
// the ANSI code page.
TEST_F(SettingsJson, NumbersWithoutRowsLeaveListsUnselectedAndSurvive) {
  ASSERT_TRUE(Load(R"({"Baud_Rate": 9, "Char_No": 200, "Expand_Char_No": 99, "Comm_No": 100,
                       "wel_mess1": "caf\u00e9"})"));
  const auto shown = Shown(controls);
  EXPECT_EQ(shown.baud, "");
  EXPECT_EQ(shown.interChar, "");
  EXPECT_EQ(shown.codePage, "");
  EXPECT_EQ(shown.command, "");
  EXPECT_EQ(shown.welcomeCodePage, "CP437");  // no handler ran: the list keeps its row
  EXPECT_EQ(controls.edt_line1, u"café");

  controls.cbb_CodePage = kNoSelection;
  DisplayInfoChange(info, controls);
  EXPECT_EQ(info.Baud_Rate, 9);
  EXPECT_EQ(info.Char_No, 200);
  EXPECT_EQ(info.Expand_Char_No, 99);
  EXPECT_EQ(info.Comm_No, 100);
  EXPECT_EQ(info.wel_mess1, "caf\xE9" + std::string(16, ' '));
}

TEST_F(SettingsJson, EmptyTextAndNonJsonAreRefused) {
  // Only a text with no characters gets this message; one of mere blanks counts as a parsing
  // failure below.
  ExpectRefused("", "Get Settings Error!");
  for (const char* text : {"{", "{\"Comm_No\": 7", "hello", " \t\r\n", "{} x", "{'Comm_No': 7}",
                           "{\"Comm_No\": 07}", "{\"Comm_No\": 7,}", "// note\n{}"}) {
    ExpectRefused(text, "Parsing failed!");
    EXPECT_EQ(err, "Parsing failed!");
  }
}

TEST_F(SettingsJson, TextThatIsNoObjectIsRefused) {
  // These are valid JSON, so they pass the parser and fail on the kind of the outermost value,
  // with a different message.
  for (const char* text : {"[]", "[{\"Comm_No\": 7}]", "7", "\"Comm_No\"", "null", "true"}) {
    ExpectRefused(text, "Get Settings Failed:");
    EXPECT_NE(err.find("not a JSON object"), std::string::npos) << err;
  }
}

// A faulty member anywhere stores nothing, also the valid members before it,
// and the message names the member.
TEST_F(SettingsJson, FaultyMemberStoresNothingAndIsNamed) {
  // 1e2 is refused although it equals 100, because an exponent is not accepted for a whole number.
  // 2147483648 and -2147483649 lie one step outside the signed 32-bit range. In the last case the
  // first " Comm_No " is faulty: the valid repeat after it does not rescue the text, and the
  // message gives the trimmed name.
  const struct {
    const char* text;
    const char* member;
    const char* reason;
  } cases[] = {
      {R"({"Comm_No": 7, "Baud_Rate": "1"})", "Baud_Rate", "must be a number, not a string"},
      {R"({"Comm_No": 7, "temp2": 1.5})", "temp2", "whole number"},
      {R"({"Comm_No": 7, "Char_No": 1e2})", "Char_No", "whole number"},
      {R"({"Comm_No": 7, "pic_reg": 2147483648})", "pic_reg", "2147483648"},
      {R"({"Comm_No": 7, "bm_back_rgb": -2147483649})", "bm_back_rgb", "-2147483649"},
      {R"({"Comm_No": 7, "tp_mode": 99999999999999999999999})", "tp_mode", "whole number"},
      {R"({"Comm_No": 7, "wel_mess1": [1]})", "wel_mess1", "must be a string, not an array"},
      {R"({"Comm_No": 7, "main_str": null})", "main_str", "not null"},
      {R"({"Comm_No": 7, "back_light": true})", "back_light", "not a boolean"},
      {R"({"lun_time": {}, "Comm_No": 7})", "lun_time", "not an object"},
      {R"({" Comm_No ": "x", "Comm_No": 7})", "Comm_No", "not a string"},
  };
  for (const auto& c : cases) {
    ExpectRefused(c.text, "Get Settings Failed:");
    EXPECT_NE(err.find(std::string("\"") + c.member + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST_F(SettingsJson, DisplayInfoChangeSetsLineFlags) {
  // Bit 1 is set when scroll1 is off, bit 2 when scroll2 is off, bit 3 is always set and bit 4
  // always cleared; the upper four bits stay. For A3h with scroll1 off and scroll2 on, the low
  // half becomes 1 + 4 = 5, giving A5h.
  const struct {
    uint8_t before;
    bool scroll1, scroll2;
    uint8_t after;
  } cases[] = {{0x00, true, true, 0x04},
               {0x00, false, false, 0x07},
               {0x08, true, false, 0x06},
               {0xFF, true, true, 0xF4},
               {0xA3, false, true, 0xA5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.before) << c.scroll1 << c.scroll2);
    info.temp2 = c.before;
    controls.chk_Scroll1 = c.scroll1;
    controls.chk_Scroll2 = c.scroll2;
    DisplayInfoChange(info, controls);
    EXPECT_EQ(info.temp2, c.after);
  }
}

TEST_F(SettingsJson, DisplayInfoChangeTakesTheControlsChoices) {
  info.temp1 = 9;
  controls.cbb_down_BaudRate = 4;
  controls.cbb_down_CommandMode = 14;
  controls.SelectInterChar(FindInterCharByName("Other"));
  // Must follow SelectInterChar, whose chain selects a code page itself. The assignment by hand
  // below changes just the list used to encode the welcome lines, so Expand_Char_No still becomes
  // 54 while Ж is stored as its CP866 byte 86h.
  controls.SelectCodePage(FindCodePageByName("CP737_S1"));
  controls.cbb_CodePage = FindCodePageByName("CP866");  // by hand
  controls.edt_line1 = u"ЖABCD";
  controls.edt_line2 = Text(61, u'x');
  controls.rg_brightness = 3;  // "100%"
  int changes = 0;
  controls.onChanged = [&] { ++changes; };

  DisplayInfoChange(info, controls);
  EXPECT_EQ(info.temp1, 0);
  EXPECT_EQ(info.Baud_Rate, 4);
  EXPECT_EQ(info.Comm_No, 255);
  EXPECT_EQ(info.Char_No, 255);
  EXPECT_EQ(info.Expand_Char_No, 54);
  // Regression: the edits were padded too, so a line 1 refreshed from the
  // window was full and a character typed at its end was dropped. The record
  // is padded as before; the edits keep what was typed.
  EXPECT_EQ(controls.edt_line1, u"ЖABCD");
  // The literal is split after \x86 because A to D are hex digits and would be read as part of the
  // escape.
  EXPECT_EQ(info.wel_mess1,
            "\x86"
            "ABCD" +
                std::string(15, ' '));  // CP866
  EXPECT_EQ(controls.edt_line2, Text(61, u'x'));
  EXPECT_EQ(info.wel_mess2, std::string(61, 'x'));  // padded, never cut
  EXPECT_EQ(info.back_light_set, 4);
  EXPECT_EQ(info.back_light, 3);
  // Requires at least one notification, leaving open how many a single call sends.
  EXPECT_GE(changes, 1);
}

TEST_F(SettingsJson, BrightnessItemsGiveBackLightCodes) {
  // Item n gives the set value n + 1 and the code 6 - n, so the last item, 3, gives 4 and 3.
  const uint8_t expected[][2] = {{1, 6}, {2, 5}, {3, 4}, {4, 3}};
  for (int item = 0; item < 4; ++item) {
    controls.rg_brightness = item;
    DisplayInfoChange(info, controls);
    EXPECT_EQ(info.back_light_set, expected[item][0]);
    EXPECT_EQ(info.back_light, expected[item][1]);
  }
  controls.rg_brightness = kNoSelection;  // no item: the record keeps its values
  DisplayInfoChange(info, controls);
  EXPECT_EQ(info.back_light, 3);
}

// The display's bytes of a code page are told from UTF-8 text, also when a
// cut to the display's line split the last UTF-8 character.
TEST(WelcomeLineBytes, LooksLikeUtf8Text) {
  // Plain ASCII gives false, as it reads the same either way. A lead byte cut off at the end is
  // tolerated after complete UTF-8 characters, but a lone one, as in "Caf\xC3", proves nothing and
  // gives false.
  const struct {
    const char* name;
    Bytes bytes;
    bool utf8;
  } cases[] = {
      {"ASCII", "*** VFD DISPLAY *** ", false},
      {"UTF-8 Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", true},
      {"UTF-8 cut inside its last character", "\xD0\x9F\xD1\x80\xD0", true},
      {"UTF-8 euro sign", "\xE2\x82\xAC 5", true},
      {"CP866 Cyrillic", "\x8F\xE0\xA8\xA2\xA5\xE2", false},
      {"Latin-1", "Caf\xE9", false},
      {"CP437 line ending in a lead byte", "Caf\xC3", false},
      {"lead byte followed by a blank", "\xC3 A", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8Text(c.bytes), c.utf8) << c.name;
}

TEST(DisplayInfoBits, GetAndSetOneBitOnly) {
  // Bits count from 1 at the low end to 8, so 81h has bits 1 and 8 set. Positions 0 and 9 read as
  // 0 and are ignored when set: clearing bit 8 leaves 01h, setting bit 4 makes 09h, and the last
  // two calls change nothing.
  uint8_t v = 0x81;
  EXPECT_EQ(GetBit(v, 1), 1);
  EXPECT_EQ(GetBit(v, 2), 0);
  EXPECT_EQ(GetBit(v, 8), 1);
  EXPECT_EQ(GetBit(v, 0), 0);
  EXPECT_EQ(GetBit(v, 9), 0);
  SetBit(v, 8, false);
  SetBit(v, 4, true);
  SetBit(v, 9, true);
  SetBit(v, 0, true);
  EXPECT_EQ(v, 0x09);
}

// Random and mutated texts must never crash, and a refused text changes nothing.
TEST_F(SettingsJson, RandomAndMutatedTextsNeverCrash) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  const std::string base = TextToUtf8(GetDefaultSettings());
  // Mostly JSON's own characters and the letters of true, false and null, so that many edits stay
  // close to valid. C3h and A9h are drawn separately and can form broken UTF-8.
  const std::string alphabet = "{}[]\":,0123456789-+.eE tnrufals\\\x01\xC3\xA9";
  for (int round = 0; round < 3000; ++round) {
    std::string text = base;
    const int edits = 1 + static_cast<int>(random() % 6);
    // Erasing can empty the text, and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          text.erase(at, 1);
          break;
      }
    }
    if (round % 10 == 0) {  // now and then wholly random
      text.assign(random() % 64, '\0');
      for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    }
    // Taken anew each round, because an accepted text changes the record and the next round starts
    // from there.
    const TDisplayInfo before = info;
    const auto controlsBefore = Snapshot(controls);
    if (!Load(text)) {
      ASSERT_EQ(info, before) << text;
      ASSERT_EQ(Snapshot(controls), controlsBefore) << text;
    }
  }
  // Deep nesting is read without building it.
  EXPECT_FALSE(Load("{\"x\":" + std::string(200000, '[')));
  // A skipped member's value must still be well formed: the unclosed brackets above are refused,
  // while these balanced ones pass. A parser that called itself for each level could run out of
  // stack at this depth.
  EXPECT_TRUE(Load("{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}"));
}

}  // namespace
}  // namespace lumora
