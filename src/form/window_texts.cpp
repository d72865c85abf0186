/*
 * Holds the window's captions in Chinese and English, its access keys and a few messages, and
 * builds the caption a control shows. ShownCaption joins the parts: CaptionKeyOf finds the words,
 * CaptionText picks the language, AccessKeyOf finds the key and WithAccessKey puts the ampersand
 * in. WithoutAccessKey and AccessKeyIn read such a finished caption back, one for its words and
 * the other for its key. The tables are constant, and the language is passed in on each call, so
 * nothing here remembers which one is in use.
 */
#include "form/window_texts.h"

#include "common/language.h"
#include "form/control_table.h"
#include "serial/latency_timer.h"

namespace lumora {
namespace {

// Blanks at either end and the full-width punctuation are part of the texts.
constexpr CaptionRow kCaptions[] = {
    {ControlId::grp_Settings, "串口设置", "COM Settings"},
    {ControlId::lab_SerialPort, "端口号：", "Serial Port:"},
    {ControlId::chk_Preview, "预览", "Preview"},
    {ControlId::lab_BaudRate, "波特率：", "Baud Rate:"},
    {ControlId::tsBasicSet, " 基本设置 ", " Basic Setting"},
    {ControlId::tsDisplayTest, " 客显测试 ", "Display Testing"},
    {ControlId::tsCodepageSet, " 代码页设置 ", "CodePage Setting"},
    {ControlId::tsDownloadFile, "  文件下载 ", "Download File"},
    {ControlId::lab_Set_BaudRate, "波特率：", "Baud Rate:"},
    {ControlId::lab_commandmode, "指令集：", "Command Mode:"},
    {ControlId::grp_WelcomeMessage, "欢迎语设置", "Welcome Message Set"},
    {ControlId::lab_Line1, "第一行：", "Line 1:"},
    {ControlId::lab_Line2, "第二行：", "Line 2:"},
    {ControlId::chk_Scroll1, "滚动", "Scroll"},
    {ControlId::chk_Scroll2, "滚动", "Scroll"},
    {ControlId::btn_Default, "默认设置", "Default Setting"},
    {ControlId::btn_RestartDisplay, "重启客显", "Restart Display"},
    {ControlId::btn_loadsettings, "载入设置", "Load Setting"},
    {ControlId::btn_savesettings, "保存设置", "Save Setting"},
    {ControlId::btn_DownloadSetting, "下载设置", "Download Setting"},
    {ControlId::grp_TestText, "显示测试", "Display Test"},
    {ControlId::lab_TestContent, "文本：", "Text:"},
    {ControlId::chk_PositionAt, "指定位置显示", "Position at"},
    {ControlId::lab_Row, "行：", "Row:"},
    {ControlId::lab_Column, "列：", "Column:"},
    {ControlId::btn_TextSend, "显示文本", "Display Text"},
    {ControlId::btn_ClearDisplay, "清屏", "Clear Display"},
    {ControlId::rg_Down_InterChar, "国家", "InterChar"},
    {ControlId::rg_Down_CodePage, "代码页", "CodePage"},
    {ControlId::btn_DownloadCodePage, "设置", "Setting"},
    {ControlId::grp_Test_InterChar, "国家", "InterChar"},
    {ControlId::grp_Test_CodePage, "代码页", "CodePage"},
    {ControlId::btn_Exit, "退出", "Exit"},
    {ControlId::btn_welText_center, "居中", "Center"},
    {ControlId::btn_textText_center, "居中", "Center"},
    {ControlId::rg_brightness, "亮度调节", "Brightness adjustment"},
    {ControlId::btn_brightness_set, "设置", "Setting"},
    {ControlId::lbl_codepage_welmsg, "代码页：", "Code Page:"},
    {ControlId::lbl_codeage_test, "代码页：", "Code Page:"},
    {ControlId::lbl_codepage_hint_welmsg, "（仅为文本做编码转换）",
     "(For text encoding conversion only)"},
    {ControlId::lbl_codepage_hint_test, "（仅为文本做编码转换）",
     "(For text encoding conversion only)"},
};
// Kept apart from kCaptions, so a loop over CaptionTable does not meet it; CaptionKeyOf still
// finds it.
constexpr CaptionRow kFirmwareVersionCaption = {ControlId::lbl_ver, "固件版本：",
                                                "Firmware version:"};

// The keys: the window's own first (they show on every page), then page by
// page. A label's key reaches the list it names (NamingLabel).
constexpr AccessKeyRow kAccessKeys[] = {
    {ControlId::lab_SerialPort, u'P'},
    {ControlId::lab_BaudRate, u'B'},
    {ControlId::chk_Preview, u'v'},
    {ControlId::btn_Default, u'D'},
    {ControlId::btn_loadsettings, u'L'},
    {ControlId::btn_savesettings, u'S'},
    {ControlId::btn_RestartDisplay, u'R'},
    {ControlId::btn_Exit, u'x'},
    // Basic Setting
    {ControlId::lab_Set_BaudRate, u'a'},
    {ControlId::lab_commandmode, u'M'},
    {ControlId::lbl_codepage_welmsg, u'g'},
    {ControlId::chk_Scroll1, u'c'},
    {ControlId::chk_Scroll2, u'o'},
    {ControlId::btn_welText_center, u'n'},
    {ControlId::rg_brightness, u'i'},
    {ControlId::btn_brightness_set, u't'},
    {ControlId::btn_DownloadSetting, u'w'},
    // CodePage Setting
    {ControlId::rg_Down_InterChar, u'I'},
    {ControlId::rg_Down_CodePage, u'C'},
    {ControlId::lbl_ver, u'F'},
    {ControlId::btn_DownloadCodePage, u't'},
    // Display Testing: the range buttons by the range's first digit.
    {ControlId::lbl_codeage_test, u'g'},
    {ControlId::btn_textText_center, u'n'},
    {ControlId::chk_PositionAt, u'o'},
    {ControlId::btn_ClearDisplay, u'i'},
    {ControlId::btn_TextSend, u'T'},
    {ControlId::btn_203F, u'2'},
    {ControlId::btn_405F, u'4'},
    {ControlId::btn_607F, u'6'},
    {ControlId::btn_809F, u'8'},
    {ControlId::btn_A0BF, u'A'},
    {ControlId::btn_C0DF, u'C', u"C0~"},
    {ControlId::btn_E0FF, u'E'},
    // Download File
    {ControlId::btn_CharacterSetSelectFile, u'F'},
    {ControlId::btn_CharacterSetDownSingle, u'w'},
    {ControlId::btn_CharacterSetDownAll, u'n'},
    {ControlId::btn_Format, u'o'},
};

// Chinese captions end in the full-width colon U+FF1A, English ones in the ASCII colon.
bool IsColon(char16_t c) { return c == u':' || c == u'\uFF1A'; }

// Changes ASCII a to z only; digits and other characters come back as they are.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

std::span<const CaptionRow> CaptionTable() { return kCaptions; }
const CaptionRow& FirmwareVersionCaption() { return kFirmwareVersionCaption; }

// Null means the control has no caption of its own here, and ShownCaption then falls back to the
// control table's text.
const CaptionRow* CaptionKeyOf(ControlId control) {
  for (const CaptionRow& row : kCaptions) {
    if (row.control == control) return &row;
  }
  return control == kFirmwareVersionCaption.control ? &kFirmwareVersionCaption : nullptr;
}

bool UsesChineseTexts(uint32_t languageId) { return languageId == kLanguageChinesePrc; }

const char* CaptionText(const CaptionRow& row, uint32_t languageId) {
  return UsesChineseTexts(languageId) ? row.zh : row.en;
}

// A letter alone does not identify a control: n, for one, is used on three pages. Keys need to
// differ only among the controls of one page and the window's own, which show on every page.
std::span<const AccessKeyRow> AccessKeyTable() { return kAccessKeys; }

const AccessKeyRow* AccessKeyOf(ControlId control) {
  for (const AccessKeyRow& row : kAccessKeys) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

// A control may have a key without a caption row, as btn_203F does; its words then come from the
// control table.
Text ShownCaption(ControlId control, uint32_t languageId) {
  const CaptionRow* row = CaptionKeyOf(control);
  const Text words =
      Utf8ToText(row ? CaptionText(*row, languageId) : ControlRowOf(control).caption);
  const AccessKeyRow* key = AccessKeyOf(control);
  if (!key) return words;
  // Brackets are asked for only when the words came from a Chinese caption. A control table text
  // is the same in both languages, so its key is marked inside the words.
  return WithAccessKey(words, key->at ? Text(key->at) : Text(1, key->key),
                       row && UsesChineseTexts(languageId));
}

// Only the first character of at becomes the key; the rest steers the search to the right spot, as
// "C0~" does for btn_C0DF. The search is case-sensitive and takes the first match: u'v' turns
// "Preview" into "Pre&view". Where at is not found, the key goes in brackets even if bracketed is
// false.
Text WithAccessKey(const Text& caption, const Text& at, bool bracketed) {
  const size_t place = bracketed || at.empty() ? Text::npos : caption.find(at);
  Text shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    // An ampersand that belongs to the words is doubled, so that it is not taken for a key mark.
    if (caption[i] == u'&') shown += u'&';
    if (i == place) shown += u'&';
    shown += caption[i];
  }
  if (place != Text::npos || at.empty()) return shown;
  // Before a closing colon: "端口号(&P)：".
  size_t end = shown.size();
  if (end > 0 && IsColon(shown[end - 1])) --end;
  // Chinese words hold no letter to mark, so the key is added in upper case: "预览" with u'v'
  // becomes "预览(&V)".
  return shown.insert(end, Text(u"(&") + Upper(at[0]) + u")");
}

Text WithoutAccessKey(const Text& shown) {
  Text words;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == u'(' && i + 3 < shown.size() && shown[i + 1] == u'&' && shown[i + 3] == u')') {
      // Three steps here and one from the loop pass the four characters of "(&P)".
      i += 3;
      continue;
    }
    // Skips the mark and keeps the character after it, so "E&xit" gives "Exit" and "&&" gives a
    // single "&". A lone ampersand at the very end is kept.
    if (shown[i] == u'&' && i + 1 < shown.size()) ++i;
    words += shown[i];
  }
  return words;
}

