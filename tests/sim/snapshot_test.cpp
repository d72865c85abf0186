// The picture of the screen (--snapshot): read back with libpng and compared
// dot by dot with the glyphs of the font sets the display holds, from flash or
// built in.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "fonts/font_images.h"
#include "fonts/font_sets.h"
#include "fonts/vfd_render.h"
#include "png_read.h"
#include "sim_fixture.h"
#include "transfer_fixture.h"

namespace lumora::simtest {
namespace {

using Layout = VfdScreenLayout;
using nlohmann::json;
using std::chrono::seconds;

constexpr uint32_t kCp437Addr = 0x00000000;
constexpr uint32_t kCp866Addr = 0x000AF000;
constexpr uint32_t kUsaAddr = 0x004C9000;

// The picture as 8-bit RGB rows.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  int GreenAt(int x, int y) const {
    return rgb[3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) +
               1];
  }
  // The green of dot (x, y) of the cell at line 0..1, column 0..19.
  int DotGreen(int line, int col, int x, int y) const {
    return GreenAt(Layout::DotCentreX(col, x), Layout::DotCentreY(line, y));
  }
};

std::optional<Picture> LoadPicture(const std::string& path) {
  RgbImage image;
  if (!ReadPngFile(path, image)) return std::nullopt;
  return Picture{image.width, image.height, std::move(image.pixels)};
}

// A lit dot's centre is far brighter than an unlit one at every brightness.
constexpr int kLitGreen = 60;

// Dots of the cell that differ from glyph `glyph` of set; "all" compares with
// a cell of nothing but lit dots.
int WrongDots(const Picture& picture, int line, int col, const Bytes& set, int glyph) {
  int wrong = 0;
  for (int y = 0; y < kLargeCell.height; ++y) {
    for (int x = 0; x < kLargeCell.width; ++x) {
      const bool lit = picture.DotGreen(line, col, x, y) > kLitGreen;
      wrong += lit != GlyphDot(set, kLargeCell, glyph, x, y) ? 1 : 0;
    }
  }
  return wrong;
}

// A set whose glyph `glyph` has every dot lit.
Bytes WithFullGlyph(Bytes set, int glyph) {
  const size_t size = static_cast<size_t>(kLargeCell.BytesPerGlyph());
  set.replace(static_cast<size_t>(glyph) * size, size, size, '\xFF');
  return set;
}

const Bytes kFullCell = WithFullGlyph(Bytes(static_cast<size_t>(kLargeCell.BytesPerGlyph()), 0), 0);

// A simulator drawing its screen into a picture file of the test's own.
class SnapshotDisplay {
 public:
  explicit SnapshotDisplay(std::vector<std::string> args = {})
      : path_(PicturePath()), display_(WithSnapshot(std::move(args), path_)) {}
  ~SnapshotDisplay() { std::filesystem::remove(path_); }

  SimLine& Display() { return display_; }
  const std::string& Path() const { return path_; }

  // Sends data, waits until the picture shows the display's state after it,
  // and returns that state and the picture.
  std::optional<Picture> ShowAfter(const Bytes& data, json* state = nullptr) {
    const std::string taken = Hex(data);
    display_.SendTaken(data);
    json last;
    const bool drawn = display_.Sim().WaitForState(
        [](const json& s) { return s["snapshot_current"] == true; }, seconds(5), &last);
    EXPECT_TRUE(drawn) << "no current picture after " << taken << ": " << last.dump();
    if (state) *state = last;
    if (!drawn) return std::nullopt;
    auto picture = LoadPicture(path_);
    EXPECT_TRUE(picture) << "cannot read " << path_;
    if (picture) {
      EXPECT_EQ(picture->width, Layout::Width());
      EXPECT_EQ(picture->height, Layout::Height());
    }
    return picture;
  }

