#include "download/flash_catalogue.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace lumora {
namespace {

TEST(FlashCatalogue, RowsAreWhereTheListExpectsThem) {
  EXPECT_STREQ(DownFiles(1).DownName, "CP437");
  EXPECT_STREQ(DownFiles(6).DownAddr, "0x00032000");
  EXPECT_STREQ(DownFiles(kFirmwareRow).DownName, "firmware");
  EXPECT_STREQ(DownFiles(kFirmwareRow).DownFile, "firmware.bin");
  EXPECT_EQ(DownFlashAddr(1), "00000000");
  EXPECT_EQ(DownFlashAddr(3), "001A9000");
  EXPECT_THROW(DownFiles(0), std::out_of_range);
  EXPECT_THROW(DownFiles(94), std::out_of_range);
}

TEST(FlashCatalogue, OnlyTheMarkedRowsAreUnsupported) {
  std::set<int> unsupported;
  for (int row = 1; row <= kDownFileCount; ++row) {
    if (!IsDownRowSupported(row)) unsupported.insert(row);
  }
  EXPECT_EQ(unsupported, (std::set<int>{2, 17, 90, 91, 92}));
}

// The file names tell each range apart, so a row in the wrong place shows.
TEST(FlashCatalogue, EveryRowHasAWellFormedAddressAndTheFileOfItsRange) {
  const std::regex addr("0x[0-9A-F]{8}");
  std::set<std::string> names;
  for (int row = 1; row <= kDownFileCount; ++row) {
    const TDownFiles& r = DownFiles(row);
    EXPECT_TRUE(std::regex_match(r.DownAddr, addr)) << row;
    EXPECT_TRUE(names.insert(r.DownName).second) << "name twice: " << r.DownName;
    EXPECT_EQ(FindDownRow(r.DownName), row);
    const std::string file = r.DownFile;
    if (row <= 26 && row != 2 && row != 17) {
      EXPECT_TRUE(file.ends_with("_80x40.bin")) << row;
    } else if (row >= 27 && row <= 50) {
      EXPECT_TRUE(file.ends_with("_48x24.bin")) << row;
      EXPECT_EQ(std::string(r.DownName).rfind("mini_", 0), 0u) << row;
    } else if (row >= 51 && row <= 63) {
      EXPECT_EQ(file.rfind("40x80_fxChar_", 0), 0u) << row;
    } else if (row >= 64 && row <= 76) {
      EXPECT_EQ(file.rfind("24x48_fxChar_", 0), 0u) << row;
    } else if (row >= 77 && row <= 90) {
      EXPECT_TRUE(file.ends_with(".jpg")) << row;
    }
  }
  EXPECT_EQ(FindDownRow("cp437"), 0) << "names match exactly";
}

}  // namespace
}  // namespace lumora
