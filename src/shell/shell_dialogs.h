#pragma once
// Everything the window asks of a person: message boxes and file dialogs.
// The program shows real Qt boxes and dialogs (QtShellDialogs); tests answer
// them with a recorder, so no handler waits for a person in a test.
#include <QString>
#include <optional>
#include <string>

#include "form/form_view.h"

class QWidget;

namespace lumora {

class ShellDialogs {
 public:
  virtual ~ShellDialogs() = default;
  // A modal box with the request's caption, text, detail, icon and buttons;
  // the button chosen (ID_OK, ID_YES, ID_NO).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The chosen file's full path (UTF-8), or nothing when the person cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

// Turns a filter written as "Name|pattern|Name|pattern" into Qt's
// "Name;;Name" form (each name already carries its pattern in parentheses).
QString QtFileFilter(const QString& barFilter);

// QMessageBox and QFileDialog, owned by parent.
class QtShellDialogs : public ShellDialogs {
 public:
  explicit QtShellDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  int ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace lumora
