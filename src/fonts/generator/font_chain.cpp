/*
 * Owns one FreeType library and the faces opened from it in path order; a failed Open leaves
 * neither behind, and FaceFor searches front to back.
 */
#include "fonts/generator/font_chain.h"

namespace lumora {

FontChain::~FontChain() { Close(); }

void FontChain::Close() {
  // Faces go first, because FT_Done_FreeType also destroys those still open.
  for (FT_Face face : faces_) FT_Done_Face(face);
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
  library_ = nullptr;
}

bool FontChain::Open(const std::vector<std::string>& paths, std::string& err) {
  Close();
  if (paths.empty()) {
    err = "no font given";
    return false;
  }
  FT_Error rc = FT_Init_FreeType(&library_);
  if (rc != 0) {
    err = "cannot start FreeType: error " + std::to_string(rc);
    library_ = nullptr;
    return false;
  }
  for (const std::string& path : paths) {
    FT_Face face = nullptr;
    rc = FT_New_Face(library_, path.c_str(), 0, &face);
    if (rc == 0 && !FT_IS_SCALABLE(face)) {
      // This face is not in faces_ yet, so Close would not pass it to FT_Done_Face.
      FT_Done_Face(face);
      err = "cannot use font " + path + ": it has no outlines";
      Close();
      return false;
    }
    if (rc != 0) {
      err = "cannot open font " + path + ": FreeType error " + std::to_string(rc);
      Close();
      return false;
    }
    faces_.push_back(face);
  }
  return true;
}

FT_Face FontChain::FaceFor(char32_t c) const {
  for (FT_Face face : faces_) {
    // Index 0 means the face has no glyph for c.
    if (FT_Get_Char_Index(face, c) != 0) return face;
  }
  return nullptr;
}

}  // namespace lumora
