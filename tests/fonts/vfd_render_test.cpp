// The picture of the display's screen, read back from its PNG file with
// libpng and compared dot by dot with the glyphs of the font images.
#include "fonts/vfd_render.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>

#include "common/codepage.h"
#include "fonts/font_images.h"
#include "fonts/font_sets.h"

namespace lumora {
namespace {

using Layout = VfdScreenLayout;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  int Green(int x, int y) const {
    // Pixels run row by row with three bytes each, and the added 1 picks the middle byte, green.
    // In a picture 100 wide, x = 2 and y = 1 give (100 + 2) * 3 + 1 = 307. There is no range
    // check, so x and y must lie inside the picture.
    return rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
               1];
  }
};

bool ReadPng(const std::string& path, Picture& picture) {
  png_image png{};
  // libpng's simplified reader refuses a png_image whose version field is not set before the first
  // call.
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // The format must be set after the header is read, which fills in the file's own format, and
  // before PNG_IMAGE_SIZE, which computes the buffer size from it. Whatever the file stores is
  // then converted to three bytes per pixel.
  png.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(png.width);
  picture.height = static_cast<int>(png.height);
  picture.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  return png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// A lit dot's centre is far brighter than an unlit one at every brightness.
constexpr int kLitGreen = 60;

class VfdRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique, so tests running side by side do
    // not overwrite or remove each other's pictures.
    dir_ = std::filesystem::temp_directory_path() /
           ("lumora-fonts-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    cp437_ = FontImage("CP437");
    // 102400 bytes are 256 glyphs of 400 bytes each. Later code relies on this when it takes glyph
    // c from offset c * 400.
    ASSERT_EQ(cp437_.size(), 102400u);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const char* name) const { return (dir_ / name).string(); }

  // Checks every dot of every character against the glyph it must show.
  void ExpectScreen(const Picture& picture, const std::array<Bytes, 2>& lines, const Bytes& inter) {
    // Works through the full two lines of kColumns characters, whatever the length of the texts,
    // so the blanks after a short line are checked too.
    for (int line = 0; line < 2; ++line) {
      for (int col = 0; col < Layout::kColumns; ++col) {
        const Bytes& text = lines[static_cast<size_t>(line)];
        // Positions past the end of the text must show a blank. The cast to an unsigned byte keeps
        // codes from 0x80 up usable as glyph numbers where char is signed.
        const auto code = static_cast<uint8_t>(
            static_cast<size_t>(col) < text.size() ? text[static_cast<size_t>(col)] : ' ');
        // A slot of 0 or more takes the glyph from the international image. Without such an image,
        // or for a byte that has no slot in it, the slot is negative and the code-page glyph is
        // expected.
        const int slot = inter.empty() ? -1 : InternationalSlot(code);
        // Wrong dots are counted and reported once per character, since an expectation for each
        // dot would bury the message under thousands of lines.
        int wrong = 0;
        for (int y = 0; y < kLargeCell.height; ++y) {
          for (int x = 0; x < kLargeCell.width; ++x) {
            const bool want = slot >= 0 ? GlyphDot(inter, kLargeCell, slot, x, y)
                                        : GlyphDot(cp437_, kLargeCell, code, x, y);
            // Only the centre of each dot is sampled, so the shading of its edge and the gaps
            // between dots do not matter.
            const bool lit =
                picture.Green(Layout::DotCentreX(col, x), Layout::DotCentreY(line, y)) > kLitGreen;
            wrong += want != lit ? 1 : 0;
          }
        }
        EXPECT_EQ(wrong, 0) << "line " << line << " column " << col << " byte " << int(code);
      }
    }
  }

  std::filesystem::path dir_;
  Bytes cp437_;
  std::string err_;
};

TEST_F(VfdRenderTest, EveryDotOfThePngMatchesItsGlyph) {
  const std::array<Bytes, 2> lines = {
      TextToCodePage(u"Total:  \u00C4\u00DF 12,50 \u2588\u2591", 437),
      Bytes("AB")};  // short line: blanks follow
  const std::string path = File("screen.png");
  ASSERT_TRUE(RenderVfdScreenPng(path, {lines, cp437_, {}, 4}, err_)) << err_;
  Picture picture;
  ASSERT_TRUE(ReadPng(path, picture));
  EXPECT_EQ(picture.width, Layout::Width());
  EXPECT_EQ(picture.height, Layout::Height());
  ExpectScreen(picture, lines, Bytes());
}

