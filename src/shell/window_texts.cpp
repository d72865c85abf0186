#include "shell/window_texts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include "common/language.h"

namespace lumora {
namespace {

// Blanks at either end and the full-width punctuation are part of the texts.
constexpr CaptionRow kCaptions[] = {
    {"grp_Settings", "串口设置", "COM Settings"},
    {"lab_SerialPort", "端口号：", "Serial Port:"},
    {"lab_BaudRate", "波特率：", "Baud Rate:"},
    {"tsBasicSet", " 基本设置 ", " Basic Setting"},
    {"tsDisplayTest", " 客显测试 ", "Display Testing"},
    {"tsCodepageSet", " 代码页设置 ", "CodePage Setting"},
    {"tsDownloadFile", "  文件下载 ", "Download File"},
    {"lab_Set_BaudRate", "波特率：", "Baud Rate:"},
    {"lab_commandmode", "指令集：", "Command Mode:"},
    {"grp_WelcomeMessage", "欢迎语设置", "Welcome Message Set"},
    {"lab_Line1", "第一行：", "Line 1:"},
    {"lab_Line2", "第二行：", "Line 2:"},
    {"chk_Scroll1", "滚动", "Scroll"},
    {"chk_Scroll2", "滚动", "Scroll"},
    {"btn_Default", "默认设置", "Default Setting"},
    {"btn_RestartDisplay", "重启客显", "Restart Display"},
    {"btn_loadsettings", "载入设置", "Load Setting"},
    {"btn_savesettings", "保存设置", "Save Setting"},
    {"btn_DownloadSetting", "下载设置", "Download Setting"},
    {"grp_TestText", "显示测试", "Display Test"},
    {"lab_TestContent", "文本：", "Text:"},
    {"chk_PositionAt", "指定位置显示", "Position at"},
    {"lab_Row", "行：", "Row:"},
    {"lab_Column", "列：", "Column:"},
    {"btn_TextSend", "显示文本", "Display Text"},
    {"btn_ClearDisplay", "清屏", "Clear Display"},
    {"rg_Down_InterChar", "国家", "InterChar"},
    {"rg_Down_CodePage", "代码页", "CodePage"},
    {"btn_DownloadCodePage", "设置", "Setting"},
    {"grp_Test_InterChar", "国家", "InterChar"},
    {"grp_Test_CodePage", "代码页", "CodePage"},
    {"btn_Exit", "退出", "Exit"},
    {"btn_welText_center", "居中", "Center"},
    {"btn_textText_center", "居中", "Center"},
    {"rg_brightness", "亮度调节", "Brightness adjustment"},
    {"btn_brightness_set", "设置", "Setting"},
    {"lbl_codepage_welmsg", "代码页：", "Code Page:"},
    {"lbl_codeage_test", "代码页：", "Code Page:"},
    {"lbl_codepage_hint_welmsg", "（仅为文本做编码转换）", "(For text encoding conversion only)"},
    {"lbl_codepage_hint_test", "（仅为文本做编码转换）", "(For text encoding conversion only)"},
};
constexpr CaptionRow kFirmwareVersionCaption = {"lbl_ver", "固件版本：", "Firmware version:"};

QTabWidget* TabOfPage(QWidget* page, int& index) {
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      index = tabs->indexOf(page);
      return index >= 0 ? tabs : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

std::span<const CaptionRow> CaptionTable() { return kCaptions; }
const CaptionRow& FirmwareVersionCaption() { return kFirmwareVersionCaption; }

bool UsesChineseTexts(uint32_t languageId) { return languageId == kLanguageChinesePrc; }

QString CaptionText(const CaptionRow& row, uint32_t languageId) {
  return QString::fromUtf8(UsesChineseTexts(languageId) ? row.zh : row.en);
}

bool SetControlCaption(QWidget* root, const char* name, const QString& text) {
  QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(name));
  if (!w) return false;
  int tab = -1;
  if (QTabWidget* tabs = TabOfPage(w, tab)) {
    tabs->setTabText(tab, text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else {
    return false;
  }
  return true;
}

QString ControlCaption(QWidget* root, const char* name) {
  QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(name));
  if (!w) return {};
  int tab = -1;
  if (QTabWidget* tabs = TabOfPage(w, tab)) return tabs->tabText(tab);
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  return {};
}

}  // namespace lumora
