#include "form/window_texts.h"

#include "common/language.h"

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
constexpr CaptionRow kFirmwareVersionCaption = {ControlId::lbl_ver, "固件版本：",
                                                "Firmware version:"};

}  // namespace

std::span<const CaptionRow> CaptionTable() { return kCaptions; }
const CaptionRow& FirmwareVersionCaption() { return kFirmwareVersionCaption; }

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

const WindowQuestion kStopRunAndExitQuestion = {"正在传输。停止传输并退出吗？",
                                                "A transfer is running. Stop it and exit?"};

const char* QuestionText(const WindowQuestion& question, uint32_t languageId) {
  return UsesChineseTexts(languageId) ? question.zh : question.en;
}

}  // namespace lumora
