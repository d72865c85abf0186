#include "cli/run_retries.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <ostream>
#include <string>

#include "cli/cli_context.h"
#include "cli/cli_download_host.h"
#include "cli/display_standing_report.h"
#include "cli/interrupt_watch.h"
#include "cli/terminal_messages.h"
#include "common/string_list.h"
#include "download/flash_catalogue.h"
#include "download/run_texts.h"

namespace lumora {
namespace {

constexpr std::chrono::milliseconds kRunCheckInterval{100};
// Enough for a cable that comes and goes; more only repeats a fault.
constexpr int kMaxRetries = 20;

std::vector<int> ChosenRows(const DownloadRunState& run) {
  std::vector<int> rows;
  for (int row = 1; row < kDownListEnd; ++row) {
    if (run.DownList[row]) rows.push_back(row);
  }
  return rows;
}

// The result each row of the first run came to in the end: a retry's result
// replaces the one before it.
class FinalResults {
 public:
  // The rows of the run that just ended; a row a run that did not finish
  // never reached counts as failed.
  void Take(const DownloadRunState& run, RunOutcome outcome, const CliDownloadHost& host) {
    for (const int row : ChosenRows(run)) {
      const auto ended = host.RowResults().find(row);
      if (ended != host.RowResults().end()) {
        results_[row] = ended->second;
      } else if (outcome != RunOutcome::kDone) {
        results_[row] = ItemResult::kFailed;
      }
    }
  }
  bool AllGood() const {
    for (const auto& [row, result] : results_) {
      if (result == ItemResult::kFailed) return false;
    }
    return true;
  }
  // "total after retries: 2 succeeded, 1 failed; CP850 [Succeed] (2
  // tries), ...": the rows tried more than once by name.
  std::string Line(const CliDownloadHost& host) const {
    int succeeded = 0;
    int failed = 0;
    std::vector<std::string> retried;
    for (const auto& [row, result] : results_) {
      succeeded += result == ItemResult::kSucceeded;
      failed += result == ItemResult::kFailed;
      if (host.Tries(row) < 2) continue;
      retried.push_back(std::string(DownFiles(row).DownName) +
                        (result == ItemResult::kSucceeded ? " [Succeed]" : " [Failed]") +
                        TriesSuffix(host.Tries(row)));
    }
    return "total after retries: " + std::to_string(succeeded) + " succeeded, " +
           std::to_string(failed) + " failed" + (retried.empty() ? "" : "; ") +
           JoinStrings(retried);
  }

 private:
  std::map<int, ItemResult> results_;
};

std::string RowNames(const std::vector<int>& rows) {
  std::vector<std::string> names;
  for (const int row : rows) names.emplace_back(DownFiles(row).DownName);
  return JoinStrings(names);
}

}  // namespace

void AddRetriesOption(CLI::App* command, int& retries) {
  command
      ->add_option("--retries", retries,
                   "Run the items that did not succeed again, up to N times, paced (default 0)")
      ->check(CLI::Range(0, kMaxRetries));
}

void CarryRun(CliDownloadHost& host, DownloadEngine& engine) {
  // The run ends by itself (every wait is guarded by the reply timer), or
  // when a signal asks to stop: the exchanges see it at once, the loop
  // between two short rounds.
  while (!host.RunUntilIdle(kRunCheckInterval)) {
    if (InterruptWatch::Requested() != 0) engine.StopRun();
  }
}

std::vector<int> RowsToTryAgain(const DownloadRunState& run, RunOutcome outcome,
                                const CliDownloadHost& host) {
  std::vector<int> rows;
  if (outcome == RunOutcome::kStopped || outcome == RunOutcome::kNone) return rows;
  for (const int row : ChosenRows(run)) {
    const auto ended = host.RowResults().find(row);
    const bool started = host.RowsStarted().count(row) != 0;
    if (ended == host.RowResults().end()) {
      if (outcome != RunOutcome::kDone) rows.push_back(row);
    } else if (ended->second == ItemResult::kFailed && started) {
      rows.push_back(row);
    }
  }
  return rows;
}

RetriesEnd RunRetries(CliContext& ctx, DownloadEngine& engine, CliDownloadHost& host,
                      ToolSettings& run, const RetryOptions& options) {
  RetriesEnd end;
  FinalResults finals;
  finals.Take(engine.Run(), engine.Outcome(), host);
  for (int retry = 1; retry <= options.retries; ++retry) {
    const RunOutcome last = engine.Outcome();
    const std::vector<int> rows = RowsToTryAgain(engine.Run(), last, host);
    if (rows.empty()) break;
    end.ran = true;
    // The display a run left at the transfer speed is brought back first
    // (a lost port once it is back): the retry starts with the device check
    // at the chosen speed, which it could not pass otherwise.
    if (last == RunOutcome::kTimedOut || last == RunOutcome::kPortLost) {
      if (DisplayStanding standing = StandingAfter(ctx, last); !standing.answered) {
        ctx.messages->Note("not tried again: the display did not come back");
        end.notBack = std::move(standing);
        break;
      }
    }
    ctx.messages->Note("trying again (retry " + std::to_string(retry) + " of " +
                       std::to_string(options.retries) + ", paced): " + RowNames(rows));
    run.watch_pause_ms = ctx.tool.watch_pause_ms;
    if (const RunStart started = options.startRows(engine, rows); !started) {
      end.stoppedBeforeSwitch = started.stopped;
      if (!started.stopped) {
        ExplainOpenFailure(ctx, started.openFailure);
        if (!started.unknownModel.empty()) ExplainUnknownModel(ctx, started.unknownModel);
      }
      break;
    }
    CarryRun(host, engine);
    if (engine.Outcome() == RunOutcome::kStopped) return end;
    finals.Take(engine.Run(), engine.Outcome(), host);
  }
  if (end.ran && !end.stoppedBeforeSwitch) {
    ctx.messages->Info(finals.Line(host));
  }
  end.allGood = finals.AllGood();
  return end;
}

}  // namespace lumora
