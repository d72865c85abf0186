#pragma once
// Answers the window's message boxes and file dialogs in place of a person,
// and keeps what the window showed.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "shell/shell_dialogs.h"

namespace lumora {

class RecordingDialogs : public ShellDialogs {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override {
    messages.push_back(request);
    return AsksYesNo(request.flags) ? ID_NO : ID_OK;
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    fileRequests.push_back(request);
    if (fileNames.empty()) return std::nullopt;
    std::string name = fileNames.front();
    fileNames.pop_front();
    return name;
  }

  std::vector<MessageBoxRequest> messages;
  std::vector<FileDialogRequest> fileRequests;
  std::deque<std::string> fileNames;  // the dialogs' answers, in order (default: cancel)
};

}  // namespace lumora
