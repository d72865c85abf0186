#pragma once
// Every message reaches the user through this interface: the command line,
// the window and the tests each supply their own.
#include <string>

namespace lumora {

enum MessageFlags : int {
  MB_ICONERROR_OK = 16,
  MB_ICONINFORMATION_OK = 64,
  MB_ICONWARNING_OK = 48,
  MB_ICONQUESTION_YESNO = 36,
};
enum MessageResult : int { ID_OK = 1, ID_YES = 6, ID_NO = 7 };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows text (UTF-8) with the caption "Lumora" and the icon and buttons of
  // flags; returns the button chosen.
  virtual int ShowMessageBox(const std::string& text, int flags) = 0;
};

}  // namespace lumora
