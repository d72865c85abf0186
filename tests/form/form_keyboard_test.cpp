// The keyboard: Tab walks the controls in reading order, page by page, and
// every button, check box, radio group and labelled list has an access key
// that no other control shown with it has, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "form/keyboard_order.h"
#include "form/window_texts.h"
#include "form_rig.h"

namespace lumora {
namespace {

using Id = ControlId;

// Written out from the window as it looks, not read from the table's order.
const std::vector<Id> kPortSettings = {Id::cbb_SerialPort, Id::cbb_BaudRate, Id::chk_Preview,
                                       Id::PageControl1};
const std::vector<Id> kButtonRow = {Id::btn_Default, Id::btn_loadsettings, Id::btn_savesettings,
                                    Id::btn_RestartDisplay, Id::btn_Exit};

struct PageOrder {
  int page;
  std::vector<Id> stops;  // between the port settings and the button row
};

const PageOrder kPageOrders[] = {
    // chk_Scroll1 is never shown.
    {0,
     {Id::cbb_down_BaudRate, Id::cbb_down_CommandMode, Id::cbb_CodePage, Id::edt_line1,
      Id::edt_line2, Id::chk_Scroll2, Id::btn_welText_center, Id::rg_brightness,
      Id::btn_brightness_set, Id::btn_DownloadSetting}},
    {1, {Id::rg_Down_InterChar, Id::rg_Down_CodePage, Id::cbb_ver, Id::btn_DownloadCodePage}},
    // The text, then the Center button beside it; each range group whole.
    {2,
     {Id::cbb_codepage_test, Id::edt_Text, Id::btn_textText_center, Id::chk_PositionAt, Id::ud_Row,
      Id::ud_Column, Id::btn_ClearDisplay, Id::btn_TextSend, Id::btn_203F, Id::btn_405F,
      Id::btn_607F, Id::btn_809F, Id::btn_A0BF, Id::btn_C0DF, Id::btn_E0FF}},
    // The list, then Select File beside it (a little higher).
    {3,
     {Id::cbbCharset, Id::btn_CharacterSetSelectFile, Id::edt_addr, Id::edt_filename,
      Id::btn_CharacterSetDownAll, Id::btn_Format, Id::redt_log}},
};

std::vector<Id> Expected(const PageOrder& page) {
  std::vector<Id> all = kPortSettings;
  all.insert(all.end(), page.stops.begin(), page.stops.end());
  all.insert(all.end(), kButtonRow.begin(), kButtonRow.end());
  return all;
}

std::vector<std::string> Names(const std::vector<Id>& ids) {
  std::vector<std::string> names;
  for (Id id : ids) names.push_back(ControlRowOf(id).name);
  return names;
}

TEST(FormKeyboardTest, TabWalksEachPageInReadingOrderButtonRowLast) {
  FormRig f;
  f.RevealDownloadPage();
  for (const PageOrder& page : kPageOrders) {
    SCOPED_TRACE(::testing::Message() << "page " << page.page);
    f.Choose(Id::PageControl1, page.page);
    // With a row chosen Select File takes the focus; Download waits for a file.
    if (page.page == 3) f.Choose(Id::cbbCharset, 0);
    EXPECT_EQ(Names(TabStops(f.form->State())), Names(Expected(page)));
  }
}

TEST(FormKeyboardTest, ABusyWindowsTabPassesTheLockedControlsBy) {
  FormRig f;
  f.form->actBtnDisableExecute();
  const std::vector<Id> stops = TabStops(f.form->State());
  // Exit stays enabled during a run; the port settings, the pages and the
  // other buttons of the row are locked.
  EXPECT_EQ(Names(stops), Names({Id::btn_Exit}));
}

// Win32 moves a label's access key on to the next control that takes the
// focus after the label in the window's order; Qt has the label's buddy.
TEST(FormKeyboardTest, EveryLabelsKeyReachesTheListRightAfterIt) {
  const std::span<const Id> order = WindowOrder();
  EXPECT_EQ(order.size(), kControlCount);
  for (const AccessKeyRow& key : AccessKeyTable()) {
    if (ControlRowOf(key.control).kind != ControlKind::kLabel) {
      EXPECT_EQ(KeyReaches(key.control), key.control) << ControlRowOf(key.control).name;
      continue;
    }
    const auto label = std::find(order.begin(), order.end(), key.control);
    ASSERT_NE(label, order.end());
    const auto next = std::find_if(label + 1, order.end(), TakesFocus);
    ASSERT_NE(next, order.end());
    EXPECT_EQ(*next, KeyReaches(key.control)) << ControlRowOf(key.control).name;
    EXPECT_EQ(ControlRowOf(KeyReaches(key.control)).kind, ControlKind::kDropDown);
  }
}

// A list is labelled when a label stands right before it.
bool IsLabelledList(Id id) {
  if (ControlRowOf(id).kind != ControlKind::kDropDown) return false;
  const std::span<const Id> order = WindowOrder();
  const auto at = std::find(order.begin(), order.end(), id);
  return at != order.begin() && ControlRowOf(*(at - 1)).kind == ControlKind::kLabel;
}

bool NeedsAccessKey(Id id) {
  const ControlKind kind = ControlRowOf(id).kind;
  return kind == ControlKind::kButton || kind == ControlKind::kCheckBox ||
         kind == ControlKind::kRadioGroup || IsLabelledList(id);
}

class AccessKeysTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AccessKeysTest, EveryPageHasOneKeyForEachControlAndNoClash) {
  FormRig f(GetParam());
  const std::span<const ControlId> pages = PageControlPages();
  for (ControlId page : pages) {
    SCOPED_TRACE(ControlRowOf(page).name);
    std::map<char16_t, Id> taken;
    for (const ControlRow& row : ControlTable()) {
      if (row.page != kWindowArea && row.page != page) continue;
      // The key the control's caption shows, or the one its label shows.
      Id shows = row.id;
      for (const AccessKeyRow& key : AccessKeyTable()) {
        if (KeyReaches(key.control) == row.id) shows = key.control;
      }
      const char16_t key = AccessKeyIn(f[shows].text);
      if (NeedsAccessKey(row.id)) {
        EXPECT_NE(key, 0) << row.name << " shows " << TextToUtf8(f[shows].text);
      }
      if (key == 0 || shows != row.id) continue;
      const auto [clash, added] = taken.emplace(key, row.id);
      EXPECT_TRUE(added) << row.name << " and " << ControlRowOf(clash->second).name << " share "
                         << static_cast<char>(key);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessKeysTest,
                         ::testing::Values(kLanguageChinesePrc, kLanguageEnglishUs),
                         [](const auto& info) { return "language" + std::to_string(info.param); });

TEST(FormKeyboardTest, TheKeyIsTheEnglishCaptionsLetterAndFollowsAChineseOne) {
  FormRig en(kLanguageEnglishUs);
  FormRig zh(kLanguageChinesePrc);
  EXPECT_EQ(en[Id::btn_savesettings].text, u"&Save Setting");
  EXPECT_EQ(zh[Id::btn_savesettings].text, u"保存设置(&S)");
  EXPECT_EQ(en[Id::btn_Exit].text, u"E&xit");
  EXPECT_EQ(zh[Id::btn_Exit].text, u"退出(&X)");
  EXPECT_EQ(en[Id::lab_SerialPort].text, u"Serial &Port:");
  EXPECT_EQ(zh[Id::lab_SerialPort].text, u"端口号(&P)：");
  // A caption the language table leaves English keeps its letter in Chinese.
  EXPECT_EQ(zh[Id::btn_A0BF].text, u"CodePage 0x&A0~0xBF");
  // Regression: the key of 0xC0~0xDF marked the C of "CodePage".
  EXPECT_EQ(en[Id::btn_C0DF].text, u"CodePage 0x&C0~0xDF");
  EXPECT_EQ(zh[Id::btn_Format].text, u"F&ormat");
  // Controls without a key keep their words alone.
  EXPECT_EQ(en[Id::grp_Settings].text, u"COM Settings");
  EXPECT_EQ(en[Id::lab_Line1].text, u"Line 1:");
  // Every English caption holds its key's letter (none is bracketed).
  for (const AccessKeyRow& key : AccessKeyTable()) {
    const Text shown = en[key.control].text;
    EXPECT_EQ(shown.find(u'('), Text::npos) << TextToUtf8(shown);
    EXPECT_EQ(shown.find(Text(u"&") + key.key), shown.find(u'&')) << TextToUtf8(shown);
  }
}

TEST(FormKeyboardTest, TheMarksComeAndGoWithoutTouchingTheWords) {
  struct Case {
    const char16_t* words;
    const char16_t* at;
    bool bracketed;
    const char16_t* shown;
    char16_t key;
  };
  const Case cases[] = {
      {u"Save Setting", u"S", false, u"&Save Setting", u'S'},
      {u"Setting", u"t", false, u"Se&tting", u'T'},
      {u"CodePage 0xC0~0xDF", u"C0", false, u"CodePage 0x&C0~0xDF", u'C'},
      {u"保存设置", u"S", true, u"保存设置(&S)", u'S'},
      {u"固件版本：", u"F", true, u"固件版本(&F)：", u'F'},
      {u"Firmware version:", u"F", false, u"&Firmware version:", u'F'},
      {u"Salt & pepper", u"p", false, u"Salt && &pepper", u'P'},
      {u"Exit", u"q", false, u"Exit(&Q)", u'Q'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TextToUtf8(c.shown));
    EXPECT_EQ(WithAccessKey(c.words, c.at, c.bracketed), c.shown);
    EXPECT_EQ(WithoutAccessKey(c.shown), c.words);
    EXPECT_EQ(AccessKeyIn(c.shown), c.key);
  }
  EXPECT_EQ(AccessKeyIn(u"Salt && pepper"), 0);
  EXPECT_EQ(WithoutAccessKey(u"COM Settings"), u"COM Settings");
}

}  // namespace
}  // namespace lumora
