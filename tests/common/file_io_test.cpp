#include "common/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace lumora {
namespace {

using testing::TempDir;

void WritePlain(const std::string& path, const Bytes& data) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read back at once.
  std::ofstream(path, std::ios::binary) << data;
}

Bytes AllByteValues() {
  Bytes data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<char>(i));
  return data;
}

TEST(ReadFileBytes, ReadsWholeFilesIncludingZeroBytes) {
  TempDir dir;
  // 200000 zero bytes followed by 256 distinct ones: a reader that stops at a zero byte or after
  // one partial read would lose the tail.
  const Bytes big = Bytes(200000, '\0') + AllByteValues();
  for (const Bytes& content : {Bytes(), AllByteValues(), big}) {
    WritePlain(dir.File("f.bin"), content);
    EXPECT_EQ(ReadFileBytes(dir.File("f.bin")), content) << content.size();
  }
}

TEST(ReadFileBytes, ReadOnlyFileReadsNormally) {
  TempDir dir;
  const std::string path = dir.File("ro.bin");
  WritePlain(path, "font\0data");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ReadFileBytes(path), "font\0data");
}

TEST(ReadFileBytes, MissingFileFolderOrDeviceIsEmptyWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so a reader
  // that did not check the file type first would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {dir.File("missing.bin"), dir.path(), fifo, std::string("/dev/zero")}) {
    EXPECT_EQ(ReadFileBytes(path), Bytes()) << path;
  }
}

// The reason as seen by the user "nobody" when this test runs as root (root
// reads every file whatever its mode): asked in a child process that has
// given up root, and handed back through a pipe.
std::string ProblemSeenByNobody(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // Sent back unchanged if giving up root fails, so the caller's comparison fails with a telling
    // text.
    std::string reason = "could not become nobody";
    // The group goes first: once the user id is no longer root, the process may not change its
    // group.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) reason = FileReadProblem(path);
    const ssize_t written = ::write(fds[1], reason.data(), reason.size());
    ::_exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  // The parent has closed its own write end by now; otherwise the loop below would not see the end
  // of the pipe after the child exits.
  std::string reason;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) reason.append(buffer, size_t(n));
  ::close(fds[0]);
  // Reaps the child so that it does not stay behind as a zombie. Its exit status is not examined.
  int status = 0;
  ::waitpid(child, &status, 0);
  return reason;
}

TEST(ReadUserFile, NamesTheReason) {
  TempDir dir;
  const std::string good = dir.File("font.bin");
  WritePlain(good, "0123456789");
  const std::string locked = dir.File("locked.bin");
  WritePlain(locked, "secret");
  ASSERT_EQ(::chmod(locked.c_str(), 0000), 0);
  // mkdtemp creates the folder with mode 0700, which would stop that user at the folder instead of
  // at the locked file.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // nobody may look inside
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    const char* name;
    std::string path;
    // The limit is inclusive: the 10-byte file passes with 10 and is refused with 9.
    std::uintmax_t maxBytes;
    std::string reason;
  } cases[] = {
      {"readable", good, 10, ""},
      {"not found", dir.File("missing.bin"), kNoFileSizeLimit, "no such file"},
      {"under a file", good + "/x", kNoFileSizeLimit, "no such file"},
      {"folder", dir.path(), kNoFileSizeLimit, "is a folder"},
      {"no permission", locked, kNoFileSizeLimit, "permission denied"},
      {"too large", good, 9, "too large: 10 bytes, at most 9"},
      {"pipe", fifo, kNoFileSizeLimit, "not a regular file"},
      {"device", "/dev/zero", kNoFileSizeLimit, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Under root the locked file would be readable, so this row asks through the child and skips
    // the ReadUserFile checks.
    if (std::string(c.name) == "no permission" && ::geteuid() == 0) {
      EXPECT_EQ(ProblemSeenByNobody(c.path), c.reason);
      continue;
    }
    EXPECT_EQ(FileReadProblem(c.path, c.maxBytes), c.reason);
    // Both outputs start out filled, which shows that success clears the reason and failure clears
    // the data.
    Bytes data = "left over";
    std::string reason = "left over";
    EXPECT_EQ(ReadUserFile(c.path, c.maxBytes, data, reason), c.reason.empty());
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(data, c.reason.empty() ? Bytes("0123456789") : Bytes());
  }
}

