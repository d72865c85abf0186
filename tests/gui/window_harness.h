#pragma once
// One main window for a test, answered by RecordingDialogs.
#include <QString>
#include <QTest>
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

  // Shows the window on the Download File page, revealed by the service code
  // as a technician reveals it; false when the window is not exposed.
  bool ShowDownloadPage() {
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return false;
    window->Form().TextEdited(ControlId::edt_Text, Utf8ToText(tool.service_code));
    window->Form().ItemChosen(ControlId::PageControl1, 3);
    return true;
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
