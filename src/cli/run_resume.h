#pragma once
// fonts --resume: what the command line says about the journal of a run that
// was cut off, before the run and after it.
#include <optional>

#include "download/run_journal.h"

namespace lumora {

struct CliContext;
class DownloadEngine;

// Before a resumed run: which journal it goes on from, or that there is none
// (every set is written). Returns the journal read.
std::optional<RunJournal> NoteResumeStart(CliContext& ctx, const DownloadEngine& engine);
// After a run: that the journal was of another model (every set was written),
// or that it could not be written.
void NoteJournalAfterRun(CliContext& ctx, const DownloadEngine& engine,
                         const std::optional<RunJournal>& resumedFrom);

}  // namespace lumora
