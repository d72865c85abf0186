/*
 * Checks the catalogue of flash rows and the room each row leaves for its data. The catalogue
 * tests look rows up by their 1-based number and by name, and pin down addresses, names and file
 * patterns. The room tests build on those addresses: FlashRoom gives an optional byte count, and
 * FlashRoomProblem compares a length with it and returns a message, or an empty string when the
 * length is accepted. The last test puts the built-in font images through the same check.
 */
#include "download/flash_catalogue.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>

#include "download/font_store.h"

namespace lumora {
namespace {

TEST(FlashCatalogue, RowsAreWhereTheListExpectsThem) {
  EXPECT_STREQ(DownFiles(1).DownName, "CP437");
  EXPECT_STREQ(DownFiles(6).DownAddr, "0x00032000");
  EXPECT_STREQ(DownFiles(kFirmwareRow).DownName, "firmware");
  EXPECT_STREQ(DownFiles(kFirmwareRow).DownFile, "firmware.bin");
  EXPECT_EQ(FlashAddress(1), 0x00000000u);
  // Row order is not address order: row 3 lies at 0x001A9000, above row 6 at 0x00032000.
  EXPECT_EQ(FlashAddress(3), 0x001A9000u);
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
  // regex_match must match the whole text, so lower-case digits or a dropped leading zero fail.
  const std::regex addr("0x[0-9A-F]{8}");
  std::set<std::string> names;
  for (int row = 1; row <= kDownFileCount; ++row) {
    const TDownFiles& r = DownFiles(row);
    EXPECT_TRUE(std::regex_match(r.DownAddr, addr)) << row;
    EXPECT_TRUE(names.insert(r.DownName).second) << "name twice: " << r.DownName;
    // The lookup must lead back to the same row, which needs unique names; it returns 0, no valid
    // row, when nothing matches.
    EXPECT_EQ(FindDownRow(r.DownName), row);
    const std::string file = r.DownFile;
    // Rows 2 and 17, and rows above 90, match no branch, so only their address and name are
    // checked.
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

// The room of a row ends where the next higher address in the catalogue begins.
TEST(FlashRoom, IsTheDistanceToTheNextHigherAddress) {
  const struct {
    const char* name;
    int row;
    std::optional<uint32_t> room;
  } cases[] = {
      {"CP437 at 0, Katakana next", 1, 0x19000},
      {"CP850, CP860 next", 6, 0x19000},
      {"mini_CP437, mini_Katakana next", 27, 0xA000},
      {"USA, FRANCE next", 51, 0x2000},
      {"mini_RUSSIA, WCP1256 next", 76, 0x47E000 - 0x3F1000},
      {"RUSSIA, Logo_Start next", 63, 0x4FB000 - 0x4E1000},
      {"Picture_10, logo_Head next", 89, 0xF43000 - 0xC53000},
      {"Pic_Head has the highest address", 79, std::nullopt},
      {"firmware: its address is not used", kFirmwareRow, std::nullopt},
      {"unsupported CP437_40x40", 2, std::nullopt},
      {"unsupported system", kSettingsFileRow, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FlashRoom(c.row), c.room);
  }
}

TEST(FlashRoom, ProblemNamesLengthRoomAndAddress) {
  // A length equal to the room is accepted: 0x19000 is 102400 bytes, and one byte more is refused.
  EXPECT_EQ(FlashRoomProblem(6, 0x19000), "");
  EXPECT_EQ(FlashRoomProblem(6, 0x19001),
            "102401 bytes, more than the 102400 bytes of room at 0x00032000 before the next item");
  // FlashRoom is nullopt for this row, so even a length beyond 32 bits is accepted.
  EXPECT_EQ(FlashRoomProblem(kFirmwareRow, uint64_t{1} << 32), "");
  EXPECT_EQ(FlashRoomProblem(79, 0x7FFFFFFF), "");
}

// A built-in font image that did not fit would be refused by every
// all-fonts run.
TEST(FlashRoom, EveryBuiltInFontImageFits) {
  for (int row = kFirstFontRow; row <= kLastFontRow; ++row) {
    if (!IsDownRowSupported(row)) continue;
    const Bytes image = BuiltInFontImage(DownFiles(row).DownName);
    EXPECT_EQ(FlashRoomProblem(row, image.size()), "") << DownFiles(row).DownName;
  }
}

}  // namespace
}  // namespace lumora
