#include "shell/shell_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "common/message_box.h"

namespace lumora {

QString QtFileFilter(const QString& barFilter) {
  const QStringList parts = barFilter.split(QLatin1Char('|'));
  QStringList names;
  // Names stand at the even positions, patterns at the odd ones: "A (*.a)|*.a|B (*.b)|*.b" becomes
  // "A (*.a);;B (*.b)".
  for (int i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(QStringLiteral(";;"));
}

int QtShellDialogs::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setText(QString::fromStdString(request.text));
  if (!request.detail.empty()) box.setInformativeText(QString::fromStdString(request.detail));
  if (AsksYesNo(request.flags)) {
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(DefaultsToNo(request.flags) ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? ID_YES : ID_NO;
  }
  switch (request.flags) {
    case MB_ICONERROR_OK:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONWARNING_OK:
      box.setIcon(QMessageBox::Warning);
      break;
    default:
      box.setIcon(QMessageBox::Information);
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return ID_OK;
}

std::optional<std::string> QtShellDialogs::ChooseFile(const FileDialogRequest& request) {
  const QString folder =
      request.folder.empty() ? QDir::homePath() : QString::fromStdString(request.folder);
  QFileDialog dialog(parent_, QString(), folder,
                     QtFileFilter(QString::fromStdString(request.filter)));
  dialog.setObjectName(QString::fromStdString(request.name));
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before replacing a file unless told not to, so the request's flag is negated; with
    // confirmOverwrite false the question is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
  }
  // Cancel and an empty selection both give nothing, so first() below has an element to return.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace lumora
