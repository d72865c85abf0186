// The glass preview below the pages: it follows what a person types and
// chooses, shows what btn_TextSend or btn_DownloadSetting will put on the
// glass, and names the characters that will not show as typed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "case_names.h"
#include "form/glass_picture.h"
#include "form_rig.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

constexpr int kBasicSetting = 0;

GlassCharacterSet SetOf(const char16_t* codePage, int interCharNo) {
  const int row = FindCodePageByName(TextToUtf8(codePage));
  return {CodePageDisplayNameUtf8(CodePages[static_cast<size_t>(row)]),
          CodePages[static_cast<size_t>(row)].CodePageName, interCharNo};
}

// The picture the form should show: the core's preview at the control's size.
FormImage Expected(const GlassPreview& preview) {
  const ControlRect& rect = ControlRowOf(ControlId::img_GlassPreview).rect;
  return ScaleDown(preview.image, rect.width, rect.height);
}

FormImage TestText(const Text& text, std::optional<GlassPosition> at, const GlassCharacterSet& set,
                   int brightness) {
  GlassPreview preview;
  std::string err;
  EXPECT_TRUE(PreviewTestText(text, at, set, brightness, preview, err)) << err;
  return Expected(preview);
}

FormImage Welcome(const Text& line1, const Text& line2, const GlassCharacterSet& set,
                  int brightness) {
  GlassPreview preview;
  std::string err;
  EXPECT_TRUE(PreviewWelcome(line1, line2, set, brightness, preview, err)) << err;
  return Expected(preview);
}

struct PreviewCase {
  const char* name;
  std::function<void(FormRig&)> act;
  std::function<FormImage()> picture;
  std::string note;  // UTF-8
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class FormPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(FormPreviewTest, ShowsWhatWillBeSent) {
  FormRig f;
  GetParam().act(f);
  const ControlState& drawn = f.view.drawn[ControlId::img_GlassPreview];
  ASSERT_EQ(drawn.image.width, ControlRowOf(ControlId::img_GlassPreview).rect.width);
  EXPECT_TRUE(drawn.image == GetParam().picture()) << "the picture differs";
  EXPECT_EQ(TextToUtf8(f.view.drawn[ControlId::lbl_PreviewNote].text), GetParam().note);
}

void OnPage(FormRig& f, int page) { f.Choose(ControlId::PageControl1, page); }

const PreviewCase kCases[] = {
    // The defaults: the welcome message in CP437, USA, "40%".
    {"WelcomeAtStart", [](FormRig&) {},
     [] {
       return Welcome(u"*** VFD DISPLAY *** ", u"**HAVE A NICE DAY AND THANK YOU**",
                      SetOf(u"CP437", 0), 2);
     },
     "Line 2 has 33 characters: the picture shows the first 20."},
    // The character set comes from its group, the code page from the test's
    // own list, chosen here by hand after the set chose CP858.
    {"TestTextTypedAtRowAndColumn",
     [](FormRig& f) {
       OnPage(f, kDisplayTesting);
       f.Choose(ControlId::rg_Down_InterChar, f.IndexOf(ControlId::rg_Down_InterChar, u"Germany"));
       f.Choose(ControlId::cbb_codepage_test, f.IndexOf(ControlId::cbb_codepage_test, u"CP866"));
       f.form->CheckChanged(ControlId::chk_PositionAt, true);
       f.form->ValueChanged(ControlId::ud_Row, 2);
       f.form->ValueChanged(ControlId::ud_Column, 15);
       f.Type(ControlId::edt_Text, u"При");
       f.Type(ControlId::edt_Text, u"При@[");
       f.Choose(ControlId::rg_brightness, 3);
     },
     [] {
       return TestText(u"При@[", GlassPosition{2, 15}, SetOf(u"CP866", 2), 4);
     },
     ""},
    {"CentredTestTextAsItWillBeSent",
     [](FormRig& f) {
       OnPage(f, kDisplayTesting);
       f.Type(ControlId::edt_Text, u"abc");
       f.Click(ControlId::btn_textText_center);
     },
     [] { return TestText(u"        abc         ", std::nullopt, SetOf(u"CP437", 0), 2); }, ""},
    {"TestTextNamesWhatGoesOutAsQuestionMarks",
     [](FormRig& f) {
       OnPage(f, kDisplayTesting);
       f.Type(ControlId::edt_Text, u"Жe€Ж");
     },
     [] { return TestText(u"Жe€Ж", std::nullopt, SetOf(u"CP437", 0), 2); },
     "CP437 lacks \"Ж€\": the display shows \"?\" instead."},
    {"WelcomeInTheCodePageTheSettingsSet",
     [](FormRig& f) {
       f.Choose(ControlId::rg_Down_CodePage, f.IndexOf(ControlId::rg_Down_CodePage, u"WCP1253"));
       f.Type(ControlId::edt_line1, u"Καλώς");
       f.Type(ControlId::edt_line2, u"ήρθατε Ж");
     },
     [] { return Welcome(u"Καλώς", u"ήρθατε Ж", SetOf(u"WCP1253", 0), 2); },
     "WCP1253 lacks \"Ж\": the display shows \"?\" instead."},
    // The lines go out in the welcome message's own list, and the display
    // draws their bytes in the code page the settings block sets.
    {"WelcomeInACodePageChosenByHandShownInTheSettingsOne",
     [](FormRig& f) {
       f.Choose(ControlId::cbb_CodePage, f.IndexOf(ControlId::cbb_CodePage, u"WCP1253"));
       f.Type(ControlId::edt_line1, u"Καλώς");
     },
     [] {
       GlassPreview preview;
       std::string err;
       EXPECT_TRUE(PreviewWelcome(u"Καλώς", u"**HAVE A NICE DAY AND THANK YOU**", 1253,
                                  SetOf(u"CP437", 0), 2, preview, err));
       return Expected(preview);
     },
     "The lines go out in WCP1253, but the settings set the display to CP437.\n"
     "Line 2 has 33 characters: the picture shows the first 20."},
};

INSTANTIATE_TEST_SUITE_P(Form, FormPreviewTest, ::testing::ValuesIn(kCases), CaseName());

// One keystroke draws the picture once; a change the preview does not show
// leaves the picture alone (no drawing of it at all).
TEST(FormPreview, DrawsAgainOnlyWhenWhatItShowsChanged) {
  FormRig f;
  OnPage(f, kDisplayTesting);
  int pictureDrawn = 0;
  f.view.onDraw = [&](const FormState& state) {
    pictureDrawn += state.Changes().controls.test(Index(ControlId::img_GlassPreview)) ? 1 : 0;
  };
  f.Type(ControlId::edt_Text, u"1");
  EXPECT_EQ(pictureDrawn, 1);
  f.Choose(ControlId::cbb_down_CommandMode, 3);
  f.form->ValueChanged(ControlId::ud_Row, 2);  // "Position at" is off: the row is not used
  EXPECT_EQ(pictureDrawn, 1);
  // The welcome message's page shows its own picture.
  OnPage(f, kBasicSetting);
  EXPECT_EQ(pictureDrawn, 2);
}

// Each pixel of the smaller picture is the rounded average of the pixels it
// covers; a width that does not divide gives blocks of unequal width.
TEST(FormPreview, ScaleDownAveragesTheBlocksItCovers) {
  RgbImage image(5, 2);
  const uint8_t reds[2][5] = {{10, 20, 30, 40, 50}, {11, 21, 31, 41, 51}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) image.Set(x, y, reds[y][x], 255, static_cast<uint8_t>(x));
  }
  const FormImage scaled = ScaleDown(image, 2, 1);
  ASSERT_EQ(scaled.width, 2);
  ASSERT_EQ(scaled.height, 1);
  // Columns 0..2 and 3..4, both rows.
  EXPECT_EQ(scaled.rgb, (std::vector<uint8_t>{21, 255, 1, 46, 255, 4}));
  EXPECT_EQ(ScaleDown(image, 6, 1).width, 0) << "no enlarging";
}

