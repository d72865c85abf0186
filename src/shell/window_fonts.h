#pragma once

namespace lumora {

// The window is laid out for Arial; where Arial is absent its metric twin
// Liberation Sans (or DejaVu Sans) stands in, and WenQuanYi Micro Hei draws
// the Chinese texts.
void InstallWindowFonts();

}  // namespace lumora