 private:
  static std::string PicturePath() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::temp_directory_path() /
            ("lumora-snapshot-" + std::to_string(::getpid()) + "-" + test->name() + ".png"))
        .string();
  }
  static std::vector<std::string> WithSnapshot(std::vector<std::string> args,
                                               const std::string& path) {
    args.insert(args.begin(), {"--snapshot", path});
    return args;
  }

  std::string path_;
  SimLine display_;
};

json FontJson(const char* name, const char* addr, const char* source) {
  return {{"name", name}, {"addr", addr}, {"source", source}};
}

TEST(Snapshot, DrawsEachCellFromTheBuiltInSetsWhenFlashHasNone) {
  SnapshotDisplay screen;
  // CP866, the German characters over its twelve codes, then "Привет @A" at
  // column 1 of line 2.
  json state;
  const auto picture =
      screen.ShowAfter(H("02 06 11  02 05 02  0C 1F 24 01 02  8F E0 A8 A2 A5 E2 20 40 41"), &state);
  ASSERT_TRUE(picture);
  EXPECT_EQ(state["snapshot"], screen.Path());
  EXPECT_EQ(state["screen_fonts"]["codepage"], FontJson("CP866", "000AF000", "built-in"));
  EXPECT_EQ(state["screen_fonts"]["international"], FontJson("GERMANY", "004CD000", "built-in"));

  const Bytes cp866 = FontImage("CP866");
  const Bytes germany = FontImage("GERMANY");
  ASSERT_EQ(cp866.size(), 102400u);
  // The German set's "§" is not CP866's "@": the overlay shows.
  ASSERT_GT(WrongDots(*picture, 1, 7, cp866, '@'), 100);
  struct Cell {
    int col;
    const Bytes& set;
    int glyph;
  };
  const Cell cells[] = {{0, cp866, 0x8F}, {1, cp866, 0xE0}, {5, cp866, 0xE2},
                        {6, cp866, ' '},  {7, germany, 2},  {8, cp866, 'A'}};
  for (const Cell& cell : cells) {
    EXPECT_EQ(WrongDots(*picture, 1, cell.col, cell.set, cell.glyph), 0) << "column " << cell.col;
  }
  // Line 1 was cleared: blank glass.
  EXPECT_EQ(WrongDots(*picture, 0, 0, cp866, ' '), 0);
}

TEST(Snapshot, DimmerDisplayGivesDimmerDots) {
  SnapshotDisplay screen;
  const auto bright = screen.ShowAfter(H("1F 58 04 0C DB"));  // CP437's full block
  const auto dim = screen.ShowAfter(H("1F 58 01"));
  ASSERT_TRUE(bright && dim);
  EXPECT_EQ(WrongDots(*dim, 0, 0, kFullCell, 0), 0);
  EXPECT_LT(dim->DotGreen(0, 0, 20, 40), bright->DotGreen(0, 0, 20, 40) - 60);
}

TEST(Snapshot, FontsInFlashReplaceTheBuiltInOnesUntilTheFlashIsCleared) {
  SnapshotDisplay screen;
  const Bytes cp437 = FontImage("CP437");
  ASSERT_TRUE(DownloadItem(screen.Display(), kCp437Addr, WithFullGlyph(cp437, 'A')));
  ASSERT_TRUE(DownloadItem(screen.Display(), kUsaAddr, WithFullGlyph(FontImage("USA"), 2)));
  json state;
  auto picture = screen.ShowAfter(H("0C 41 42 40"), &state);
  ASSERT_TRUE(picture);
  EXPECT_EQ(state["screen_fonts"]["codepage"], FontJson("CP437", "00000000", "flash"));
  EXPECT_EQ(state["screen_fonts"]["international"], FontJson("USA", "004C9000", "flash"));
  EXPECT_EQ(WrongDots(*picture, 0, 0, kFullCell, 0), 0);  // "A" from flash
  EXPECT_EQ(WrongDots(*picture, 0, 1, cp437, 'B'), 0);
  EXPECT_EQ(WrongDots(*picture, 0, 2, kFullCell, 0), 0);  // "@" from the USA set in flash

  picture = screen.ShowAfter(H("02 07 05 00"), &state);
  ASSERT_TRUE(picture);
  EXPECT_EQ(state["screen_fonts"]["codepage"]["source"], "built-in");
  EXPECT_EQ(WrongDots(*picture, 0, 0, cp437, 'A'), 0);
  EXPECT_EQ(WrongDots(*picture, 0, 2, FontImage("USA"), 2), 0);
}