TEST_F(VfdRenderTest, InternationalSetReplacesItsTwelveCharacters) {
  const Bytes uk = FontImage("UK");
  const Bytes germany = FontImage("GERMANY");
  // The first line starts with the twelve replaced characters, then has a blank, two plain letters
  // and a second "#". This covers both sources of glyphs and a replaced character in the middle of
  // ordinary text.
  const std::array<Bytes, 2> lines = {Bytes("#$@[\\]^`{|}~ A#Z"), Bytes("Price #12")};
  for (const Bytes* inter : {&uk, &germany}) {
    const std::string path = File("inter.png");
    ASSERT_TRUE(RenderVfdScreenPng(path, {lines, cp437_, *inter, 2}, err_)) << err_;
    Picture picture;
    ASSERT_TRUE(ReadPng(path, picture));
    ExpectScreen(picture, lines, *inter);
  }
  // The U.K. set shows a pound sign where CP437 has "#".
  EXPECT_NE(uk.substr(0, 400), cp437_.substr(0x23 * 400, 400));
}

TEST_F(VfdRenderTest, BrighterLevelsLightTheDotsMore) {
  // 0xDB is the full block in CP437, so any dot of the first line is lit, while the empty second
  // line supplies dots that are not.
  const std::array<Bytes, 2> lines = {Bytes(20, '\xDB'), Bytes()};
  // Both start at -1, below any real green value: the first level passes the "brighter than
  // before" check, and unlit below 0 means that there is no earlier level to compare with.
  int previousLit = -1;
  int unlit = -1;
  for (int level = 1; level <= 4; ++level) {
    RgbImage image;
    ASSERT_TRUE(RenderVfdScreen({lines, cp437_, {}, level}, image, err_)) << err_;
    auto green = [&](int x, int y) {
      return image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                           static_cast<size_t>(x)) *
                              3 +
                          1];
    };
    // The same dot, column 0 and x = 0, y = 10, is read in both lines, so the two values differ
    // only by being lit or not.
    const int lit = green(Layout::DotCentreX(0, 10), Layout::DotCentreY(0, 10));
    const int dark = green(Layout::DotCentreX(0, 10), Layout::DotCentreY(1, 10));
    EXPECT_GT(lit, previousLit) << level;
    EXPECT_GT(lit, kLitGreen) << level;
    EXPECT_LT(dark, kLitGreen) << level;
    if (unlit >= 0) {
      EXPECT_EQ(dark, unlit) << "unlit dots do not follow the brightness";
    }
    previousLit = lit;
    unlit = dark;
  }
}

// One faulty call: the sizes of the two images, the length of the first line and the brightness,
// each case departing from a valid call in one of them. An interSize of 0 means no international
// set, which is allowed.
struct BadInput {
  const char* name;
  size_t fontSize;
  size_t interSize;
  size_t lineLength;
  int brightness;
  const char* message;  // part of the error text
};

TEST_F(VfdRenderTest, BadInputIsRefusedWithAMessageAndNoFile) {
  // The sizes of the mini images are whole sets of a smaller glyph: 36864 is 256 * 144 and 1728 is
  // 12 * 144. They are refused because the screen needs the 400-byte glyphs.
  const BadInput cases[] = {
      {"mini code-page image", 36864, 0, 20, 3, "36864 bytes"},
      {"no code-page image", 0, 0, 20, 3, "code-page font image"},
      {"mini international image", 102400, 1728, 20, 3, "international font image"},
      {"line of 21 bytes", 102400, 0, 21, 3, "line 1 has 21 bytes"},
      {"brightness 0", 102400, 0, 20, 0, "brightness must be 1 to 4, not 0"},
      {"brightness 5", 102400, 0, 20, 5, "not 5"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("bad.png");
    // A fontSize of 102400 takes the whole image and 0 gives an empty one, so the valid and the
    // faulty cases share this line.
    const Bytes font = cp437_.substr(0, c.fontSize);
    const Bytes inter(c.interSize, '\0');
    // Without clearing, a message left by the case before could satisfy the search below.
    err_.clear();
    EXPECT_FALSE(RenderVfdScreenPng(
        path, {{Bytes(c.lineLength, 'A'), Bytes()}, font, inter, c.brightness}, err_));
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    // The folder is new for this test and the cases share one file name, so the check also shows
    // that no earlier case left a picture behind.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(VfdRenderTest, UnwritableFolderIsReported) {
  // SetUp creates only the test's own folder. The subfolder does not exist, so the file cannot be
  // created there.
  const std::string missing = File("no-such-folder/screen.png");
  EXPECT_FALSE(RenderVfdScreenPng(missing, {{Bytes("A"), Bytes()}, cp437_, {}, 1}, err_));
  EXPECT_NE(err_.find("no-such-folder"), std::string::npos) << err_;
}

}  // namespace
}  // namespace lumora
