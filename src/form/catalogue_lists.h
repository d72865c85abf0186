#pragma once
// The entries of the window's lists, from the catalogue tables, trimmed, in
// table order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace lumora {

std::vector<Text> BaudRateNames();
std::vector<Text> CommandModeNames();
std::vector<Text> CodePageNames();
// In the window's language (Chinese for 2052).
std::vector<Text> InterCharNames(uint32_t languageId);
// The 93 flash catalogue items; entry i is row i + 1.
std::vector<Text> DownloadItemNames();

// Whether a list's selection names a row of its table of rows entries: -1
// (nothing chosen) does not, nor does a number loaded from a settings file
// that no row carries.
constexpr bool IsRow(int row, size_t rows) { return row >= 0 && static_cast<size_t>(row) < rows; }

// Said where a code page is needed and none is chosen: in a handler's box
// (English, as the handlers' other boxes) and beside the glass preview.
inline constexpr const char* kChooseCodePage = "Choose a code page first.";
inline constexpr const char* kChooseCodePageZh = "请先选择代码页。";

}  // namespace lumora
