#pragma once
// One main window for a test, answered by RecordingDialogs.
#include <QString>
#include <memory>

#include "common/language.h"
#include "common/tool_settings.h"
#include "recording_dialogs.h"
#include "shell/qt_form_view.h"

namespace lumora {

struct WindowHarness {
  explicit WindowHarness(uint32_t languageId = kLanguageEnglishUs,
                         ToolSettings settings = DefaultToolSettings())
      : tool(settings) {
    window = std::make_unique<QtFormView>(dialogs, tool, languageId);
  }

  template <typename T = QWidget>
  T* Get(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }

  RecordingDialogs dialogs;
  ToolSettings tool;
  std::unique_ptr<QtFormView> window;
};

}  // namespace lumora
