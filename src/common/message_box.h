#pragma once
// Every message reaches the user through this interface: the command line,
// the window and the tests each supply their own.
#include <string>

namespace lumora {

// The system's MB_DEFBUTTON2 (a macro of the Windows headers, so named
// otherwise here): the second button (No) is the default one.
inline constexpr int kSecondButtonDefault = 0x100;

// The flags are the system's own MB_ values (a Windows box takes them as they are).
enum MessageFlags : int {
  MB_ICONERROR_OK = 16,
  MB_ICONINFORMATION_OK = 64,
  MB_ICONWARNING_OK = 48,
  MB_ICONQUESTION_YESNO = 36,
  // A question whose Yes destroys or overwrites what the display holds
  // (format, firmware, a font of the wrong size): Enter answers No.
  MB_ICONQUESTION_YESNO_DEFAULT_NO = MB_ICONQUESTION_YESNO | kSecondButtonDefault,
};
enum MessageResult : int { ID_OK = 1, ID_YES = 6, ID_NO = 7 };

// The box asks Yes or No, whichever button is its default.
constexpr bool AsksYesNo(int flags) {
  return (flags & ~kSecondButtonDefault) == MB_ICONQUESTION_YESNO;
}
// No is the box's default button.
constexpr bool DefaultsToNo(int flags) {
  return AsksYesNo(flags) && (flags & kSecondButtonDefault) != 0;
}

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows text (UTF-8) with the caption "Lumora" and the icon and buttons of
  // flags; returns the button chosen.
  virtual int ShowMessageBox(const std::string& text, int flags) = 0;
};

}  // namespace lumora
