// The journal of a run of several rows: where its file lies, and when a
// journal is not used.
#include "download/run_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "case_names.h"
#include "temp_dir.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

struct PathCase {
  std::string name;
  std::string port;
};

class JournalFile : public ::testing::TestWithParam<PathCase> {};

// A port's name never leads the file out of the folder nor into another.
TEST_P(JournalFile, LiesRightInsideTheFolder) {
  const testing::TempDir dir;
  const fs::path path = JournalPath(dir.path(), GetParam().port);
  EXPECT_EQ(path.parent_path(), fs::path(dir.path()));
  const std::string file = path.filename().string();
  EXPECT_EQ(file.find_first_of("/\\:"), std::string::npos) << file;
  // A file name of two dots would pass both checks above, having no separator and the folder as
  // its parent_path, yet it would mean the folder above.
  EXPECT_NE(file, "..");
  std::string err;
  ASSERT_TRUE(WriteRunJournal(dir.path(), {GetParam().port, "HV520-MK", {1}, {1, 3}, 100}, err))
      << err;
  EXPECT_TRUE(fs::exists(path));
  // One entry in all: the write leaves neither a temporary file nor a second folder beside the
  // journal.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Ports, JournalFile,
                         ::testing::ValuesIn(std::vector<PathCase>{
                             {"device path", "/dev/ttyUSB0"},
                             {"climbing path", "../../../tmp/x"},
                             {"windows port", "\\\\.\\COM10"},
                             {"drive and dots", "C:..\\.."},
                             {"dots only", ".."},
                             {"empty", ""},
                         }),
                         CaseName());

TEST(JournalFile, PortsThatDifferInPunctuationOnlyGetFilesOfTheirOwn) {
  // Turning each punctuation mark into an underscore would give both ports the name _dev_tty_USB0,
  // and one would overwrite the other's journal.
  EXPECT_NE(JournalPath("/s", "/dev/tty_USB0"), JournalPath("/s", "/dev/tty/USB0"));
  EXPECT_NE(JournalPath("/s", "COM1"), JournalPath("/s", "COM1:"));
}

// Passed in as the time of writing and as the base of now, so the results do not depend on the
// clock.
constexpr int64_t kJournalWrittenAt = 1'800'000'000;
constexpr const char* kJournalPort = "/dev/ttyUSB0";

// What ReadRunJournal makes of a journal, each case changing one thing.
struct UseCase {
  std::string name;
  std::string readPort;
  int64_t now;
  bool used;
};

class JournalUse : public ::testing::TestWithParam<UseCase> {};

TEST_P(JournalUse, OnlyOfThisPortAndAtMostADayOld) {
  const testing::TempDir dir;
  const RunJournal written{kJournalPort, "HV520-MK", {1, 3}, {1, 3, 4}, kJournalWrittenAt};
  std::string err;
  // The folder is nested and the test does not create it itself, yet the write has to succeed.
  ASSERT_TRUE(WriteRunJournal(dir.File("state/lumora"), written, err)) << err;
  const std::optional<RunJournal> read =
      ReadRunJournal(dir.File("state/lumora"), GetParam().readPort, GetParam().now);
  ASSERT_EQ(read.has_value(), GetParam().used);
  if (read) {
    EXPECT_EQ(*read, written);
  }
}

// The age is now minus the time of writing, and both ends of the range count: 0 and
// kJournalLifetimeSeconds are used, -1 and kJournalLifetimeSeconds + 1 are not.
INSTANTIATE_TEST_SUITE_P(Cases, JournalUse,
                         ::testing::ValuesIn(std::vector<UseCase>{
                             {"same port at once", kJournalPort, kJournalWrittenAt, true},
                             {"same port a day later", kJournalPort,
                              kJournalWrittenAt + kJournalLifetimeSeconds, true},
                             {"more than a day old", kJournalPort,
                              kJournalWrittenAt + kJournalLifetimeSeconds + 1, false},
                             {"from the future", kJournalPort, kJournalWrittenAt - 1, false},
                             {"another port", "/dev/ttyUSB1", kJournalWrittenAt, false},
                         }),
                         CaseName());

// A file of one port's name copied under another's is not that port's.
TEST(JournalUse, AJournalNamingAnotherPortIsNotUsed) {
  const testing::TempDir dir;
  std::string err;
  ASSERT_TRUE(
      WriteRunJournal(dir.path(), {"/dev/ttyA", "HV520-MK", {1}, {1, 3}, kJournalWrittenAt}, err));
  // Only the file moves; the port stored in it is still /dev/ttyA, so a lookup for /dev/ttyB finds
  // the file and has to compare the stored port.
  fs::rename(JournalPath(dir.path(), "/dev/ttyA"), JournalPath(dir.path(), "/dev/ttyB"));
  EXPECT_FALSE(ReadRunJournal(dir.path(), "/dev/ttyB", kJournalWrittenAt));
}

TEST(JournalUse, DamagedOrDroppedJournalIsNotUsed) {
  const testing::TempDir dir;
  // The last text names this port and a time that is still valid; what spoils it is the confirmed
  // row given as a string instead of a number.
  for (const std::string text : {"", "{", "[]", R"({"port": "/dev/ttyUSB0"})",
                                 R"({"port": "/dev/ttyUSB0", "model": "M", "confirmed": ["1"],
                                     "rows": [1], "written_at": 1800000000})"}) {
    // The stream is a temporary, so it is closed at the end of the statement and the text is on
    // file before the read.
    std::ofstream(JournalPath(dir.path(), kJournalPort)) << text;
    EXPECT_FALSE(ReadRunJournal(dir.path(), kJournalPort, kJournalWrittenAt)) << text;
  }
  std::string err;
  ASSERT_TRUE(
      WriteRunJournal(dir.path(), {kJournalPort, "M", {1}, {1, 3}, kJournalWrittenAt}, err));
  // Shows that the journal is usable first, so that the refusal after DropRunJournal comes from
  // the drop.
  ASSERT_TRUE(ReadRunJournal(dir.path(), kJournalPort, kJournalWrittenAt));
  DropRunJournal(dir.path(), kJournalPort);
  EXPECT_FALSE(ReadRunJournal(dir.path(), kJournalPort, kJournalWrittenAt));
}

}  // namespace
}  // namespace lumora
