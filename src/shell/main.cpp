// The program `lumora`: the desktop window.
#include <QApplication>
#include <QFont>

#include "common/language.h"
#include "common/message_box.h"
#include "common/tool_settings.h"
#include "common/version.h"
#include "shell/qt_form_view.h"
#include "shell/shell_dialogs.h"
#include "shell/window_fonts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(lumora::kApplicationTitle));
  lumora::InstallWindowFonts();

  lumora::QtShellDialogs dialogs;
  lumora::ToolSettings tool;
  std::string err;
  const bool toolSettingsRead =
      lumora::LoadToolSettings(lumora::DefaultToolSettingsPath(), tool, err);

  lumora::QtFormView window(dialogs, tool, lumora::SystemLanguageId());
  dialogs.SetParent(&window);
  window.FitToScreen();
  window.show();
  if (!toolSettingsRead) {
    dialogs.ShowMessageBox({lumora::kApplicationTitle, err, "", lumora::MB_ICONWARNING_OK});
  }
  return QApplication::exec();
}
