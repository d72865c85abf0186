#pragma once
// Everything the window asks of a person: message boxes and file dialogs.
// The program shows real Qt boxes and dialogs (QtShellDialogs); tests answer
// them with a recorder, so no handler waits for a person in a test.
#include <QString>
#include <optional>
#include <string>

#include "common/message_box.h"

class QWidget;

namespace lumora {

struct FileDialogRequest {
  QString name;      // the dialog's name: "OpenDialog2", "dlgSave_settings", "dlgOpen_settings"
  QString filter;    // Qt form: "Settings Files(*.ini)"
  QString folder;    // initial folder; empty: the dialog's own choice
  QString fileName;  // offered file name (save dialog)
  QString defaultSuffix;
  // The save dialog asks before replacing the picked file; off when the caller
  // writes another name than the one picked and asks about that itself.
  bool confirmOverwrite = true;
};

class ShellDialogs : public MessageBoxes {
 public:
  // Caption "Lumora" (the application title).
  int ShowMessageBox(const std::string& text, int flags) override = 0;
  // The same with a caption of the caller's (the format question's "Ask").
  virtual int ShowCaptionedBox(const std::string& caption, const std::string& text, int flags) = 0;
  // Caption "Lumora", the system's own text as it stands, and below it a
  // detail of ours (why a file could not be read).
  virtual int ShowDetailedBox(const std::string& text, const std::string& detail, int flags) = 0;
  // The chosen file's full path, or nothing when the person cancels.
  virtual std::optional<QString> GetOpenFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> GetSaveFileName(const FileDialogRequest& request) = 0;
};

// The folder a file dialog starts in: lastUsed while it exists, else the
// user's home folder (never the program's own folder, where a person's files
// do not belong).
QString StartFolder(const QString& lastUsed);

// Turns a filter written as "Name|pattern|Name|pattern" into Qt's
// "Name;;Name" form (each name already carries its pattern in parentheses).
QString QtFileFilter(const QString& barFilter);

// QMessageBox and QFileDialog, owned by parent.
class QtShellDialogs : public ShellDialogs {
 public:
  explicit QtShellDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  int ShowMessageBox(const std::string& text, int flags) override;
  int ShowCaptionedBox(const std::string& caption, const std::string& text, int flags) override;
  int ShowDetailedBox(const std::string& text, const std::string& detail, int flags) override;
  std::optional<QString> GetOpenFileName(const FileDialogRequest& request) override;
  std::optional<QString> GetSaveFileName(const FileDialogRequest& request) override;

 private:
  int ShowBox(const std::string& caption, const std::string& text, const std::string& detail,
              int flags);
  QWidget* parent_;
};

}  // namespace lumora
