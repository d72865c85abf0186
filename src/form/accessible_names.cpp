/*
 * Works out what a screen reader says for the controls and the glass preview. AccessibleName takes
 * the text of the label paired with a control, else the control's own caption, else a fixed name
 * in the window's language. ShowAccessibleNames stores the results in the state; they are computed
 * from the texts of that moment, so it has to run again after captions or the language change.
 */
#include "form/accessible_names.h"

#include "common/text.h"
#include "form/window_texts.h"

namespace lumora {
namespace {

// The label before each control that has no caption of its own.
constexpr std::pair<ControlId, ControlId> kNamingLabels[] = {
    {ControlId::cbb_SerialPort, ControlId::lab_SerialPort},
    {ControlId::cbb_BaudRate, ControlId::lab_BaudRate},
    {ControlId::cbb_down_BaudRate, ControlId::lab_Set_BaudRate},
    {ControlId::cbb_down_CommandMode, ControlId::lab_commandmode},
    {ControlId::cbb_CodePage, ControlId::lbl_codepage_welmsg},
    {ControlId::edt_line1, ControlId::lab_Line1},
    {ControlId::edt_line2, ControlId::lab_Line2},
    {ControlId::cbb_ver, ControlId::lbl_ver},
    {ControlId::cbb_codepage_test, ControlId::lbl_codeage_test},
    {ControlId::edt_Text, ControlId::lab_TestContent},
    {ControlId::ud_Row, ControlId::lab_Row},
    {ControlId::ud_Column, ControlId::lab_Column},
    {ControlId::edt_addr, ControlId::lbl_addr},
    {ControlId::edt_filename, ControlId::lbl_filename},
};

// The names of the controls that have neither a caption nor a label, and of
// the labels and panels while they show no text.
constexpr CaptionRow kOwnNames[] = {
    {ControlId::PageControl1, "页面", "Pages"},
    {ControlId::grp_BasicSettings, "基本设置", "Basic settings"},
    {ControlId::cbbCharset, "下载项目", "Download item"},
    {ControlId::pnlCharsetFilename, "所选文件", "Chosen file"},
    {ControlId::redt_log, "传输日志", "Transfer log"},
    {ControlId::img_GlassPreview, "客显预览", "Display preview"},
    {ControlId::lbl_PreviewNote, "预览提示", "Preview note"},
    {ControlId::StatusBar1, "状态栏", "Status bar"},
    {ControlId::cxProgressBar1, "进度", "Progress"},
};

// Empty for a control that has no row in kOwnNames.
Text OwnName(ControlId id, uint32_t languageId) {
  for (const CaptionRow& row : kOwnNames) {
    if (row.control == id) return Utf8ToText(CaptionText(row, languageId));
  }
  return {};
}

// The name a caption gives, or the control's own name where it is empty.
Text CaptionOrOwnName(const Text& caption, ControlId id, uint32_t languageId) {
  // The test follows the clean-up, so a caption of only blanks or a lone colon also falls back to
  // the control's own name.
  Text name = NameOfCaption(caption);
  return name.empty() ? OwnName(id, languageId) : name;
}

// "Line 1" or "第一行", as the welcome message's labels name the lines.
Text LineLabel(ControlId label, uint32_t languageId) {
  // Reads the caption table and not the form state. The dereference needs a caption row for label;
  // the callers here pass only lab_Line1 and lab_Line2.
  return NameOfCaption(Utf8ToText(CaptionText(*CaptionKeyOf(label), languageId)));
}

}  // namespace

Text NameOfCaption(const Text& caption) {
  // Blanks go first so that a colon before them becomes the last character, and again afterwards:
  // "Port : " becomes "Port :", then "Port ", then "Port". One colon is removed, ASCII or
  // full-width.
  Text name = TrimBlanks(WithoutAccessKey(caption));
  if (!name.empty() && (name.back() == u':' || name.back() == u'\uFF1A')) name.pop_back();
  return TrimBlanks(name);
}

ControlId NamingLabel(ControlId control) {
  for (const auto& [named, label] : kNamingLabels) {
    if (named == control) return label;
  }
  // Stands for "no label"; AccessibleName tests for it.
  return kWindowArea;
}

Text AccessibleName(const FormState& state, ControlId id, uint32_t languageId) {
  const ControlId label = NamingLabel(id);
  // The label decides even when its text is empty; the control's own text is not consulted.
  if (label != kWindowArea) return NameOfCaption(state[label].text);
  return CaptionOrOwnName(state[id].text, id, languageId);
}

void ShowAccessibleNames(FormState& state, uint32_t languageId) {
  for (const ControlRow& row : ControlTable()) {
    state.SetName(row.id, AccessibleName(state, row.id, languageId));
  }
}

Text GlassDescription(const GlassPicture& picture, uint32_t languageId) {
  // No picture was drawn, so the note is all there is to read.
  if (picture.image.width <= 0) return picture.note;
  const Text colon = UsesChineseTexts(languageId) ? u"\uFF1A" : u": ";
  Text description;
  for (size_t i = 0; i < picture.lines.size(); ++i) {
    Text line = picture.lines[i];
    while (!line.empty() && line.back() == u' ') line.pop_back();
    const ControlId label = i == 0 ? ControlId::lab_Line1 : ControlId::lab_Line2;
    description += (i == 0 ? u"" : u"\n") + LineLabel(label, languageId) + colon + line;
  }
  return picture.note.empty() ? description : description + u"\n" + picture.note;
}

}  // namespace lumora
