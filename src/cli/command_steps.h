#pragma once
// The exchanges of the display, settings and transfer commands once their
// arguments are read, for the commands themselves and for "apply", which
// runs several of them on one display. Each reports as its command does
// (messages, the standing line after a transfer run) and says what it came
// to.
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "download/chosen_file.h"
#include "download/display_recovery.h"
#include "settings/display_info.h"

namespace lumora {

// What one step came to: the command's exit code and, when it failed, one
// line that says why (the message it showed, or what the run came to).
struct StepEnd {
  int code = kExitOk;
  std::string error;
  // Where a transfer run left the display (its standing line was said).
  std::optional<DisplayStanding> standing;
  bool Ok() const { return code == kExitOk; }
};

// The failure as ReportFailure shows it, kept as the step's end.
StepEnd FailedStep(CliContext& ctx, const OpResult& failure,
                   FailureKind kind = FailureKind::kOther);

struct FlashRunOptions {
  bool fast = false;  // the receive watch waits again at once after each notification
  int retries = 0;    // --retries
};

// flash ITEM FILE once the file is read and checked (and, for the firmware,
// the question answered): writes chosen to row. firmwareBefore: the version
// the display had before a firmware write, for the versions said after it.
StepEnd WriteFlashItem(CliContext& ctx, int row, const ChosenFile& chosen,
                       const FlashRunOptions& options, std::optional<int> firmwareBefore);

// fonts: writes the built-in font images of rows (empty: every font row)
// with the run's summary at its end. resume: the sets the journal of the
// port confirms are passed over.
StepEnd WriteFontSets(CliContext& ctx, const std::vector<int>& rows, const FlashRunOptions& options,
                      bool resume);

// charset once the names are found: the character set of row interRow and
// the code page of row codePageRow, numbered by the display's firmware
// version (firmwareChoice when it cannot be read), then "Setting Success!".
StepEnd SendCharsetRows(CliContext& ctx, int interRow, int codePageRow, int firmwareChoice);

// settings download once the record holds what is to be sent (file: the
// settings file it came from, for the messages; force: welcome lines that
// look like UTF-8 text are sent all the same).
StepEnd DownloadSettingsRecord(CliContext& ctx, const TDisplayInfo& info, const std::string& file,
                               bool force);

// brightness: item is a row of the brightness list.
StepEnd SetBrightnessItem(CliContext& ctx, int item);

}  // namespace lumora
