#pragma once
// A quiet host for the benchmark: the loop of a program without a window, no
// output; messages and log lines are kept, and the progress bar's last state.
#include <string>
#include <vector>

#include "download/loop_download_host.h"
#include "download/run_texts.h"

namespace lumora::bench {

class BenchHost : public LoopDownloadHost {
 public:
  const std::vector<std::string>& Messages() const { return messages_; }
  // The last position and maximum of the progress bar, and how often it moved.
  int ProgressPos() const { return progressPos_; }
  int ProgressMax() const { return progressMax_; }
  long ProgressSteps() const { return progressSteps_; }

  int ShowMessageBox(const std::string& text, int flags) override;
  void ItemEnded(const ItemEnd& item) override;
  void ProgressChanged(const BlockProgress& progress) override {
    progressPos_ = ProgressPosition(progress);
    ++progressSteps_;
  }
  void ItemStarted(const ItemStart& item) override {
    progressMax_ = ProgressMaximum(item.itemBytes);
  }

 private:
  std::vector<std::string> messages_;
  int progressPos_ = 0;
  int progressMax_ = 0;
  long progressSteps_ = 0;
};

}  // namespace lumora::bench
