// flash ITEM FILE, fonts, format, catalogue --flash: flash writes and the
// storage format over the download engine, with the terminal as its host.
#include "cli/transfer_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_download_host.h"
#include "cli/command_steps.h"
#include "cli/display_standing_report.h"
#include "cli/interrupt_watch.h"
#include "cli/json_events.h"
#include "cli/run_resume.h"
#include "cli/run_retries.h"
#include "cli/terminal_messages.h"
#include "common/display_text.h"
#include "common/string_list.h"
#include "download/chosen_file.h"
#include "download/download_engine.h"
#include "download/flash_catalogue.h"
#include "download/font_store.h"
#include "serial/latency_timer.h"

namespace lumora {
namespace {

// A row number 1..93 or a DownName; 0 if none.
int ParseItem(const std::string& item) {
  if (!item.empty() &&
      std::all_of(item.begin(), item.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    const long row = item.size() > 3 ? 0 : std::stol(item);
    return row >= 1 && row <= kDownFileCount ? static_cast<int>(row) : 0;
  }
  return FindDownRowAnyCase(item);
}

// Lets every wait of the transfer exchanges see a signal for as long as it
// lives, so that a stop is not left until the exchange under way fails on its
// own.
class StopOnSignal {
 public:
  explicit StopOnSignal(SerialContext& serial) : serial_(serial) {
    serial_.StopRequested = [] { return InterruptWatch::Requested() != 0; };
  }
  ~StopOnSignal() { serial_.StopRequested = nullptr; }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  SerialContext& serial_;
};

// What a run that reached its end came to, as the step's one line.
std::string RunEndError(const DownloadEngine& engine, bool oneItem) {
  const DownloadRunState& run = engine.Run();
  switch (engine.Outcome()) {
    case RunOutcome::kAborted:
      return "an item could not be started";
    case RunOutcome::kTimedOut:
      return "Time Out!";
    case RunOutcome::kPortLost:
      return "the port was lost in the middle of an item";
    case RunOutcome::kDone:
      break;
    default:
      return "the run did not end";
  }
  if (run.Statistics_F > 0) {
    return std::to_string(run.Statistics_F) + " of " +
           std::to_string(run.Statistics_S + run.Statistics_F) + " items failed";
  }
  if (oneItem && run.Statistics_S != 1) return "the item was not written";
  return {};
}

// Why a run did not start, as the step's one line (the engine showed its
// message already).
std::string NotStartedError(const RunStart& started) {
  if (!started.openFailure.reason.empty()) return started.openFailure.reason;
  if (!started.unknownModel.empty()) {
    return "Unknown model ! (the display named itself \"" + SafeDisplayText(started.unknownModel) +
           "\")";
  }
  return "the run did not start";
}

// Runs start(engine) and then the run it began; the exit code follows the
// outcome: 0 only when the run finished and no item failed; 128 + the
// signal's number when a signal stopped it, at whatever stage. fast: the
// receive watch waits again at once after each notification, whatever the
// settings file says; the display still asks for every block, so only the
// tool's reaction time changes. afterRun, when given, follows a run that was
// not stopped by a signal.
StepEnd RunFlashRun(CliContext& ctx, bool fast,
                    const std::function<RunStart(DownloadEngine&)>& start, bool oneItem,
                    const RetryOptions& retry,
                    const std::function<void(const DownloadEngine&)>& afterRun = {}) {
  ToolSettings tool = ctx.tool;
  if (fast) tool.watch_pause_ms = 0;
  CliDownloadHost host(ctx, ctx.progressInPlace);
  DownloadEngine engine(ctx.serial, tool, host, host, host);
  host.Attach(engine);
  const InterruptWatch interrupts;
  const StopOnSignal stopOnSignal(ctx.serial);
  std::string stopText;
  const auto stoppedBy = [&ctx, &stopText](const std::string& what) {
    const int signal = InterruptWatch::Requested();
    stopText = std::string("stopped by ") + InterruptSignalName(signal) + what;
    ctx.messages->Note(stopText);
    return kExitStoppedBase + signal;
  };
  const auto stoppedBeforeSwitch = [&] {
    return stoppedBy(" before the display's speed was changed: " + ctx.serial.SelectedPort +
                     " was closed");
  };
  const auto stoppedInRun = [&] {
    return stoppedBy(": the display was told to go back to " +
                     std::to_string(ctx.serial.SelectedBaud) + " baud and " +
                     ctx.serial.SelectedPort + " was closed");
  };
  // Every way out of a run that reached the display ends with where it stands.
  const auto ended = [&ctx, &stopText](int exitCode, RunOutcome outcome, std::string error) {
    StepEnd end{exitCode, exitCode == kExitOk ? std::string() : std::move(error),
                StandingAfter(ctx, outcome)};
    if (!stopText.empty()) end.error = stopText;
    ctx.messages->Note(StandingLine(*end.standing));
    return end;
  };
  // Once before the run: an adapter that holds each block request (Windows;
  // on Linux the open lowers its timer).
  if (const auto timer = ctx.serial.AdapterLatencyTimer(ctx.serial.SelectedPort)) {
    ctx.messages->Note(LatencyTimerNote(*timer));
  }
  if (const RunStart started = start(engine); !started) {
    if (started.stopped) return ended(stoppedBeforeSwitch(), RunOutcome::kAborted, {});
    ExplainOpenFailure(ctx, started.openFailure);
    if (!started.unknownModel.empty()) ExplainUnknownModel(ctx, started.unknownModel);
    return ended(kExitFailure, RunOutcome::kAborted, NotStartedError(started));
  }
  CarryRun(host, engine);
  if (engine.Outcome() == RunOutcome::kStopped) {
    return ended(stoppedInRun(), RunOutcome::kStopped, {});
  }
  if (afterRun) afterRun(engine);
  if (const RetriesEnd retried = RunRetries(ctx, engine, host, tool, retry); retried.ran) {
    if (retried.stoppedBeforeSwitch) {
      return ended(stoppedBeforeSwitch(), RunOutcome::kAborted, {});
    }
    if (engine.Outcome() == RunOutcome::kStopped) {
      return ended(stoppedInRun(), RunOutcome::kStopped, {});
    }
    if (retried.notBack) {  // asked already: not brought back a second time
      ctx.messages->Note(StandingLine(*retried.notBack));
      return StepEnd{kExitFailure, "the display was not brought back after a retry",
                     retried.notBack};
    }
    return ended(retried.allGood ? kExitOk : kExitFailure, engine.Outcome(),
                 RunEndError(engine, oneItem));
  }
  std::string error = RunEndError(engine, oneItem);
  const bool allGood = engine.Outcome() == RunOutcome::kDone && error.empty();
  return ended(allGood ? kExitOk : kExitFailure, engine.Outcome(), std::move(error));
}

struct FlashArgs {
  std::string item;
  std::string file;
  bool force = false;  // write a font file of another size than its set's
  bool fast = false;
  int retries = 0;
};

int RunFlash(CliContext& ctx, const FlashArgs& args) {
  const int row = ParseItem(args.item);
  if (row == 0) {
    return ReportUsageError(ctx, "unknown item \"" + args.item +
                                     "\": give a row from 1 to 93 or a name from "
                                     "'lumora-cli catalogue --flash'");
  }
  const TDownFiles& item = DownFiles(row);
  if (!IsDownRowSupported(row)) {
    return ReportFailure(ctx, std::string(item.DownName) + " (row " + std::to_string(row) +
                                  ") cannot be written: the display does not take it");
  }
  // Read once, before the display is touched and before any question: the
  // bytes asked about are the bytes written.
  ChosenFile chosen;
  if (const std::string refused = ReadChosenFile({row}, args.file, chosen); !refused.empty()) {
    return ReportFailure(ctx, refused);
  }
  const uint64_t length = chosen.data.size();
  if (length == 0) {  // a run would skip it without a word
    return ReportFailure(ctx, "Cannot use " + args.file + ": the file is empty");
  }
  if (const std::string wrongSize = FontSizeProblem(row, length);
      !wrongSize.empty() && !args.force) {
    return ReportFailure(ctx, wrongSize + " (--force writes it anyway)");
  }
  if (row == kFirmwareRow &&
      ctx.messages->ShowMessageBox(FirmwareQuestion(args.file, length, ctx.serial.SelectedPort),
                                   MB_ICONQUESTION_YESNO) != ID_YES) {
    ctx.messages->Note("Nothing was sent.");
    return kExitFailure;
  }
  const std::optional<int> firmwareBefore =
      row == kFirmwareRow ? FirmwareVersionBefore(ctx) : std::nullopt;
  return WriteFlashItem(ctx, row, chosen, {args.fast, args.retries}, firmwareBefore).code;
}

struct FontsArgs {
  std::vector<std::string> only;  // names of the sets to write; empty: all
  bool fast = false;
  int retries = 0;
  bool resume = false;  // pass over the sets the journal of the port confirms
};

// After a run of every font row: the rows the display model does not take
// (the run logged each as it passed them), on a line of their own, and what
// the run wrote of the rest.
void SummarizeAllFonts(CliContext& ctx, const DownloadEngine& engine) {
  std::vector<std::string> skipped;
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (!IsDownRowSupported(row)) {
      skipped.push_back(std::string(DownFiles(row).DownName) + " (row " + std::to_string(row) +
                        ")");
    }
  }
  if (!skipped.empty()) {
    ctx.messages->Note("skipped, as this display model does not support them: " +
                       JoinStrings(skipped));
  }
  const DownloadRunState& run = engine.Run();
  ctx.messages->Note(std::to_string(run.Statistics_S) + " font sets written, " +
                     std::to_string(run.Statistics_F) + " failed; " +
                     std::to_string(skipped.size()) + " of the " +
                     std::to_string(kLastFontRow - kFirstFontRow + 1) +
                     " rows are not supported by this display model");
}

int RunFonts(CliContext& ctx, const FontsArgs& args) {
  std::vector<int> rows;
  for (const std::string& name : args.only) {
    const int row = FindDownRowAnyCase(name);
    if (!IsBuiltInFontSet(row)) {
      return ReportUsageError(ctx, "unknown font set \"" + name + "\": the built-in sets are " +
                                       JoinStrings(BuiltInFontSetNames()));
    }
    rows.push_back(row);
  }
  return WriteFontSets(ctx, rows, {args.fast, args.retries}, args.resume).code;
}

int RunFormat(CliContext& ctx) {
  if (ctx.messages->ShowMessageBox("Are you sure you want to format the storage?",
                                   MB_ICONQUESTION_YESNO) != ID_YES) {
    ctx.messages->Note("Nothing was sent.");
    return kExitFailure;
  }
  CliDownloadHost host(ctx, false);
  DownloadEngine engine(ctx.serial, ctx.tool, host, host, host);
  if (const OpResult sent = engine.FormatStorage(); !sent) return ReportFailure(ctx, sent);
  ctx.messages->ShowMessageBox("Format command sent.", MB_ICONINFORMATION_OK);
  return kExitOk;
}

int RunFlashCatalogue(CliContext& ctx) {
  std::ostringstream out;
  EventMembers items = EventMembers::array();
  out << "Flash items (row, name, address, usual file):\n";
  for (int row = 1; row <= kDownFileCount; ++row) {
    const TDownFiles& item = DownFiles(row);
    out << "  " << std::right << std::setw(2) << row << "  " << std::left << std::setw(16)
        << item.DownName << std::setw(12) << item.DownAddr << item.DownFile
        << (IsDownRowSupported(row) ? "" : "  (not supported)") << '\n';
    items.push_back({{"row", row},
                     {"name", item.DownName},
                     {"address", item.DownAddr},
                     {"file", item.DownFile},
                     {"supported", IsDownRowSupported(row)}});
  }
  ShowResult(ctx, "flash_items", {{"items", items}}, out.str());
  return kExitOk;
}

constexpr const char* kFastHelp =
    "Answer each block request at once (receive watch pause 0 for this run)";

}  // namespace

StepEnd WriteFlashItem(CliContext& ctx, int row, const ChosenFile& chosen,
                       const FlashRunOptions& options, std::optional<int> firmwareBefore) {
  // A retry writes the same bytes again.
  const RetryOptions retry{options.retries,
                           [&chosen](DownloadEngine& engine, const std::vector<int>& rows) {
                             return engine.DownloadChosen(rows, chosen);
                           }};
  return RunFlashRun(
      ctx, options.fast,
      [&](DownloadEngine& engine) { return engine.DownloadChosen({row}, chosen); }, true, retry,
      [&](const DownloadEngine& engine) {
        if (row == kFirmwareRow) ReportFirmwareVersions(ctx, firmwareBefore, engine);
      });
}

StepEnd WriteFontSets(CliContext& ctx, const std::vector<int>& rows, const FlashRunOptions& options,
                      bool resume) {
  // A retry goes on with the journal of the run before it, so that a retry
  // cut off can still be resumed from every set confirmed so far.
  const RetryOptions retry{options.retries,
                           [](DownloadEngine& engine, const std::vector<int>& retryRows) {
                             return engine.DownloadFonts(retryRows, true);
                           }};
  std::optional<RunJournal> resumedFrom;
  const auto start = [&](DownloadEngine& engine) {
    if (resume) resumedFrom = NoteResumeStart(ctx, engine);
    return rows.empty() ? engine.DownloadAllFonts(resume) : engine.DownloadFonts(rows, resume);
  };
  const auto after = [&](const DownloadEngine& engine) {
    if (rows.empty()) SummarizeAllFonts(ctx, engine);
    NoteJournalAfterRun(ctx, engine, resumedFrom);
  };
  return RunFlashRun(ctx, options.fast, start, false, retry, after);
}

void RegisterTransferCommands(CLI::App& app, CliContext& ctx) {
  auto flashArgs = std::make_shared<FlashArgs>();
  CLI::App* flash = app.add_subcommand("flash",
                                       "Write one flash item from a file (row 93, \"firmware\", "
                                       "updates the firmware: asks first; --yes)");
  flash->add_option("ITEM", flashArgs->item, "Row 1-93 or item name (see 'catalogue --flash')")
      ->required();
  flash->add_option("FILE", flashArgs->file, "The file to write")->required();
  flash->add_flag("--force", flashArgs->force,
                  "Write a font file whose size is not that of its set");
  flash->add_flag("--fast", flashArgs->fast, kFastHelp);
  AddRetriesOption(flash, flashArgs->retries);
  SetPortCommand(flash, ctx, [flashArgs](CliContext& c) { return RunFlash(c, *flashArgs); });

  auto fontsArgs = std::make_shared<FontsArgs>();
  CLI::App* fonts =
      app.add_subcommand("fonts", "Write every font set from the built-in font images");
  fonts
      ->add_option("--only", fontsArgs->only,
                   "Write only these sets (names as in 'catalogue --flash')")
      ->type_name("NAME...");
  fonts->add_flag("--fast", fontsArgs->fast, kFastHelp);
  AddRetriesOption(fonts, fontsArgs->retries);
  fonts->add_flag("--resume", fontsArgs->resume,
                  "Go on from the first set that a run cut off on this port did not write");
  SetPortCommand(fonts, ctx, [fontsArgs](CliContext& c) { return RunFonts(c, *fontsArgs); });
  SetPortCommand(app.add_subcommand("format", "Format the display's storage (asks first; --yes)"),
                 ctx, RunFormat);

  // 'catalogue --flash' lists the flash items instead of the display's tables.
  const std::vector<CLI::App*> found =
      app.get_subcommands([](CLI::App* sub) { return sub->get_name() == "catalogue"; });
  if (!found.empty()) {
    CLI::App* catalogue = found.front();
    auto listFlash = std::make_shared<bool>(false);
    catalogue->add_flag("--flash", *listFlash, "List the flash items (rows for 'flash')");
    // The main app's callback runs after the subcommand's, which chose the
    // usual catalogue.
    app.final_callback([&ctx, listFlash] {
      if (*listFlash) ctx.command = RunFlashCatalogue;
    });
  }
}

}  // namespace lumora
