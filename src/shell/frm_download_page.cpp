// Handlers of the Download File page: the item list, the file choice and the
// commands that start a download run.
#include <QFileInfo>
#include <QSignalBlocker>

#include "download/chosen_file.h"
#include "download/flash_catalogue.h"
#include "shell/frm_lumora_main.h"
#include "ui_frm_lumora_main.h"

namespace lumora {
namespace {

// Pairs of description and mask separated by bars, converted by QtFileFilter into the form Qt's
// dialog takes.
const QString kDownloadFilter =
    QtFileFilter(QStringLiteral("Bin Files(*.bin)|*.bin|JPEG Image File (*.jpg)|*.jpg"));

}  // namespace

// Signals are held because clearing and filling the list moves its current index, which would
// otherwise run the change handler halfway through. Catalogue rows count from 1, while list
// entries count from 0.
void TfrmLumoraMain::FillDownloadList() {
  const QSignalBlocker hold(ui->cbbCharset);
  ui->cbbCharset->clear();
  for (int row = 1; row <= kDownFileCount; ++row) {
    ui->cbbCharset->addItem(QString::fromUtf8(DownFiles(row).DownName).trimmed());
  }
  // Qt selects the first entry added to an empty list, so the selection is taken away again at the
  // end.
  ui->cbbCharset->setCurrentIndex(-1);
}

// Turns a list entry into a catalogue row: entry 0 is row 1, and no selection (-1) gives 0, which
// callers treat as "no item".
int TfrmLumoraMain::SelectedDownRow() const {
  const int entry = ui->cbbCharset->currentIndex();
  return entry >= 0 ? entry + 1 : 0;
}

void TfrmLumoraMain::cbbCharsetChange() {
  const int row = SelectedDownRow();
  if (row == 0) {
    ui->btn_CharacterSetSelectFile->setEnabled(false);
    ui->btn_CharacterSetDownSingle->setEnabled(false);
    ui->edt_addr->clear();
    ui->edt_filename->clear();
    return;
  }
  ui->btn_CharacterSetSelectFile->setEnabled(true);
  // A download needs an item and a file. The file may have been chosen for an earlier item, and it
  // is kept when the item changes.
  ui->btn_CharacterSetDownSingle->setEnabled(!ui->pnlCharsetFilename->text().isEmpty());
  ui->edt_addr->setText(QString::fromLatin1(DownFiles(row).DownAddr));
  ui->edt_filename->setText(QString::fromUtf8(DownFiles(row).DownFile));
}

// Cancelling the dialog also drops the earlier choice: the path becomes empty, the panel is
// cleared and the download button goes off. The remembered folder changes only when a file was
// chosen.
void TfrmLumoraMain::btn_CharacterSetSelectFileClick() {
  FileDialogRequest request;
  request.name = QStringLiteral("OpenDialog2");
  request.filter = kDownloadFilter;
  request.folder = StartFolder(downloadFolder_);
  const std::optional<QString> chosen = dialogs_.GetOpenFileName(request);
  chosenFile_ = chosen ? QFileInfo(*chosen).absoluteFilePath() : QString();
  if (chosen) downloadFolder_ = QFileInfo(chosenFile_).absolutePath();
  ui->pnlCharsetFilename->setText(chosenFile_);
  ui->btn_CharacterSetDownSingle->setEnabled(!chosenFile_.isEmpty());
}

void TfrmLumoraMain::btn_CharacterSetDownSingleClick() {
  const int row = SelectedDownRow();
  const std::string file = chosenFile_.toStdString();
  // A font file of another size than its set's is written only on "Yes"; a
  // file the engine refuses anyway is not asked about.
  if (row > 0 && ChosenFileProblem({row}, file).empty()) {
    // An empty text means there is nothing to ask, so the question box is skipped.
    const std::string wrongSize =
        FontSizeProblem(row, static_cast<uint64_t>(QFileInfo(chosenFile_).size()));
    if (!wrongSize.empty() && dialogs_.ShowMessageBox(wrongSize + ".\nWrite it anyway?",
                                                      MB_ICONQUESTION_YESNO) != ID_YES) {
      return;
    }
  }
  // Also reached with row 0 or a file that has a problem, which leaves the refusal to the engine.
  engine_->DownloadSingle(row, file);
}

// Uses neither the selected item nor the chosen file, and asks no size question.
void TfrmLumoraMain::btn_CharacterSetDownAllClick() { engine_->DownloadAllFonts(); }

// Any answer but "Yes" leaves the storage untouched.
void TfrmLumoraMain::btn_FormatClick() {
  if (dialogs_.ShowCaptionedBox("Ask", "Are you sure you want to format the storage?",
                                MB_ICONQUESTION_YESNO) != ID_YES) {
    return;
  }
  // Nothing is reported afterwards, whatever happened.
  std::string err;
  engine_->FormatStorage(err);
}

}  // namespace lumora
