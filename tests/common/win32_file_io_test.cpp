// The Windows side of the atomic save: a file marked read-only is refused,
// and a valid name near the limit gets a valid temporary name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/file_io.h"
#include "common/win32_api_text.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with what it holds.
class Win32TempDir {
 public:
  Win32TempDir() {
    path_ = fs::temp_directory_path() /
            ("lumora-file-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Win32TempDir() {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(path_, ec)) {
      ::SetFileAttributesW(e.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  int Entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  fs::path path_;
};

// Regression: a file marked read-only was replaced, or refused only as
// "Access is denied". It is refused before anything is written.
TEST(Win32WriteFileAtomic, RegressionReadOnlyFileWasNotNamedAsSuch) {
  Win32TempDir dir;
  const std::string path = dir.File("kept.ini");
  std::ofstream(path, std::ios::binary) << "old";
  ASSERT_TRUE(::SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  std::string err;
  EXPECT_FALSE(WriteFileAtomic(path, "new", err));
  EXPECT_EQ(err, "cannot write file " + path + ": the file is read-only");
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(dir.Entries(), 1) << "a temporary file was left behind";
}

// Regression: the temporary name beside a valid name near the limit of 255
// characters was longer than a folder entry may be, and the save failed.
TEST(Win32WriteFileAtomic, RegressionNameNearTheLimitFailedThroughItsTemporaryName) {
  Win32TempDir dir;
  const std::string path = dir.File(std::string(247, 'n') + ".ini");
  std::string err;
  ASSERT_TRUE(WriteFileAtomic(path, "first", err)) << err;
  ASSERT_TRUE(WriteFileAtomic(path, "second", err)) << err;
  EXPECT_EQ(ReadFileBytes(path), "second");
  EXPECT_EQ(dir.Entries(), 1);
}

}  // namespace
}  // namespace lumora
