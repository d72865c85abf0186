#pragma once
// An ordered list of font files: each character is drawn from the first font
// that has it, so a later font only fills what the earlier ones lack.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace lumora {

class FontChain {
 public:
  FontChain() = default;
  ~FontChain();
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  // Opens every file (face 0 of a collection). On failure err names the file
  // and FreeType's reason, and nothing stays open.
  bool Open(const std::vector<std::string>& paths, std::string& err);

  // The first face that maps c to a glyph, or nullptr.
  FT_Face FaceFor(char32_t c) const;
  // The first font of the chain: its metrics set the size of every set.
  FT_Face Primary() const { return faces_.empty() ? nullptr : faces_.front(); }
  bool IsOpen() const { return !faces_.empty(); }

 private:
  void Close();

  FT_Library library_ = nullptr;
  std::vector<FT_Face> faces_;
};

}  // namespace lumora
