// What a screen reader reads for the window: every control's name (its
// caption, or the text of the label that names it) in both languages, and
// the glass preview's description (the lines the display will show and the
// note beside the picture), as the form hands them to a toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "form/accessible_names.h"
#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "form_rig.h"

namespace lumora {
namespace {

std::string Utf8Name(const FormState& state, ControlId id) { return TextToUtf8(state[id].name); }

TEST(FormAccessibleNames, EveryControlHasANameInBothLanguages) {
  for (uint32_t language : {kLanguageEnglishUs, kLanguageChinesePrc}) {
    FormRig f(language);
    // The Download File page's controls too, which a person reaches only
    // after the service code.
    f.RevealDownloadPage();
    const FormState& drawn = f.view.drawn;
    for (const ControlRow& row : ControlTable()) {
      SCOPED_TRACE(std::string(row.name) + " in language " + std::to_string(language));
      const std::string name = Utf8Name(drawn, row.id);
      ASSERT_FALSE(name.empty());
      EXPECT_EQ(name.find('&'), std::string::npos) << name;
      EXPECT_NE(name.back(), ':') << name;
      EXPECT_FALSE(name.ends_with("：")) << name;
      EXPECT_NE(name.front(), ' ') << name;
    }
  }
}

struct NameCase {
  ControlId control;
  const char* en;
  const char* zh;
};

// A control named by the label before it, a caption, a page's tab with its
// blanks, and controls that have neither.
constexpr NameCase kNameCases[] = {
    {ControlId::cbb_SerialPort, "Serial Port", "端口号"},
    {ControlId::cbb_down_BaudRate, "Baud Rate", "波特率"},
    {ControlId::cbb_CodePage, "Code Page", "代码页"},
    {ControlId::edt_line1, "Line 1", "第一行"},
    {ControlId::ud_Column, "Column", "列"},
    {ControlId::cbb_ver, "Firmware version", "固件版本"},
    {ControlId::edt_filename, "filename", "filename"},
    {ControlId::btn_savesettings, "Save Setting", "保存设置"},
    {ControlId::rg_brightness, "Brightness adjustment", "亮度调节"},
    {ControlId::tsBasicSet, "Basic Setting", "基本设置"},
    {ControlId::tsDownloadFile, "Download File", "文件下载"},
    {ControlId::lab_SerialPort, "Serial Port", "端口号"},
    {ControlId::cbbCharset, "Download item", "下载项目"},
    {ControlId::img_GlassPreview, "Display preview", "客显预览"},
    {ControlId::redt_log, "Transfer log", "传输日志"},
};

TEST(FormAccessibleNames, CaptionOrTheLabelThatNamesTheControl) {
  FormRig en;
  FormRig zh(kLanguageChinesePrc);
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(ControlRowOf(c.control).name);
    EXPECT_EQ(Utf8Name(en.view.drawn, c.control), c.en);
    EXPECT_EQ(Utf8Name(zh.view.drawn, c.control), c.zh);
  }
}

TEST(FormAccessibleNames, LabelsNameTheControlsAfterThem) {
  for (const ControlRow& row : ControlTable()) {
    const ControlId label = NamingLabel(row.id);
    if (label == kWindowArea) continue;
    SCOPED_TRACE(row.name);
    const ControlRow& labelRow = ControlRowOf(label);
    EXPECT_EQ(labelRow.kind, ControlKind::kLabel);
    EXPECT_EQ(labelRow.parent, row.parent);
    // MSAA and UI Automation name the control by the label right before it
    // in the window order, the order the Win32 window makes its windows in.
    const std::span<const ControlId> order = WindowOrder();
    const auto at = std::find(order.begin(), order.end(), row.id);
    ASSERT_NE(at, order.begin());
    EXPECT_EQ(*(at - 1), label);
  }
  EXPECT_EQ(NamingLabel(ControlId::btn_Exit), kWindowArea);
  // A label with an access key names a control, which the key reaches.
  for (const AccessKeyRow& key : AccessKeyTable()) {
    if (ControlRowOf(key.control).kind != ControlKind::kLabel) continue;
    SCOPED_TRACE(ControlRowOf(key.control).name);
    EXPECT_EQ(NamingLabel(KeyReaches(key.control)), key.control);
  }
}

struct CaptionCase {
  const char16_t* caption;
  const char16_t* spoken;  // WithoutAccessKey
  const char16_t* name;    // NameOfCaption
};

const CaptionCase kCaptionCases[] = {
    {u"&Save Setting", u"Save Setting", u"Save Setting"},
    {u"Serial &Port:", u"Serial Port:", u"Serial Port"},
    {u"保存设置(&S)", u"保存设置", u"保存设置"},
    {u"端口号(&P)：", u"端口号：", u"端口号"},
    {u"Fish && Chips", u"Fish & Chips", u"Fish & Chips"},
    {u" Basic Setting", u" Basic Setting", u"Basic Setting"},
    {u"  文件下载 ", u"  文件下载 ", u"文件下载"},
    {u"", u"", u""},
};

TEST(FormAccessibleNames, CaptionsLoseTheirAccessKeyMarker) {
  for (const CaptionCase& c : kCaptionCases) {
    SCOPED_TRACE(TextToUtf8(c.caption));
    EXPECT_EQ(TextToUtf8(WithoutAccessKey(c.caption)), TextToUtf8(c.spoken));
    EXPECT_EQ(TextToUtf8(NameOfCaption(c.caption)), TextToUtf8(c.name));
  }
}

std::string Description(const FormRig& f) {
  return TextToUtf8(f.view.drawn[ControlId::img_GlassPreview].description);
}

TEST(FormAccessibleNames, PreviewDescribesTheWelcomeLinesAndTheNote) {
  FormRig f;
  f.Choose(ControlId::cbb_CodePage, f.IndexOf(ControlId::cbb_CodePage, u"CP866"));
  f.Type(ControlId::edt_line1, u"Привет €");
  f.Type(ControlId::edt_line2, u"  Have a nice day, thank you");
  const std::string note = f.Utf8(ControlId::lbl_PreviewNote);
  ASSERT_NE(note.find("CP866 lacks \"€\""), std::string::npos) << note;
  // The display draws CP866's bytes in the CP437 the settings set: what it
  // shows, not what was typed, and line 2 cut at 20 characters.
  EXPECT_EQ(Description(f), "Line 1: Åα¿óÑΓ ?\nLine 2:   Have a nice day, t\n" + note);
}

TEST(FormAccessibleNames, PreviewDescribesTheTestTextWhereItLands) {
  FormRig f;
  f.Choose(ControlId::PageControl1, kDisplayTesting);
  f.form->CheckChanged(ControlId::chk_PositionAt, true);
  f.form->ValueChanged(ControlId::ud_Row, 2);
  f.form->ValueChanged(ControlId::ud_Column, 5);
  f.Type(ControlId::edt_Text, u"AB€");
  EXPECT_EQ(Description(f),
            "Line 1: \nLine 2:     AB?\nCP437 lacks \"€\": the display shows \"?\" instead.");
  // Without a note, the lines alone.
  f.Type(ControlId::edt_Text, u"AB");
  EXPECT_EQ(Description(f), "Line 1: \nLine 2:     AB");
}

TEST(FormAccessibleNames, PreviewDescriptionInTheChineseWindow) {
  FormRig zh(kLanguageChinesePrc);
  zh.Choose(ControlId::PageControl1, kDisplayTesting);
  zh.Type(ControlId::edt_Text, u"Жe");
  EXPECT_EQ(Description(zh), "第一行：?e\n第二行：\nCP437 没有“Ж”：客显将显示“?”。");
}

TEST(FormAccessibleNames, PreviewWithoutAPictureIsDescribedByItsNote) {
  FormRig f;
  f.Choose(ControlId::PageControl1, kDisplayTesting);
  f.Choose(ControlId::cbb_codepage_test, -1);
  EXPECT_EQ(Description(f), "Choose a code page first.");
}

// The note label reads its text, and its own name while it has none.
TEST(FormAccessibleNames, NamesFollowTheTextShown) {
  FormRig f;
  f.Choose(ControlId::PageControl1, kDisplayTesting);
  f.Type(ControlId::edt_Text, u"€");
  EXPECT_EQ(Utf8Name(f.view.drawn, ControlId::lbl_PreviewNote),
            "CP437 lacks \"€\": the display shows \"?\" instead.");
  f.Type(ControlId::edt_Text, u"e");
  EXPECT_EQ(Utf8Name(f.view.drawn, ControlId::lbl_PreviewNote), "Preview note");
  f.Choose(ControlId::PageControl1, 0);
  f.Type(ControlId::edt_line1, u"abc");
  EXPECT_EQ(Utf8Name(f.view.drawn, ControlId::lbl_mess1_count), "3");
}

}  // namespace
}  // namespace lumora
