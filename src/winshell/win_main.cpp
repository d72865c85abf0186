// The program `lumora.exe`: the desktop window on Windows.
#include "common/language.h"
#include "common/message_box.h"
#include "common/tool_settings.h"
#include "common/version.h"
#include "common/win32_api_text.h"
#include "winshell/win_dialogs.h"
#include "winshell/win_form_view.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  lumora::ToolSettings tool;
  std::string err;
  const bool toolSettingsRead =
      lumora::LoadToolSettings(lumora::DefaultToolSettingsPath(), tool, err);

  lumora::winshell::WinFormView window(instance, tool, lumora::SystemLanguageId());
  window.QuitWhenClosed();
  window.Show(showCommand);
  if (!toolSettingsRead) {
    lumora::winshell::ShowOwnedMessageBox(
        window.Window(), {lumora::kApplicationTitle, err, "", lumora::MB_ICONWARNING_OK});
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
