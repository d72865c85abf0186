#pragma once
// One main window for a test, answered by RecordingDialogs, with the tool
// settings a test chooses (a short reply timer by default).
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "common/language.h"
#include "common/tool_settings.h"
#include "recording_dialogs.h"
#include "shell/frm_lumora_main.h"
#include "shell/radio_group_box.h"

namespace lumora {

struct WindowHarness {
  explicit WindowHarness(uint32_t languageId = kLanguageEnglishUs,
                         ToolSettings settings = DefaultToolSettings())
      : tool(settings) {
    window = std::make_unique<TfrmLumoraMain>(dialogs, tool, languageId);
  }

  template <typename T = QWidget>
  T* Get(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  QComboBox* List(const char* name) const { return Get<QComboBox>(name); }
  QLineEdit* Edit(const char* name) const { return Get<QLineEdit>(name); }
  RadioGroupBox* Group(const char* name) const { return window->RadioGroup(name); }
  // Clicks item i of a radio group as a person would.
  void ClickItem(const char* group, int i) const { Group(group)->button(i)->click(); }
  void Click(const char* button) const { Get<QAbstractButton>(button)->click(); }

  RecordingDialogs dialogs;
  ToolSettings tool;
  std::unique_ptr<TfrmLumoraMain> window;
};

}  // namespace lumora
