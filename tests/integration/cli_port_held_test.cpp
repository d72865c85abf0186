// The port stays reserved for a run from its device check to its end: the
// check used to close the port and the transfer to open it again about
// 0.3 ms later, and a second program that took it in that moment failed the
// run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cli_fixture.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Another program that wants the port: opens it and takes the lock that
// programs sharing serial ports take (as root here, whom the exclusive flag
// of a terminal does not stop), every millisecond and at once whenever a
// user that wrote to the port closes it (as the device check did). Its own
// opens are for reading, so that its own closes do not wake it. When it gets
// the port it keeps it a while, as a program that wanted it would.
class PortGrabber {
 public:
  explicit PortGrabber(std::string path)
      : path_(std::move(path)), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (watch_ >= 0) ::inotify_add_watch(watch_, path_.c_str(), IN_CLOSE_WRITE);
    thread_ = std::thread([this] { Run(); });
  }
  ~PortGrabber() {
    Stop();
    if (watch_ >= 0) ::close(watch_);
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  long Tries() const { return tries_; }
  long Taken() const { return taken_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{watch_, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0) {
        char events[4096];
        while (::read(watch_, events, sizeof events) > 0) {
        }
      }
      const int fd = ::open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      ++tries_;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ++taken_;
        std::this_thread::sleep_for(20ms);
      }
      ::close(fd);
    }
  }

  const std::string path_;
  const int watch_;
  std::atomic<bool> stop_{false};
  std::atomic<long> tries_{0};
  std::atomic<long> taken_{0};
  std::thread thread_;
};

TEST(CliPortHeld, NoOtherProgramTakesThePortBetweenTheCheckAndTheTransfer) {
  // The check's answer comes a little late, so that the other program is
  // trying well before the check ends.
  CliOnSim display({"--check-delay", "300"});
  const std::string file = display.TempFile("f.bin");
  WriteTestFile(file, std::string(2000, 'x'));
  long tries = 0;
  long taken = 0;
  bool sawCheck = false;
  bool sawQuery = false;
  json state;
  const CliResult result =
      RunCliWhile({"--port", display.sim().PortPath(), "flash", "CP850", file, "--force"},
                  display.sim().TempDir(), [&](pid_t) {
                    sawCheck = display.sim().WaitForState(
                        [](const json& s) { return HasFrame(s, "device_check"); }, 10s, &state);
                    PortGrabber grabber(display.sim().PortPath());
                    // The first model query goes out on the port opened again.
                    sawQuery = display.sim().WaitForState(
                        [](const json& s) { return HasFrame(s, "model_query"); }, 10s, &state);
                    grabber.Stop();
                    tries = grabber.Tries();
                    taken = grabber.Taken();
                  });
  EXPECT_GT(tries, 0);
  EXPECT_EQ(taken, 0) << "another program had the port in the middle of the run";
  EXPECT_EQ(result.exitCode, 0) << Describe(result);
  ASSERT_TRUE(sawCheck && sawQuery) << Describe(result) << state.dump().substr(0, 2000);
  EXPECT_NE(result.err.find("CP850 [Succeed]"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace lumora::clitest