// Gives the first marked key in upper case, whatever case the caption has: "E&xit" gives X. Zero
// means no key.
char16_t AccessKeyIn(const Text& shown) {
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] != u'&') continue;
    if (shown[i + 1] != u'&') return Upper(shown[i + 1]);
    // Steps over the second half of a "&&" pair, which would otherwise be read as a mark on the
    // character after it.
    ++i;
  }
  return 0;
}

const WindowQuestion kStopRunAndExitQuestion = {"正在传输。停止传输并退出吗？",
                                                "A transfer is running. Stop it and exit?"};

const char* QuestionText(const WindowQuestion& question, uint32_t languageId) {
  return UsesChineseTexts(languageId) ? question.zh : question.en;
}

// Only the Chinese wording is built here; LatencyTimerNote supplies the text for other languages.
std::string LatencyTimerNoteText(unsigned timerMs, uint32_t languageId) {
  // The steps as Windows names them in Chinese; FTDI's own dialog at the end
  // is in English on every system.
  if (UsesChineseTexts(languageId)) {
    return "注意：此端口的 FTDI 适配器将收到的数据保留 " + std::to_string(timerMs) +
           " 毫秒，每次传输都因此变慢。降低方法：设备管理器，该端口的属性，端口设置，高级，"
           "Latency Timer (msec)：1。";
  }
  return LatencyTimerNote(timerMs);
}

const WindowText kSaveLogMenuText = {"保存日志…", "Save Log…"};
const WindowText kCopyMenuText = {"复制", "Copy"};
const WindowText kSelectAllMenuText = {"全选", "Select All"};

// Asks UsesChineseTexts, as captions and questions do, so the language rule is changed in one
// place.
const char* TextIn(const WindowText& text, uint32_t languageId) {
  return UsesChineseTexts(languageId) ? text.zh : text.en;
}

}  // namespace lumora
