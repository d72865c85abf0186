// The window's offer to run the failed items of a run again: after "Done!"
// with failed items, "N items failed. Try them again?", and on "Yes" a run of
// only those rows (the font sets from the built-in images, a single
// download from the bytes it wrote).
#include <string>

#include "download/run_texts.h"
#include "form/main_form.h"

namespace lumora {

void MainForm::RememberRunForRetry(std::optional<ChosenFile> file) {
  retry_.file = std::move(file);
}

void MainForm::NoteRunForRetry() {
  if (!retry_.retrying) retry_.tries.clear();
  retry_.started.clear();
  retry_.failed.clear();
}

void MainForm::NoteItemStartForRetry(const ItemStart& item) {
  if (retry_.started.insert(item.row).second) ++retry_.tries[item.row];
}

void MainForm::NoteItemEndForRetry(const ItemEnd& item) {
  // A row refused before anything was sent (too long for its room) fails
  // the same way again: it is not offered.
  if (item.result == ItemResult::kFailed && retry_.started.count(item.row) != 0) {
    retry_.failed.push_back(item.row);
  }
}

std::string MainForm::RetryTriesSuffix(int row) const {
  if (retry_.started.count(row) == 0) return "";
  const auto tries = retry_.tries.find(row);
  return tries == retry_.tries.end() ? "" : TriesSuffix(tries->second);
}

void MainForm::OfferRetry() {
  if (engine_->Outcome() != RunOutcome::kDone || retry_.failed.empty()) return;
  // The run's own steps are not over while its observer is told it ended:
  // the question, and the run it may start, wait for the owner's next turn.
  PostToOwner([this] { AskToRetry(); });
}

void MainForm::AskToRetry() {
  const std::vector<int> rows = retry_.failed;
  if (rows.empty() || engine_->RunActive()) return;
  if (ShowMessageBox(std::to_string(rows.size()) + " items failed. Try them again?",
                     MB_ICONQUESTION_YESNO) != ID_YES) {
    return;
  }
  retry_.retrying = true;
  const RunStart started =
      retry_.file ? engine_->DownloadChosen(rows, *retry_.file) : engine_->DownloadFonts(rows);
  retry_.retrying = false;
  LogOpenFailure(started);
}

}  // namespace lumora
