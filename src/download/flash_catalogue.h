#pragma once
// The flash catalogue: every item the tool can write into the display's flash,
// rows 1 to 93. Rows 1-76 are font sets (1-26 code pages, 27-50 the same in
// "mini" size, 51-63 international sets, 64-76 those in "mini" size), 77-89
// logos and pictures, 90 the guest picture, 91 the settings file, 92 the
// conversion table and 93 the firmware. An address of "0xFFFFFFFF" marks an
// item the display does not take.
#include <cstdint>
#include <optional>
#include <string>

namespace lumora {

struct TDownFiles {
  const char* DownName;  // shown in lists, status and log; built-in font image name
  const char* DownAddr;  // "0x" + 8 upper-case hex digits
  const char* DownFile;  // the usual file name, shown to the user only
};

inline constexpr int kDownFileCount = 93;
inline constexpr int kFirstFontRow = 1;
inline constexpr int kLastFontRow = 76;
inline constexpr int kFirstPictureRow = 77;
inline constexpr int kLastPictureRow = 89;
inline constexpr int kSettingsFileRow = 91;
inline constexpr int kFirmwareRow = 93;
inline constexpr const char* kUnsupportedAddr = "0xFFFFFFFF";

// Row 1..93; anything else is a programming error (std::out_of_range).
const TDownFiles& DownFiles(int row);
bool IsDownRowSupported(int row);
// Whether a single download of row writes the file a person chose: the font
// and picture rows, the settings file and the firmware.
bool RowTakesChosenFile(int row);
// DownAddr as the number the service setup sends (unsupported rows: FFFFFFFFh).
uint32_t FlashAddress(int row);
// The row whose DownName equals name exactly, or 0.
int FindDownRow(const std::string& name);
// The row of a DownName as a person types it: exactly, else ignoring ASCII
// letter case; 0 if none.
int FindDownRowAnyCase(const std::string& name);

// The room of row's item in the display's flash: the distance from its address
// to the next higher address in the catalogue, so that nothing longer is
// written over the neighbouring item. No limit (nullopt) for the firmware,
// whose address is not used, for an unsupported row and for the item with the
// highest address.
std::optional<uint32_t> FlashRoom(int row);
// "" when length bytes fit the room of row; otherwise why they do not, with
// the length, the room and the address (the caller names the item).
std::string FlashRoomProblem(int row, uint64_t length);

}  // namespace lumora
