#pragma once
// Settings of the tool itself (not of the display): lumora.json in the user's
// configuration folder ($XDG_CONFIG_HOME/lumora or ~/.config/lumora on Linux,
// %APPDATA%\Lumora on Windows). A missing file or member takes the default.
#include <cstdint>
#include <map>
#include <string>

#include "common/bytes.h"

namespace lumora {

// The signs put into code pages' fonts ("glyphs"): code page name ("CP866")
// -> sign (one character, UTF-8) -> the cell (a byte 20h-FFh) that shows it.
using GlyphCells = std::map<std::string, std::map<std::string, uint8_t>>;

// A glyph of the user's own ("glyph_images"): sign (one character, UTF-8) ->
// its dots, large (400 bytes) and mini (144 bytes), as the font sets hold them.
struct GlyphImage {
  Bytes large;
  Bytes mini;
  bool operator==(const GlyphImage&) const = default;
};
using GlyphImages = std::map<std::string, GlyphImage>;

struct ToolSettings {
  std::string service_code;      // "service_code": reveals the Download File page
  std::string challenge_key;     // "challenge_key": 16 printable characters, AES-128 key
  std::string answer_key;        // "answer_key": 16 printable characters, AES-128 key
  Bytes iv;                      // "iv": 32 hex digits in the file, 16 bytes here
  int watch_pause_ms = 50;       // "watch_pause_ms": receive watch pause before each wait
  int reply_timeout_ms = 10000;  // "reply_timeout_ms": the transfer reply timer (tests shorten it)
  GlyphCells glyphs;             // "glyphs": {"CP866": {"₽": "FF"}}
  GlyphImages glyph_images;      // "glyph_images": {"₽": {"large": HEX, "mini": HEX}}
};

ToolSettings DefaultToolSettings();
std::string DefaultToolSettingsPath();
// Reads path into settings (starting from the defaults). Returns false with err
// naming the file and the reason when the file exists but is malformed; the
// defaults (and any valid members) are then in settings. A missing file is not
// an error.
// A tool settings file is a few lines; a larger one is refused unread.
inline constexpr std::uintmax_t kMaxToolSettingsFileSize = 1024 * 1024;
bool LoadToolSettings(const std::string& path, ToolSettings& settings, std::string& err);
// Writes glyphs and images as the "glyphs" and "glyph_images" members of the
// file at path (none: the member is dropped), keeping every other member as
// it is; makes the file and its folder when there is none. A file that is
// not a valid settings text is refused, never replaced.
bool SaveToolSettingsGlyphs(const std::string& path, const GlyphCells& glyphs,
                            const GlyphImages& images, std::string& err);

}  // namespace lumora
