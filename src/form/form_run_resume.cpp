// Font Download after a run on this port was cut off: the question whether
// to go on from there.
#include <optional>
#include <string>

#include "common/message_box.h"
#include "download/run_journal.h"
#include "form/main_form.h"

namespace lumora {

bool MainForm::AgreedToResumeFontRun() {
  if (engine_->RunActive()) return false;  // refused by the command with its message
  const std::optional<RunJournal> journal = engine_->InterruptedRun();
  if (!journal) return false;
  // No starts from the first row, as a Font Download always did.
  return ShowMessageBox("The last Font Download on this port stopped after " +
                            std::to_string(journal->confirmed.size()) + " of " +
                            std::to_string(journal->rows.size()) + " sets. Continue from there?",
                        MB_ICONQUESTION_YESNO) == ID_YES;
}

}  // namespace lumora
