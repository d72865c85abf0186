/*
 * Exercises the registry of virtual ports: a folder that holds one file per process, named by the
 * process id, with the port's path and a newline as content. The tests that touch files first
 * point XDG_RUNTIME_DIR at a temporary folder, so that VirtualPortDir leads there and not to the
 * user's real registry. Entries of other processes are faked by writing files under their ids,
 * since registering acts for the calling process.
 */
#include "common/virtual_ports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/file_io.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The id of a process that has ended and been reaped.
pid_t DeadPid() {
  const pid_t pid = ::fork();
  // _exit ends the child at once, without running exit handlers or flushing stdio buffers copied
  // from the test process.
  if (pid == 0) ::_exit(0);
  // Until it is waited for, an ended child stays as a zombie whose id still counts as existing, so
  // the wait must come before the id is used.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(VirtualPorts, FolderFollowsTheRuntimeFolder) {
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(VirtualPortDir(), "/run/user/7/lumora-ports");
  }
  // Without the variable the folder falls back to /tmp, which all users share; the user id in the
  // name keeps their folders apart.
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(VirtualPortDir(), "/tmp/lumora-ports-" + std::to_string(::getuid()));
}

TEST(VirtualPorts, RegisterListUnregister) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  EXPECT_TRUE(ListVirtualPorts().empty());  // no folder yet

  std::string err;
  ASSERT_TRUE(RegisterVirtualPort("/dev/pts/42", err)) << err;
  EXPECT_EQ(ListVirtualPorts(), std::vector<std::string>{"/dev/pts/42"});
  // Registering again replaces this process's entry.
  ASSERT_TRUE(RegisterVirtualPort("/dev/pts/43", err)) << err;
  EXPECT_EQ(ListVirtualPorts(), std::vector<std::string>{"/dev/pts/43"});

  UnregisterVirtualPort();
  EXPECT_TRUE(ListVirtualPorts().empty());
}

TEST(VirtualPorts, EntriesOfEndedProcessesAreDroppedAndRemoved) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  std::string err;
  ASSERT_TRUE(RegisterVirtualPort("/dev/pts/1", err)) << err;
  const std::string folder = VirtualPortDir();
  const std::string stale = folder + "/" + std::to_string(DeadPid());
  ASSERT_TRUE(WriteFileAtomic(stale, "/dev/pts/9\n", err)) << err;
  // A file whose name is no process id is neither listed nor deleted.
  ASSERT_TRUE(WriteFileAtomic(folder + "/notes.txt", "/dev/pts/8\n", err)) << err;
  // The parent of this test is alive: its entry is listed.
  ASSERT_TRUE(WriteFileAtomic(folder + "/" + std::to_string(::getppid()), "/dev/pts/0\n", err));

  // The order is fixed and not that of writing: /dev/pts/0 was written last. This call also
  // deletes the stale file, so the checks on files must follow it.
  EXPECT_EQ(ListVirtualPorts(), (std::vector<std::string>{"/dev/pts/0", "/dev/pts/1"}));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));  // not ours to remove
  UnregisterVirtualPort();
}

// A folder that others can write, or a link put in its place, is not trusted:
// nothing is registered in it and nothing is listed from it.
TEST(VirtualPorts, IgnoresAFolderThatIsNotPrivate) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  const std::string folder = VirtualPortDir();
  const std::string real = dir.File("elsewhere");
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(real + "/" + std::to_string(::getppid()), "/dev/evil\n", err));

  // The link's target is a private folder with a live process's entry, so an empty list can only
  // come from refusing the link itself.
  ASSERT_EQ(::symlink(real.c_str(), folder.c_str()), 0);
  EXPECT_TRUE(ListVirtualPorts().empty());
  EXPECT_FALSE(RegisterVirtualPort("/dev/pts/5", err));
  EXPECT_EQ(err, "cannot use folder " + folder + ": not a folder of this user");

  ASSERT_EQ(::unlink(folder.c_str()), 0);
  // The same folder now stands under the expected name, which leaves its mode as the one reason to
  // refuse it.
  ASSERT_EQ(::rename(real.c_str(), folder.c_str()), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_TRUE(ListVirtualPorts().empty());
  EXPECT_FALSE(RegisterVirtualPort("/dev/pts/5", err));

  // With the mode back at 0700 the same entry is listed, which shows that the entry was usable all
  // along.
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(ListVirtualPorts(), std::vector<std::string>{"/dev/evil"});
}

TEST(VirtualPorts, RejectsPathsThatWouldBreakTheEntry) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  // An entry is one line, so a path with a newline in it would read as more than one.
  for (const char* bad : {"", "/dev/pts/1\n/dev/evil"}) {
    std::string err;
    EXPECT_FALSE(RegisterVirtualPort(bad, err));
    EXPECT_FALSE(err.empty());
  }
  EXPECT_TRUE(ListVirtualPorts().empty());
}

}  // namespace
}  // namespace lumora
