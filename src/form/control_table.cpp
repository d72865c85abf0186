#include "form/control_table.h"

namespace lumora {
namespace {

// The window as laid out at 96 dpi. Captions are the form's English ones; the
// language table replaces most of them at start. The edit for the test text
// starts with the text the display test shows first; the Download File page
// starts hidden, and its file buttons start disabled until a row and a file
// are chosen. Below the button row, the glass preview: a picture of the
// display as the page's text will show on it, and a note beside it naming what
// will not show as typed; chk_Preview, at the free end of the port settings,
// opens and folds away its strip (window_fit.h). One row a line, so that the
// table reads as a table.
constexpr ControlRow kControls[] = {
    // clang-format off
    {ControlId::grp_Settings, "grp_Settings", ControlKind::kGroupBox, kWindowArea, kWindowArea, {8, 2, 840, 58}, "COM Settings", {}},
    {ControlId::lab_SerialPort, "lab_SerialPort", ControlKind::kLabel, kWindowArea, ControlId::grp_Settings, {16, 24, 110, 26}, "Serial Port:", {}},
    {ControlId::cbb_SerialPort, "cbb_SerialPort", ControlKind::kDropDown, kWindowArea, ControlId::grp_Settings, {130, 24, 240, 26}, "", {}},
    {ControlId::lab_BaudRate, "lab_BaudRate", ControlKind::kLabel, kWindowArea, ControlId::grp_Settings, {420, 24, 110, 26}, "Baud Rate:", {}},
    {ControlId::cbb_BaudRate, "cbb_BaudRate", ControlKind::kDropDown, kWindowArea, ControlId::grp_Settings, {534, 24, 160, 26}, "", {}},
    {ControlId::chk_Preview, "chk_Preview", ControlKind::kCheckBox, kWindowArea, ControlId::grp_Settings, {712, 24, 116, 26}, "Preview", {.checked = true}},
    {ControlId::PageControl1, "PageControl1", ControlKind::kPageControl, kWindowArea, kWindowArea, {8, 66, 840, 516}, "", {}},
    {ControlId::tsBasicSet, "tsBasicSet", ControlKind::kPage, ControlId::tsBasicSet, ControlId::PageControl1, {0, 0, 0, 0}, "", {}},
    {ControlId::grp_BasicSettings, "grp_BasicSettings", ControlKind::kGroupBox, ControlId::tsBasicSet, ControlId::tsBasicSet, {6, 4, 822, 474}, "", {}},
    {ControlId::lab_Set_BaudRate, "lab_Set_BaudRate", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {16, 14, 130, 26}, "Baud Rate:", {}},
    {ControlId::cbb_down_BaudRate, "cbb_down_BaudRate", ControlKind::kDropDown, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {150, 14, 170, 26}, "", {}},
    {ControlId::lab_commandmode, "lab_commandmode", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {380, 14, 150, 26}, "Command Mode:", {}},
    {ControlId::cbb_down_CommandMode, "cbb_down_CommandMode", ControlKind::kDropDown, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {530, 14, 210, 26}, "", {}},
    {ControlId::grp_WelcomeMessage, "grp_WelcomeMessage", ControlKind::kGroupBox, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {10, 52, 802, 206}, "Welcome Message", {}},
    {ControlId::lbl_codepage_welmsg, "lbl_codepage_welmsg", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {14, 30, 92, 26}, "Code Page:", {}},
    {ControlId::cbb_CodePage, "cbb_CodePage", ControlKind::kDropDown, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {110, 30, 170, 26}, "", {}},
    {ControlId::lbl_codepage_hint_welmsg, "lbl_codepage_hint_welmsg", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {292, 30, 420, 26}, "(Internal code)", {}},
    {ControlId::lab_Line1, "lab_Line1", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {14, 72, 92, 26}, "Line 1:", {}},
    {ControlId::edt_line1, "edt_line1", ControlKind::kEdit, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {110, 72, 560, 28}, "", {.maxLength = 20}},
    {ControlId::lbl_mess1_count, "lbl_mess1_count", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {680, 72, 40, 28}, "0", {}, ControlLook::kRedText},
    {ControlId::chk_Scroll1, "chk_Scroll1", ControlKind::kCheckBox, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {724, 72, 76, 28}, "Scroll", {.checked = true}},
    {ControlId::lab_Line2, "lab_Line2", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {14, 114, 92, 26}, "Line 2:", {}},
    {ControlId::edt_line2, "edt_line2", ControlKind::kEdit, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {110, 114, 560, 28}, "", {.maxLength = 60}},
    {ControlId::lbl_mess2_count, "lbl_mess2_count", ControlKind::kLabel, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {680, 114, 40, 28}, "0", {}, ControlLook::kRedText},
    {ControlId::chk_Scroll2, "chk_Scroll2", ControlKind::kCheckBox, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {724, 114, 76, 28}, "Scroll", {.checked = true}},
    {ControlId::btn_welText_center, "btn_welText_center", ControlKind::kButton, ControlId::tsBasicSet, ControlId::grp_WelcomeMessage, {110, 158, 130, 34}, "Center", {}},
    {ControlId::rg_brightness, "rg_brightness", ControlKind::kRadioGroup, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {10, 270, 640, 64}, "Brightness adjustment", {.items = "20%|40%|60%|100%", .itemIndex = 2, .columns = 6}},
    {ControlId::btn_brightness_set, "btn_brightness_set", ControlKind::kButton, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {664, 290, 148, 34}, "Setting", {}},
    {ControlId::btn_DownloadSetting, "btn_DownloadSetting", ControlKind::kButton, ControlId::tsBasicSet, ControlId::grp_BasicSettings, {10, 350, 200, 38}, "Download Setting", {}},
    {ControlId::tsCodepageSet, "tsCodepageSet", ControlKind::kPage, ControlId::tsCodepageSet, ControlId::PageControl1, {0, 0, 0, 0}, "", {}},
    {ControlId::rg_Down_InterChar, "rg_Down_InterChar", ControlKind::kRadioGroup, ControlId::tsCodepageSet, ControlId::tsCodepageSet, {6, 4, 822, 150}, "InterChar", {.columns = 5}},
    {ControlId::rg_Down_CodePage, "rg_Down_CodePage", ControlKind::kRadioGroup, ControlId::tsCodepageSet, ControlId::tsCodepageSet, {6, 162, 822, 184}, "CodePage", {.columns = 5}},
    {ControlId::lbl_ver, "lbl_ver", ControlKind::kLabel, ControlId::tsCodepageSet, ControlId::tsCodepageSet, {12, 362, 160, 28}, "Firmware version:", {}},
    {ControlId::cbb_ver, "cbb_ver", ControlKind::kDropDown, ControlId::tsCodepageSet, ControlId::tsCodepageSet, {176, 362, 110, 28}, "", {.items = "< 30|>=30", .itemIndex = 1}},
    {ControlId::btn_DownloadCodePage, "btn_DownloadCodePage", ControlKind::kButton, ControlId::tsCodepageSet, ControlId::tsCodepageSet, {310, 358, 160, 36}, "Setting", {}},
    {ControlId::tsDisplayTest, "tsDisplayTest", ControlKind::kPage, ControlId::tsDisplayTest, ControlId::PageControl1, {0, 0, 0, 0}, "", {}},
    {ControlId::grp_TestText, "grp_TestText", ControlKind::kGroupBox, ControlId::tsDisplayTest, ControlId::tsDisplayTest, {6, 4, 822, 214}, "Test Text", {}},
    {ControlId::lbl_codeage_test, "lbl_codeage_test", ControlKind::kLabel, ControlId::tsDisplayTest, ControlId::grp_TestText, {14, 30, 92, 26}, "Code Page:", {}},
    {ControlId::cbb_codepage_test, "cbb_codepage_test", ControlKind::kDropDown, ControlId::tsDisplayTest, ControlId::grp_TestText, {110, 30, 170, 26}, "", {}},
    {ControlId::lbl_codepage_hint_test, "lbl_codepage_hint_test", ControlKind::kLabel, ControlId::tsDisplayTest, ControlId::grp_TestText, {292, 30, 420, 26}, "(Internal code)", {}},
    {ControlId::lab_TestContent, "lab_TestContent", ControlKind::kLabel, ControlId::tsDisplayTest, ControlId::grp_TestText, {14, 72, 92, 26}, "Text:", {}},
    {ControlId::edt_Text, "edt_Text", ControlKind::kEdit, ControlId::tsDisplayTest, ControlId::grp_TestText, {110, 72, 330, 28}, "1234567890ABCDEFGHIJ", {.maxLength = 20}},
    {ControlId::btn_textText_center, "btn_textText_center", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_TestText, {452, 70, 130, 32}, "Center", {}},
    {ControlId::chk_PositionAt, "chk_PositionAt", ControlKind::kCheckBox, ControlId::tsDisplayTest, ControlId::grp_TestText, {110, 116, 190, 28}, "Position at", {}},
    {ControlId::lab_Row, "lab_Row", ControlKind::kLabel, ControlId::tsDisplayTest, ControlId::grp_TestText, {310, 116, 80, 28}, "Row:", {}},
    {ControlId::ud_Row, "ud_Row", ControlKind::kUpDown, ControlId::tsDisplayTest, ControlId::grp_TestText, {390, 116, 70, 28}, "", {.minimum = 1, .maximum = 2, .value = 1}},
    {ControlId::lab_Column, "lab_Column", ControlKind::kLabel, ControlId::tsDisplayTest, ControlId::grp_TestText, {480, 116, 90, 28}, "Column:", {}},
    {ControlId::ud_Column, "ud_Column", ControlKind::kUpDown, ControlId::tsDisplayTest, ControlId::grp_TestText, {570, 116, 70, 28}, "", {.minimum = 1, .maximum = 20, .value = 1}},
    {ControlId::btn_ClearDisplay, "btn_ClearDisplay", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_TestText, {110, 162, 180, 36}, "Clear Display", {}},
    {ControlId::btn_TextSend, "btn_TextSend", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_TestText, {310, 162, 180, 36}, "Display Text", {}},
    {ControlId::grp_Test_InterChar, "grp_Test_InterChar", ControlKind::kGroupBox, ControlId::tsDisplayTest, ControlId::tsDisplayTest, {6, 228, 404, 200}, "InterChar", {}},
    {ControlId::btn_203F, "btn_203F", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_InterChar, {20, 32, 260, 36}, "InterChar 0x20~0x3F", {}},
    {ControlId::btn_405F, "btn_405F", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_InterChar, {20, 72, 260, 36}, "InterChar 0x40~0x5F", {}},
    {ControlId::btn_607F, "btn_607F", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_InterChar, {20, 112, 260, 36}, "InterChar 0x60~0x7F", {}},
    {ControlId::grp_Test_CodePage, "grp_Test_CodePage", ControlKind::kGroupBox, ControlId::tsDisplayTest, ControlId::tsDisplayTest, {424, 228, 404, 200}, "CodePage", {}},
    {ControlId::btn_809F, "btn_809F", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_CodePage, {20, 32, 260, 36}, "CodePage 0x80~0x9F", {}},
    {ControlId::btn_A0BF, "btn_A0BF", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_CodePage, {20, 72, 260, 36}, "CodePage 0xA0~0xBF", {}},
    {ControlId::btn_C0DF, "btn_C0DF", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_CodePage, {20, 112, 260, 36}, "CodePage 0xC0~0xDF", {}},
    {ControlId::btn_E0FF, "btn_E0FF", ControlKind::kButton, ControlId::tsDisplayTest, ControlId::grp_Test_CodePage, {20, 152, 260, 36}, "CodePage 0xE0~0xFF", {}},
    {ControlId::tsDownloadFile, "tsDownloadFile", ControlKind::kPage, ControlId::tsDownloadFile, ControlId::PageControl1, {0, 0, 0, 0}, "", {.visible = false}},
    {ControlId::cbbCharset, "cbbCharset", ControlKind::kDropDown, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {6, 8, 330, 28}, "", {}},
    {ControlId::btn_CharacterSetSelectFile, "btn_CharacterSetSelectFile", ControlKind::kButton, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {350, 6, 150, 32}, "Select File", {.enabled = false}},
    {ControlId::pnlCharsetFilename, "pnlCharsetFilename", ControlKind::kPanel, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {6, 46, 822, 28}, "", {}},
    {ControlId::lbl_addr, "lbl_addr", ControlKind::kLabel, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {6, 84, 60, 28}, "addr:", {}},
    {ControlId::edt_addr, "edt_addr", ControlKind::kEdit, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {66, 84, 160, 28}, "", {.readOnly = true}},
    {ControlId::lbl_filename, "lbl_filename", ControlKind::kLabel, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {246, 84, 90, 28}, "filename:", {}},
    {ControlId::edt_filename, "edt_filename", ControlKind::kEdit, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {336, 84, 300, 28}, "", {.readOnly = true}},
    {ControlId::btn_CharacterSetDownSingle, "btn_CharacterSetDownSingle", ControlKind::kButton, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {6, 122, 150, 34}, "Download", {.enabled = false}},
    {ControlId::btn_CharacterSetDownAll, "btn_CharacterSetDownAll", ControlKind::kButton, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {166, 122, 170, 34}, "Font Download", {}},
    {ControlId::btn_Format, "btn_Format", ControlKind::kButton, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {346, 122, 130, 34}, "Format", {}},
    {ControlId::redt_log, "redt_log", ControlKind::kRichEdit, ControlId::tsDownloadFile, ControlId::tsDownloadFile, {6, 166, 822, 310}, "", {.readOnly = true}, ControlLook::kLogFont},
    {ControlId::btn_Default, "btn_Default", ControlKind::kButton, kWindowArea, kWindowArea, {8, 594, 160, 38}, "Default Setting", {}},
    {ControlId::btn_loadsettings, "btn_loadsettings", ControlKind::kButton, kWindowArea, kWindowArea, {178, 594, 150, 38}, "Load Setting", {}},
    {ControlId::btn_savesettings, "btn_savesettings", ControlKind::kButton, kWindowArea, kWindowArea, {338, 594, 150, 38}, "Save Setting", {}},
    {ControlId::btn_RestartDisplay, "btn_RestartDisplay", ControlKind::kButton, kWindowArea, kWindowArea, {498, 594, 170, 38}, "Restart Display", {}},
    {ControlId::btn_Exit, "btn_Exit", ControlKind::kButton, kWindowArea, kWindowArea, {718, 594, 130, 38}, "Exit", {}, ControlLook::kLargerFont},
    {ControlId::img_GlassPreview, "img_GlassPreview", ControlKind::kPicture, kWindowArea, kWindowArea, {8, 642, 640, 136}, "", {}},
    {ControlId::lbl_PreviewNote, "lbl_PreviewNote", ControlKind::kLabel, kWindowArea, kWindowArea, {660, 642, 188, 136}, "", {}, ControlLook::kNote},
    {ControlId::StatusBar1, "StatusBar1", ControlKind::kStatusBar, kWindowArea, kWindowArea, {0, 784, 856, 24}, "", {}},
    {ControlId::cxProgressBar1, "cxProgressBar1", ControlKind::kProgressBar, kWindowArea, ControlId::StatusBar1, {0, 0, 398, 24}, "", {.maximum = 100, .visible = false}},
    // clang-format on
};
// Adding a control takes both an id and a row, and this stops the build when one was added without
// the other. With too few rows, ControlRowOf would read past the end of the array for the last
// ids. The count alone is not enough: a row entered twice while another is left out gives the
// right number, and it is the order check below that catches that case.
static_assert(std::size(kControls) == kControlCount, "one row per ControlId");

// Compares each row's position with the index of the id it carries. It is constexpr so that the
// static_assert after it can run it while compiling, which also requires the table and Index to be
// usable in constant expressions; a row built from a run-time value would therefore not compile.
constexpr bool RowsInIdOrder() {
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    // The first row out of place settles the answer. If the first two rows were swapped, position
    // 0 would hold lab_SerialPort, whose index is 1, and the check would fail at once. A repeated
    // row fails too: its second copy sits at a later position than its id's index.
    if (Index(kControls[i].id) != i) return false;
  }
  return true;
}
// Together with the count check, this proves that each index below kControlCount leads to exactly
// the row carrying that id. To insert a control in the middle, put its row at the same place in
// the table as its id has in ControlId; the rows after it then move along with their ids.
static_assert(RowsInIdOrder(), "rows in ControlId order");

}  // namespace

