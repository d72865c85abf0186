#pragma once
// What a toolkit implements for the form, and nothing more. Every call but
// Wake comes on the window's thread, from the form.
#include <optional>
#include <string>
#include <utility>

#include "form/form_state.h"

namespace lumora {

struct MessageBoxRequest {
  std::string caption;  // UTF-8; "Lumora" unless the form says otherwise
  std::string text;
  std::string detail;  // shown below the text; "" none
  int flags = 0;       // MB_ICONERROR_OK, ... (common/message_box.h)
};

struct FileDialogRequest {
  std::string name;      // "OpenDialog2", "dlgSave_settings", "dlgOpen_settings"
  std::string filter;    // "Name|pattern|Name|pattern"
  std::string folder;    // folder to start in; "" the user's home folder
  std::string fileName;  // offered file name (save)
  bool save = false;
  // The save dialog asks before replacing the picked file; off when the form
  // writes another name than the one picked and asks about that itself.
  bool confirmOverwrite = true;
};

// A request to pick an existing file in the dialog named name.
inline FileDialogRequest OpenFileRequest(std::string name, std::string filter) {
  FileDialogRequest request;
  request.name = std::move(name);
  request.filter = std::move(filter);
  return request;
}

// The form's two timers.
enum class FormTimer { tmr1, timOut };

class FormView {
 public:
  virtual ~FormView() = default;
  // A modal box; returns the button chosen (ID_OK, ID_YES, ID_NO). Timer
  // ticks and posted work may reach the form while it is open.
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The chosen file's full path (UTF-8), or nothing when the person cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  // Each start begins a fresh count of intervalMs; the toolkit then calls
  // MainForm::TimerFired every interval until the timer is stopped.
  virtual void StartTimer(FormTimer timer, int intervalMs) = 0;
  virtual void StopTimer(FormTimer timer) = 0;
  // Callable from any thread: ask the window's thread to call
  // MainForm::RunPosted soon. Never calls it before returning.
  virtual void Wake() = 0;
  // Shows state. Must never call back into the form; changes its widgets
  // make while drawing are not a person's.
  virtual void Draw(const FormState& state) = 0;
  // Paints what Draw showed before returning, although the thread stays busy.
  virtual void PaintNow() = 0;
  // Closes the window, which ends the program.
  virtual void Close() = 0;
};

}  // namespace lumora