// A list without a choice (after loading numbers no row carries) draws no
// picture and says why.
TEST(FormPreview, NoCodePageChosenSaysSo) {
  GlassPictureInput input;
  input.text = u"x";
  const GlassPicture picture = MakeGlassPicture(input, 640, 136);
  EXPECT_EQ(picture.image.width, 0);
  EXPECT_EQ(TextToUtf8(picture.note), "Choose a code page first.");
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// Regression: the Chinese window's note was in English; it follows the
// window's language, as the captions do.
TEST(FormPreview, RegressionTheNoteOfTheChineseWindowWasInEnglish) {
  FormRig zh(kLanguageChinesePrc);
  OnPage(zh, kDisplayTesting);
  zh.Type(ControlId::edt_Text, u"Жe");
  EXPECT_EQ(zh.Utf8(ControlId::lbl_PreviewNote), "CP437 没有“Ж”：客显将显示“?”。");
  OnPage(zh, kBasicSetting);
  zh.Type(ControlId::edt_line2, std::u16string(25, u'x'));
  EXPECT_EQ(zh.Utf8(ControlId::lbl_PreviewNote), "第二行有 25 个字符：图中只显示前 20 个。");
  // The English window says the same in English.
  FormRig en;
  OnPage(en, kDisplayTesting);
  en.Type(ControlId::edt_Text, u"Жe");
  EXPECT_EQ(en.Utf8(ControlId::lbl_PreviewNote),
            "CP437 lacks \"Ж\": the display shows \"?\" instead.");
}

}  // namespace
}  // namespace lumora