// The span views the static array, so it stays valid for the whole run and copies nothing. Parents
// come before their children, so one forward pass can create the widgets, each finding its parent
// already made. Rectangles add up along the parents: edt_line1 at (110, 72) lies in
// grp_WelcomeMessage at (10, 52), which lies in grp_BasicSettings at (6, 4), so it sits at (126,
// 128) within its page. The page rows have all-zero rectangles, which are not positions to add or
// sizes to apply. A row that moves a group box therefore moves everything inside it.
std::span<const ControlRow> ControlTable() { return kControls; }

// Takes constant time and checks nothing at run time: id must be that of a real control. No row
// has kWindowArea as its id, so code that climbs from a row to its parent has to stop there
// instead of looking it up. The reference stays valid for the whole run. Start values left out of
// a row keep the defaults of ControlStart, and item indexes count from 0: rg_brightness has
// itemIndex 2 in "20%|40%|60%|100%", so it starts at 60%, while a list without an itemIndex has
// -1, no entry chosen.
const ControlRow& ControlRowOf(ControlId id) { return kControls[Index(id)]; }

std::span<const ControlId> PageControlPages() {
  static constexpr ControlId kPages[] = {ControlId::tsBasicSet, ControlId::tsCodepageSet,
                                         ControlId::tsDisplayTest, ControlId::tsDownloadFile};
  static_assert([] {
    std::size_t at = 0;
    for (const ControlRow& row : kControls) {
      if (row.kind == ControlKind::kPage && (at >= std::size(kPages) || kPages[at++] != row.id)) {
        return false;
      }
    }
    return at == std::size(kPages);
  }());
  return kPages;
}

}  // namespace lumora
