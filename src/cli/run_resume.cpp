/*
 * Tells the user how a run relates to the journal of an interrupted one. NoteResumeStart reads
 * that journal and returns it, and NoteJournalAfterRun takes it as resumedFrom to compare its
 * model with the display's.
 */
#include "cli/run_resume.h"

#include <string>

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"
#include "download/download_engine.h"

namespace lumora {

std::optional<RunJournal> NoteResumeStart(CliContext& ctx, const DownloadEngine& engine) {
  std::optional<RunJournal> journal = engine.InterruptedRun();
  if (!journal) {
    ctx.messages->Note("no interrupted run to resume on " + ctx.serial.SelectedPort +
                       " (none in the last day): every set is written");
  } else {
    ctx.messages->Note("resuming: " + std::to_string(journal->confirmed.size()) + " of " +
                       std::to_string(journal->rows.size()) +
                       " sets were confirmed by the run that stopped; they are passed over");
  }
  return journal;
}

void NoteJournalAfterRun(CliContext& ctx, const DownloadEngine& engine,
                         const std::optional<RunJournal>& resumedFrom) {
  const std::string& model = engine.DisplayModel();
  // Without a journal, or with the display's model still empty, there is nothing to compare and
  // the note is left out.
  if (resumedFrom && !model.empty() && model != resumedFrom->model) {
    ctx.messages->Note("the interrupted run wrote to a " + resumedFrom->model +
                       ", this display is a " + model + ": every set was written");
  }
  // This does not depend on resumedFrom: a run that resumed nothing reports a journal error too.
  if (!engine.JournalError().empty()) {
    ctx.messages->Note("the run's journal could not be kept, so it cannot be resumed: " +
                       engine.JournalError());
  }
}

}  // namespace lumora
