// Handlers of the Download File page: the item list, the file choice and the
// commands that start a download run.
#include "common/message_box.h"
#include "download/chosen_file.h"
#include "download/flash_catalogue.h"
#include "form/chosen_paths.h"
#include "form/main_form.h"

namespace lumora {
namespace {

constexpr const char* kDownloadFilter = "Bin Files(*.bin)|*.bin|JPEG Image File (*.jpg)|*.jpg";

}  // namespace

int MainForm::SelectedDownRow() const {
  const int entry = state_[ControlId::cbbCharset].itemIndex;
  return entry >= 0 ? entry + 1 : 0;
}

void MainForm::cbbCharsetChange() {
  const int row = SelectedDownRow();
  if (row == 0) {
    state_.SetEnabled(ControlId::btn_CharacterSetSelectFile, false);
    state_.SetEnabled(ControlId::btn_CharacterSetDownSingle, false);
    state_.SetText(ControlId::edt_addr, Text());
    state_.SetText(ControlId::edt_filename, Text());
    return;
  }
  state_.SetEnabled(ControlId::btn_CharacterSetSelectFile, true);
  state_.SetEnabled(ControlId::btn_CharacterSetDownSingle,
                    !state_[ControlId::pnlCharsetFilename].text.empty());
  state_.SetText(ControlId::edt_addr, Utf8ToText(DownFiles(row).DownAddr));
  state_.SetText(ControlId::edt_filename, Utf8ToText(DownFiles(row).DownFile));
}

void MainForm::btn_CharacterSetSelectFileClick() {
  const std::optional<std::string> chosen =
      ChooseFileIn(OpenFileRequest("OpenDialog2", kDownloadFilter), downloadFolder_);
  chosenFile_ = chosen ? FullPath(*chosen) : std::string();
  state_.SetText(ControlId::pnlCharsetFilename, Utf8ToText(chosenFile_));
  state_.SetEnabled(ControlId::btn_CharacterSetDownSingle, !chosenFile_.empty());
}

bool MainForm::AgreedToWriteChosenFile(int row, const ChosenFile& chosen) {
  const uint64_t length = chosen.data.size();
  // The firmware replaces what the display runs, and the file chosen for a
  // font stays chosen when the row changes: it is written only on "Yes".
  if (row == kFirmwareRow) {
    return ShowMessageBox(FirmwareQuestion(chosenFile_, length, serial_.SelectedPort),
                          MB_ICONQUESTION_YESNO_DEFAULT_NO) == ID_YES;
  }
  // A font file of another size than its set's is most likely the wrong set.
  const std::string wrongSize = FontSizeProblem(row, length);
  return wrongSize.empty() || ShowMessageBox(wrongSize + ".\nWrite it anyway?",
                                             MB_ICONQUESTION_YESNO_DEFAULT_NO) == ID_YES;
}

void MainForm::btn_CharacterSetDownSingleClick() {
  const int row = SelectedDownRow();
  if (row <= 0) {
    LogOpenFailure(engine_->DownloadSingle(row, chosenFile_));  // refused with its message
    return;
  }
  // Read once, before the question: the bytes asked about are the bytes written.
  ChosenFile chosen;
  if (const std::string refused = ReadChosenFile({row}, chosenFile_, chosen); !refused.empty()) {
    ShowMessageBox(refused, MB_ICONERROR_OK);
    return;
  }
  if (!AgreedToWriteChosenFile(row, chosen)) return;
  RememberRunForRetry(chosen);
  ReadFirmwareBefore(row);
  LogOpenFailure(engine_->DownloadChosen({row}, std::move(chosen)));
}

void MainForm::btn_CharacterSetDownAllClick() {
  RememberRunForRetry(std::nullopt);
  LogOpenFailure(engine_->DownloadAllFonts(AgreedToResumeFontRun()));
}

void MainForm::btn_FormatClick() {
  if (Box("Ask", "Are you sure you want to format the storage?", "",
          MB_ICONQUESTION_YESNO_DEFAULT_NO) != ID_YES) {
    return;
  }
  // Nothing is reported afterwards, whatever happened.
  engine_->FormatStorage();
}

}  // namespace lumora
