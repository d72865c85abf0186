#pragma once
// The display's choices: serial speeds, emulated command sets, international
// character sets and code pages. Each row pairs the name shown in the window
// with the numbers that go to the display. The window's lists are filled from
// these tables in row order, so a row index means the same row everywhere.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/bytes.h"

namespace lumora {

struct TBaudRates {
  std::string_view BaudRateName;  // decimal bits per second, as listed
  int32_t BaudRateNo;             // the display's number for the speed
  int32_t BitsPerSecond;          // the speed the serial port is set to
};

struct TCommandModes {
  std::string_view CommandName;
  int32_t CommandNo;  // 255: the display picks the command set itself
};

struct TInterChars {
  std::string_view DisplayNameEn;
  std::string_view DisplayNameZh;  // UTF-8
  int32_t InterCharNo;             // the display's number for the character set
  int32_t SetCodePageNo;           // CodePageNoNew of the set's own code page
  int32_t DownCodePageNo;          // equal to SetCodePageNo in every row; read by nothing
};

struct TCodePages {
  std::u16string_view DisplayName;
  int32_t CodePageName;   // Windows code page used to turn typed text into bytes
  int32_t CodePageNoOld;  // number for firmware below version 30 (1B 74 nn)
  int32_t CodePageNoNew;  // number for firmware 30 and later (02 06 nn)
};

inline constexpr int32_t kCommandModeAuto = 255;

extern const std::array<TBaudRates, 5> BaudRates;
extern const std::array<TCommandModes, 15> CommandModes;
extern const std::array<TInterChars, 20> InterChars;
extern const std::array<TCodePages, 25> CodePages;

// Highest row index of each table, as the lookups are called with.
inline constexpr int32_t kBaudRatesHigh = 4;
inline constexpr int32_t kCommandModesHigh = 14;
inline constexpr int32_t kInterCharsHigh = 19;
inline constexpr int32_t kCodePagesHigh = 24;

// Each lookup scans rows 0..highest (never past the end of the table) and
// returns the index of the first row carrying number, or -1 when none does or
// highest is negative.
int32_t IndexOfBaudRate(std::span<const TBaudRates> table, int32_t highest, int32_t number);
int32_t IndexOfCommandMode(std::span<const TCommandModes> table, int32_t highest, int32_t number);
int32_t IndexOfInterChar(std::span<const TInterChars> table, int32_t highest, int32_t number);
// Compares CodePageNoNew only; the old numbers are never looked up.
int32_t IndexOfCodePage(std::span<const TCodePages> table, int32_t highest, int32_t number);

// The same lookups over the whole built-in tables.
int32_t IndexOfBaudRate(int32_t number);
int32_t IndexOfCommandMode(int32_t number);
int32_t IndexOfInterChar(int32_t number);
int32_t IndexOfCodePage(int32_t number);

// Rows by the name a person types on the command line ("115200", "Russia",
// "CP437"): ASCII letter case is ignored, blanks around the name too; -1
// when no row has that name.
int32_t FindBaudRateByName(std::string_view name);
int32_t FindInterCharByName(std::string_view name);  // English names
int32_t FindCodePageByName(std::string_view name);

// The exact names of a table, joined by ", ", for error messages that tell
// the user what may be chosen.
std::string InterCharNameList();
std::string CodePageNameList();

// A code page row's name as UTF-8.
std::string CodePageDisplayNameUtf8(const TCodePages& row);

}  // namespace lumora
