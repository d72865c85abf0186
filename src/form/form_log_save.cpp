// The log's context menu: "Save Log…" writes the log's lines with their
// times to a file the person picks.
#include <cstdio>
#include <ctime>

#include "common/file_io.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/version.h"
#include "form/log_save.h"
#include "form/main_form.h"
#include "form/window_texts.h"

namespace lumora {

namespace {

constexpr const char* kLogFilter = "Log Files(*.log)|*.log|Text Files(*.txt)|*.txt";

std::tm LocalTimeOf(std::chrono::system_clock::time_point time) {
  return LocalTime(std::chrono::system_clock::to_time_t(time));
}

std::string Formatted(const std::tm& local, const char* format) {
  char text[64];
  const size_t length = std::strftime(text, sizeof(text), format, &local);
  return std::string(text, length);
}

}  // namespace

std::string LogTimeText(std::chrono::system_clock::time_point time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  // The second's millisecond, also before 1970 (a negative count).
  const long long milli = ((ms.count() % 1000) + 1000) % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof(fraction), ".%03lld", milli);
  return Formatted(LocalTimeOf(time), "%Y-%m-%d %H:%M:%S") + fraction;
}

std::string LogFileText(const std::vector<LogLine>& log) {
  std::string file;
  for (const LogLine& line : log) {
    const std::string time = LogTimeText(line.added);
    const std::string indent(time.size() + 2, ' ');
    const std::string text = TextToUtf8(line.text);
    size_t start = 0;
    for (bool first = true; first || start <= text.size(); first = false) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string part = text.substr(start, end - start);
      if (!part.empty() && part.back() == '\r') part.pop_back();
      file += (first ? time + "  " : indent) + part + "\n";
      start = end + 1;
    }
  }
  return file;
}

std::string OfferedLogFileName(std::chrono::system_clock::time_point now) {
  return std::string(kApplicationTitle) + "-log-" + Formatted(LocalTimeOf(now), "%Y%m%d-%H%M%S") +
         ".log";
}

std::vector<LogMenuItem> MainForm::LogMenu() const {
  return {{LogMenuCommand::kSaveLog, Utf8ToText(TextIn(kSaveLogMenuText, serial_.LanguageId)),
           !state_.Log().empty()}};
}

void MainForm::LogMenuChosen(LogMenuCommand command) {
  // As a disabled control takes no event: an empty log has nothing to save,
  // and a log out of reach (its page hidden) takes nothing.
  if (!Usable(ControlId::redt_log) || state_.Log().empty()) return;
  if (command == LogMenuCommand::kSaveLog) RunEvent([this] { mnu_SaveLogClick(); });
}

void MainForm::mnu_SaveLogClick() {
  // The lines as they stand when the person asked, whatever a run adds
  // while the dialog is open.
  const std::string text = LogFileText(state_.Log());
  FileDialogRequest request = OpenFileRequest("dlgSave_log", kLogFilter);
  request.fileName = OfferedLogFileName(std::chrono::system_clock::now());
  request.save = true;
  const std::optional<std::string> chosen = ChooseFileIn(request, logFolder_);
  if (!chosen) return;
  std::string err;
  if (!WriteFileAtomic(*chosen, text, err)) {
    ShowMessageBox(err, MB_ICONERROR_OK);
  }
}

}  // namespace lumora