TEST(WriteFileAtomic, WritesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(path, "first", err)) << err;
  ASSERT_TRUE(WriteFileAtomic(path, AllByteValues(), err)) << err;
  EXPECT_EQ(ReadFileBytes(path), AllByteValues());
  // Empty content is a valid write and must leave an existing file of length 0. An empty read
  // alone could also mean a missing file; the entry count below rules that out.
  ASSERT_TRUE(WriteFileAtomic(path, Bytes(), err)) << err;
  EXPECT_EQ(ReadFileBytes(path), Bytes());
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomic, KeepsTheModeOfTheFileItReplaces) {
  TempDir dir;
  const std::string path = dir.File("shared.ini");
  WritePlain(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(path, "new", err)) << err;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask strips the file type bits from st_mode and leaves the permissions. A replacement file
  // with default permissions would not come out as 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomic, FailureNamesTheFileAndLeavesOldContent) {
  TempDir dir;
  const std::string folderTarget = dir.File("is-a-folder");
  ASSERT_TRUE(std::filesystem::create_directory(folderTarget));
  // Content in the folder shows that a failed write neither removes nor empties the target.
  WritePlain(folderTarget + "/keep.txt", "old");

  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"missing folder", dir.File("no-such-folder/settings.ini"), "No such file or directory"},
      {"target is a folder", folderTarget, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(c.path, "new", err));
    EXPECT_EQ(err, "cannot write file " + c.path + ": " + c.reason);
  }
  EXPECT_EQ(ReadFileBytes(folderTarget + "/keep.txt"), "old");
  // The iterator does not descend, so only the target folder itself counts here, not keep.txt.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

int EntriesIn(const std::string& folder) {
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++entries;
  return entries;
}

// Regression: saving through a symbolic link replaced the link with a file
// and left its target as it was (a dangling link became a file). Editors
// write through the link; so does the save now.
TEST(WriteFileAtomic, RegressionSaveThroughALinkReplacedTheLink) {
  const struct {
    const char* name;
    const char* link;    // what the link named "settings.ini" points at
    bool targetExists;   // the target holds "old" before the save
    const char* target;  // the file that must get the new content
  } cases[] = {
      {"relative link", "real.ini", true, "real.ini"},
      {"link into a folder", "sub/real.ini", true, "sub/real.ini"},
      {"link to a link", "hop.ini", true, "sub/real.ini"},
      {"dangling link", "sub/new.ini", false, "sub/new.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("sub")));
    ASSERT_EQ(::symlink("sub/real.ini", dir.File("hop.ini").c_str()), 0);
    if (c.targetExists) WritePlain(dir.File(c.target), "old");
    const std::string link = dir.File("settings.ini");
    ASSERT_EQ(::symlink(c.link, link.c_str()), 0);
    std::string err;
    ASSERT_TRUE(WriteFileAtomic(link, "new", err)) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(dir.File(c.target)), "new");
    EXPECT_EQ(ReadFileBytes(link), "new");
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      EXPECT_NE(e.path().extension(), ".tmp") << "a temporary file was left behind";
    }
  }
  TempDir dir;
  const std::string loop = dir.File("loop.ini");
  ASSERT_EQ(::symlink("loop.ini", loop.c_str()), 0);
  std::string err;
  EXPECT_FALSE(WriteFileAtomic(loop, "new", err));
  EXPECT_EQ(err, "cannot write file " + loop + ": Too many levels of symbolic links");
}

// Regression: a file made read-only (mode 0444) was replaced without a word,
// as the folder may be written. It is refused, also for root.
TEST(WriteFileAtomic, RegressionReadOnlyFileWasReplaced) {
  TempDir dir;
  const std::string path = dir.File("kept.ini");
  WritePlain(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string link = dir.File("link.ini");
  ASSERT_EQ(::symlink("kept.ini", link.c_str()), 0);
  for (const std::string& named : {path, link}) {
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(named, "new", err));
    EXPECT_EQ(err, "cannot write file " + named + ": the file is read-only");
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 2) << "a temporary file was left behind";
}

// Regression: a valid name of 244 characters failed with "File name too
// long": the temporary name beside it was longer than the folder allows.
TEST(WriteFileAtomic, RegressionNameNearTheLimitFailedThroughItsTemporaryName) {
  TempDir dir;
  for (const size_t length : {size_t(244), size_t(255)}) {
    const std::string path = dir.File(std::string(length - 4, 'n') + ".ini");
    std::string err;
    ASSERT_TRUE(WriteFileAtomic(path, "first", err)) << length << ": " << err;
    ASSERT_TRUE(WriteFileAtomic(path, "second", err)) << length << ": " << err;
    EXPECT_EQ(ReadFileBytes(path), "second");
  }
  EXPECT_EQ(EntriesIn(dir.path()), 2);
}

// A write that fails half-way (here: the file-size limit, which stops root too)
// must leave the previous file whole and no temporary file behind.
TEST(WriteFileAtomic, FailedWriteKeepsTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.File("font.bin");
  WritePlain(path, "old content");

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Must come before the limit is lowered: the default action of SIGXFSZ ends the process, whereas
  // with the signal ignored the write fails with an error.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, so it can be raised again afterwards without root.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string err;
  // 4096 bytes against a limit of 64, so the data cannot be written in full. The result is kept in
  // a variable and checked once limit and handler are restored, so that the test's own output is
  // not limited.
  const bool ok = WriteFileAtomic(path, Bytes(4096, 'x'), err);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "cannot write file " + path + ": File too large");
  EXPECT_EQ(ReadFileBytes(path), "old content");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

}  // namespace
}  // namespace lumora