// What a download left unfinished or cut short is not a set to draw with.
TEST(Snapshot, AShortSetInFlashIsNotUsed) {
  SnapshotDisplay screen;
  const Bytes cp866 = FontImage("CP866");
  const Bytes shortSet = WithFullGlyph(cp866, 0x8F).substr(0, cp866.size() - 256);
  ASSERT_TRUE(DownloadItem(screen.Display(), kCp866Addr, shortSet));
  json state;
  const auto picture = screen.ShowAfter(H("02 06 11 0C 8F"), &state);
  ASSERT_TRUE(picture);
  EXPECT_EQ(state["screen_fonts"]["codepage"], FontJson("CP866", "000AF000", "built-in"));
  EXPECT_EQ(WrongDots(*picture, 0, 0, cp866, 0x8F), 0);
}

TEST(Snapshot, CodePageAndCharacterSetNumbersChooseTheirSets) {
  struct Case {
    const char* command;
    json codepage;
    json international;
  };
  const json usa = FontJson("USA", "004C9000", "built-in");
  const Case cases[] = {
      {"02 06 15", FontJson("CP737", "001A9000", "built-in"), usa},  // new numbering 21
      {"1B 74 11", FontJson("CP737", "001A9000", "built-in"), usa},  // old numbering 17
      {"02 06 11", FontJson("CP866", "000AF000", "built-in"), usa},  // new numbering 17
      // WCP1257S has no set of its own: the characters of 1257 from WCP1257's.
      {"02 06 35", FontJson("WCP1257", "00226000", "built-in"), usa},
      {"02 06 63", FontJson("CP437", "00000000", "built-in"), usa},  // unknown: CP437
      {"1B 52 0C", FontJson("CP437", "00000000", "built-in"),
       FontJson("RUSSIA", "004E1000", "built-in")},
      // Greek goes with a code page of its own: nothing laid over it.
      {"02 05 0D", FontJson("CP437", "00000000", "built-in"), nullptr},
  };
  SimLine display;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    display.SendTaken(H("1B 40") + H(c.command));
    json state;
    EXPECT_TRUE(display.Sim().WaitForState(
        [&](const json& s) {
          return s["screen_fonts"]["codepage"] == c.codepage &&
                 s["screen_fonts"]["international"] == c.international;
        },
        seconds(2), &state))
        << state["screen_fonts"].dump();
  }
}

TEST(Snapshot, SignalDrawsThePictureAgain) {
  SnapshotDisplay screen;
  ASSERT_TRUE(screen.ShowAfter(H("48 69")));
  const long writes = screen.Display().State()["snapshot_writes"];
  std::filesystem::remove(screen.Path());
  ASSERT_EQ(::kill(screen.Display().Sim().Pid(), SIGUSR1), 0);
  EXPECT_TRUE(screen.Display().Sim().WaitForState(
      [&](const json& s) { return s["snapshot_writes"] == writes + 1; }));
  const auto picture = LoadPicture(screen.Path());
  ASSERT_TRUE(picture);
  EXPECT_EQ(WrongDots(*picture, 0, 1, FontImage("CP437"), 'i'), 0);
}

TEST(Snapshot, APictureThatCannotBeWrittenStopsTheStart) {
  EXPECT_THROW(SimProcess({"--snapshot", "/nonexistent-folder/screen.png"}), std::runtime_error);
}

}  // namespace
}  // namespace lumora::simtest
