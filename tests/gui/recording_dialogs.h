#pragma once
// Answers the window's message boxes and file dialogs in place of a person,
// and keeps what the window showed, so a test sees every text and icon.
#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell_dialogs.h"

namespace lumora {

struct ShownMessage {
  std::string caption;
  std::string text;
  int flags = 0;
  std::string detail;
};

class RecordingDialogs : public ShellDialogs {
 public:
  int ShowMessageBox(const std::string& text, int flags) override {
    return ShowCaptionedBox("Lumora", text, flags);
  }
  int ShowCaptionedBox(const std::string& caption, const std::string& text, int flags) override {
    messages.push_back({caption, text, flags, ""});
    if (flags != MB_ICONQUESTION_YESNO) return ID_OK;
    if (answers.empty()) return ID_NO;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int ShowDetailedBox(const std::string& text, const std::string& detail, int flags) override {
    const int answer = ShowMessageBox(text, flags);
    messages.back().detail = detail;
    return answer;
  }
  std::optional<QString> GetOpenFileName(const FileDialogRequest& request) override {
    return Answer(request);
  }
  std::optional<QString> GetSaveFileName(const FileDialogRequest& request) override {
    return Answer(request);
  }

  // The text of the last message, or "" when none was shown.
  std::string LastText() const { return messages.empty() ? "" : messages.back().text; }
  int LastFlags() const { return messages.empty() ? 0 : messages.back().flags; }

  std::vector<ShownMessage> messages;
  std::deque<int> answers;                       // Yes/No answers, in order (default No)
  std::deque<std::optional<QString>> fileNames;  // file dialog answers (default cancel)
  std::vector<FileDialogRequest> fileRequests;

 private:
  // GCC 12 at -O2 reports the returned std::optional<QString> as
  // maybe-uninitialized (a false positive of its inlining of Qt's shared data).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  std::optional<QString> Answer(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (fileNames.empty()) return std::nullopt;
    std::optional<QString> name = std::move(fileNames.front());
    fileNames.pop_front();
    return name;
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};

}  // namespace lumora
