#include "shell/shell_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "common/version.h"

namespace lumora {

QString StartFolder(const QString& lastUsed) {
  if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return lastUsed;
  return QDir::homePath();
}

QString QtFileFilter(const QString& barFilter) {
  const QStringList parts = barFilter.split(QLatin1Char('|'));
  QStringList names;
  for (int i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(QStringLiteral(";;"));
}

int QtShellDialogs::ShowMessageBox(const std::string& text, int flags) {
  return ShowCaptionedBox(kApplicationTitle, text, flags);
}

int QtShellDialogs::ShowCaptionedBox(const std::string& caption, const std::string& text,
                                     int flags) {
  return ShowBox(caption, text, "", flags);
}

int QtShellDialogs::ShowDetailedBox(const std::string& text, const std::string& detail, int flags) {
  return ShowBox(kApplicationTitle, text, detail, flags);
}

int QtShellDialogs::ShowBox(const std::string& caption, const std::string& text,
                            const std::string& detail, int flags) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  if (!detail.empty()) box.setInformativeText(QString::fromStdString(detail));
  switch (flags) {
    case MB_ICONERROR_OK:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONWARNING_OK:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONQUESTION_YESNO:
      box.setIcon(QMessageBox::Question);
      break;
    default:
      box.setIcon(QMessageBox::Information);
      break;
  }
  if (flags == MB_ICONQUESTION_YESNO) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? ID_YES : ID_NO;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return ID_OK;
}

std::optional<QString> QtShellDialogs::GetOpenFileName(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, QString(), request.folder, request.filter);
  dialog.setObjectName(request.name);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtShellDialogs::GetSaveFileName(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, QString(), request.folder, request.filter);
  dialog.setObjectName(request.name);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace lumora
