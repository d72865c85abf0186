#include "cli/cli_download_host.h"

#include <algorithm>
#include <ostream>

#include "cli/cli_context.h"
#include "cli/terminal_messages.h"

namespace lumora {

namespace {
constexpr int kBarWidth = 30;
constexpr int kPlainStep = 10;  // percent between plain progress lines
}  // namespace

CliDownloadHost::CliDownloadHost(CliContext& ctx, bool terminal) : ctx_(ctx), terminal_(terminal) {}

int CliDownloadHost::ShowMessageBox(const std::string& text, int flags) {
  FinishItemLine();
  if (flags == MB_ICONERROR_OK) {
    // Adds the system's reason when the port could not be opened.
    ReportFailure(ctx_, text);
    return ID_OK;
  }
  return ctx_.messages->ShowMessageBox(text, flags);
}

void CliDownloadHost::StartProgress(const std::string& text, int max, int /*clearLog*/) {
  item_ = text;
  count_.clear();
  max_ = max;
  pos_ = 0;
  started_ = Clock::now();
  counting_ = true;
  drawnPercent_ = -1;
}

void CliDownloadHost::StopProgress() {
  FinishItemLine();
  counting_ = false;
}

void CliDownloadHost::SetProgressPos(int value) {
  pos_ = value;
  Draw(false);
}

void CliDownloadHost::SetProgressMax(int value) {
  FinishItemLine();
  max_ = value;
}

void CliDownloadHost::ShowStatusTexts(const std::string& text1, const std::string& text2) {
  FinishItemLine();
  item_ = text1;
  count_ = text2;
  pos_ = 0;
  drawnPercent_ = -1;
  Draw(true);
}

void CliDownloadHost::ShowLogOnRichEdit(const std::string& text, bool error) {
  FinishItemLine();
  ctx_.messages->err() << (error ? "FAILED " : "") << text << '\n' << std::flush;
}

void CliDownloadHost::StopSecondsCounter() {
  frozenSeconds_ = Seconds();
  counting_ = false;
}

int CliDownloadHost::Percent() const {
  if (max_ <= 0) return 0;
  return static_cast<int>(std::clamp<long long>(100LL * pos_ / max_, 0, 100));
}

long CliDownloadHost::Seconds() const {
  if (!counting_) return frozenSeconds_;
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count());
}

void CliDownloadHost::Draw(bool force) {
  if (item_.empty()) return;
  const int percent = Percent();
  const long seconds = Seconds();
  // Plain lines (logs, pipes) only at each tenth passed, and the final state.
  const int shown = terminal_ || force ? percent : percent / kPlainStep * kPlainStep;
  if (shown == drawnPercent_ && (!terminal_ || seconds == drawnSeconds_)) return;
  drawnPercent_ = shown;
  drawnSeconds_ = seconds;
  std::ostream& out = ctx_.messages->out();
  if (!terminal_) {
    out << item_ << "  " << count_ << "  " << shown << "%  " << seconds << "s\n" << std::flush;
    return;
  }
  const int filled = percent * kBarWidth / 100;
  out << '\r' << item_ << "  " << count_ << "  [" << std::string(filled, '#')
      << std::string(kBarWidth - filled, '.') << "] " << percent << "%  " << seconds << "s"
      << "\033[K" << std::flush;
  lineShown_ = true;
}

void CliDownloadHost::FinishItemLine() {
  if (item_.empty()) return;
  Draw(true);
  if (lineShown_) ctx_.messages->out() << '\n' << std::flush;
  lineShown_ = false;
  item_.clear();
}

}  // namespace lumora
