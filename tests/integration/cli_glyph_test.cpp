// glyph list and glyph cells: what the program can put into a code page's
// font, without a display; glyph put and glyph remove against lumora-sim.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "case_names.h"
#include "cli_fixture.h"
#include "cli_runner.h"
#include "common/bytes.h"
#include "common/file_io.h"
#include "common/hex.h"
#include "download/flash_catalogue.h"
#include "fonts/extra_glyphs.h"
#include "fonts/font_images.h"
#include "fonts/font_sets.h"
#include "fonts/glass_preview.h"
#include "fonts/own_glyph.h"
#include "fonts/png_image.h"
#include "glass_snapshot.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

using clitest::RunCli;

TEST(CliGlyph, ListNamesEachSignAndWithACodePageOnlyTheOnesItLacks) {
  const testing::TempDir home;
  const auto all = RunCli({"glyph", "list"}, home.path());
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(all.out.find("U+20BD  ₽  RUBLE SIGN\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("U+00A3  £  POUND SIGN\n"), std::string::npos) << all.out;
  // CP437 has "£" (9C) and "¥" (9D) but no "€".
  const auto cp437 = RunCli({"glyph", "list", "--codepage", "CP437"}, home.path());
  ASSERT_EQ(cp437.exitCode, 0) << cp437.err;
  EXPECT_EQ(cp437.out.find("POUND SIGN"), std::string::npos) << cp437.out;
  EXPECT_EQ(cp437.out.find("YEN SIGN"), std::string::npos) << cp437.out;
  EXPECT_NE(cp437.out.find("U+20AC  €  EURO SIGN\n"), std::string::npos) << cp437.out;
}

TEST(CliGlyph, CellsListTheBlankOnesFirstWithWhatEachHolds) {
  const testing::TempDir home;
  const auto cells = RunCli({"glyph", "cells", "--codepage", "CP866"}, home.path());
  ASSERT_EQ(cells.exitCode, 0) << cells.err;
  const size_t blank = cells.out.find("  FF  blank, U+00A0\n");
  const size_t second = cells.out.find("Second choice");
  const size_t box = cells.out.find("  C4  ─  U+2500\n");
  ASSERT_NE(blank, std::string::npos) << cells.out;
  ASSERT_NE(box, std::string::npos) << cells.out;
  EXPECT_LT(blank, second);
  EXPECT_LT(second, box);
}

TEST(CliGlyph, AnUnknownCodePageIsAUsageErrorNamingTheChoices) {
  const testing::TempDir home;
  const auto wrong = RunCli({"glyph", "cells", "--codepage", "CP999"}, home.path());
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("Unknown code page \"CP999\"; choose one of: "), std::string::npos)
      << wrong.err;
  EXPECT_NE(wrong.err.find("CP866"), std::string::npos) << wrong.err;
}

// The CP866 sets a put writes: large and mini, each with its AT variant.
constexpr const char* kCp866Sets[] = {"CP866", "CP866_AT", "mini_CP866", "mini_CP866_AT"};

// The hex of the flash item at the address of the set named name.
std::string FlashHex(const nlohmann::json& state, const std::string& name) {
  const std::string addr = DownFiles(FindDownRow(name)).DownAddr;
  for (const auto& item : state["flash"]) {
    if ("0x" + item["addr"].get<std::string>() == addr) return item.value("hex", "");
  }
  return {};
}

nlohmann::json ToolSettingsOf(const std::string& home) {
  return nlohmann::json::parse(ReadFileBytes(home + "/lumora/lumora.json"), nullptr, false);
}

// The CP866 sets in the simulator's flash: the built-in ones with the
// built-in glyph of sign in cell FF.
void ExpectCp866SetsWithSignInFF(const nlohmann::json& state, char32_t sign) {
  const auto glyph = FindExtraGlyph(sign);
  ASSERT_TRUE(glyph.has_value());
  for (const char* name : kCp866Sets) {
    const FontSetRow& set = *FindFontSet(name);
    const auto size = static_cast<size_t>(CellOf(set).BytesPerGlyph());
    Bytes expected = FontImage(name);
    expected.replace(0xFF * size, size, set.mini ? glyph->mini : glyph->large);
    EXPECT_EQ(FlashHex(state, name), BytesToHex(expected)) << name;
  }
}

class CliGlyphPut : public ::testing::Test {
 protected:
  clitest::CliOnSim cli{{"--state-bytes", "--no-traffic"}};
  std::string Home() const { return cli.TempFile(""); }
};

TEST_F(CliGlyphPut, WritesThePagesSetsWithOnlyThatCellChangedAndRecordsTheSign) {
  const auto put = cli.Run({"glyph", "put", "₽", "FF", "--codepage", "CP866", "--fast"});
  ASSERT_EQ(put.exitCode, 0) << put.err;
  EXPECT_NE(put.err.find("\"₽\" is in cell FF of CP866 on the display and in the tool settings"),
            std::string::npos)
      << put.err;
  const nlohmann::json state = cli.sim().State();
  const auto rouble = FindExtraGlyph(U'₽');
  ASSERT_TRUE(rouble.has_value());
  ExpectCp866SetsWithSignInFF(state, U'₽');
  const nlohmann::json tool = ToolSettingsOf(Home());
  EXPECT_EQ(tool["glyphs"], nlohmann::json::parse(R"({"CP866": {"₽": "FF"}})")) << tool.dump();

  // A later Font Download of the page writes the sign again.
  const auto fonts = cli.Run({"fonts", "--only", "mini_CP866", "--fast"});
  ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
  Bytes mini = FontImage("mini_CP866");
  mini.replace(0xFF * 144, 144, rouble->mini);
  EXPECT_EQ(FlashHex(cli.sim().State(), "mini_CP866"), BytesToHex(mini));
}

TEST_F(CliGlyphPut, RemoveWritesTheBuiltInSetsBackByteForByteAndDropsTheRecord) {
  ASSERT_EQ(cli.Run({"glyph", "put", "€", "FF", "--codepage", "CP866", "--fast"}).exitCode, 0);
  const auto removed = cli.Run({"glyph", "remove", "€", "--codepage", "CP866", "--fast"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  const nlohmann::json state = cli.sim().State();
  for (const char* name : kCp866Sets) {
    EXPECT_EQ(FlashHex(state, name), BytesToHex(FontImage(name))) << name;
  }
  EXPECT_FALSE(ToolSettingsOf(Home()).contains("glyphs")) << ToolSettingsOf(Home()).dump();
}

// Once "₽" is in cell FF of CP866, every text converted for a CP866 display
// shows it: the text sent, the preview drawn from the set in flash (the
// simulator's glass, pixel for pixel) and the welcome line saved as the
// cell's byte.
TEST(CliGlyphInForce, TheSignIsSentPreviewedAndSavedAsItsCell) {
  const std::string snapshotPath = clitest::SnapshotPath();
  clitest::CliOnSim cli({"--snapshot", snapshotPath});
  ASSERT_EQ(cli.Run({"glyph", "put", "₽", "FF", "--codepage", "CP866", "--fast"}).exitCode, 0);
  for (const std::vector<std::string>& step :
       {std::vector<std::string>{"charset", "--interchar", "Russia", "--codepage", "CP866"},
        {"brightness", "100"},
        {"clear"}}) {
    const auto r = cli.Run(step);
    ASSERT_EQ(r.exitCode, 0) << clitest::Describe(r);
  }
  const auto sent = cli.Run({"text", "--codepage", "CP866", "--", "100 ₽"});
  ASSERT_EQ(sent.exitCode, 0) << clitest::Describe(sent);
  EXPECT_EQ(sent.err.find("lacks"), std::string::npos) << sent.err;

  const std::string png = cli.TempFile("preview.png");
  const auto drawn = cli.RunBare({"preview", "--interchar", "Russia", "--brightness", "100",
                                  "--png", png, "--codepage", "CP866", "--", "100 ₽"});
  ASSERT_EQ(drawn.exitCode, 0) << clitest::Describe(drawn);
  EXPECT_EQ(drawn.err, "");
  RgbImage preview, snapshot;
  ASSERT_TRUE(ReadPngFile(png, preview));
  const std::array<Bytes, 2> lines = {"100 \xFF" + std::string(15, ' '), std::string(20, ' ')};
  const bool shown = clitest::SnapshotShowing(cli.sim(), lines, snapshotPath, snapshot);
  std::filesystem::remove(snapshotPath);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(preview.width == snapshot.width && preview.pixels == snapshot.pixels);

  const std::string ini = cli.TempFile("shop.ini");
  const auto saved = cli.RunBare(
      {"settings", "save", ini, "--welcome1", "100 ₽", "--welcome-codepage", "CP866"});
  ASSERT_EQ(saved.exitCode, 0) << clitest::Describe(saved);
  EXPECT_EQ(saved.err.find("lacks"), std::string::npos) << saved.err;
  EXPECT_NE(ReadFileBytes(ini).find("\"wel_mess1\": \"100 \xFF" + std::string(15, ' ') + "\""),
            std::string::npos)
      << BytesToHex(ReadFileBytes(ini));
}

// A picture of w x h pixels, white, with a black frame and a black bar
// across the middle: a glyph whose dots are easy to check.
RgbImage FramedPicture(int w, int h) {
  RgbImage picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool ink = x == 0 || y == 0 || x == w - 1 || y == h - 1 || y == h / 2;
      const uint8_t v = ink ? 0 : 255;
      picture.Set(x, y, v, v, v);
    }
  }
  return picture;
}

// The dots of a picture drawn by FramedPicture, in the glyph format.
Bytes FramedDots(GlyphCell cell) {
  Bytes dots(static_cast<size_t>(cell.BytesPerGlyph()), '\0');
  for (int y = 0; y < cell.height; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      if (x == 0 || y == 0 || x == cell.width - 1 || y == cell.height - 1 || y == cell.height / 2) {
        const auto at = static_cast<size_t>(y * cell.BytesPerRow() + x / 8);
        dots[at] = static_cast<char>(static_cast<uint8_t>(dots[at]) | (0x80u >> (x % 8)));
      }
    }
  }
  return dots;
}

TEST_F(CliGlyphPut, AnOwnGlyphLandsInItsCellAsDrawn) {
  const std::string large = cli.TempFile("logo.png"), mini = cli.TempFile("logo-mini.png");
  std::string err;
  ASSERT_TRUE(WritePngFile(large, FramedPicture(40, 80), err)) << err;
  ASSERT_TRUE(WritePngFile(mini, FramedPicture(24, 48), err)) << err;
  const auto put = cli.Run({"glyph", "put", "₾", "7F", "--codepage", "CP866", "--from", large,
                            "--mini", mini, "--fast"});
  ASSERT_EQ(put.exitCode, 0) << put.err;
  const nlohmann::json state = cli.sim().State();
  for (const char* name : kCp866Sets) {
    const FontSetRow& set = *FindFontSet(name);
    const GlyphCell cell = CellOf(set);
    const auto size = static_cast<size_t>(cell.BytesPerGlyph());
    Bytes expected = FontImage(name);
    expected.replace(0x7F * size, size, FramedDots(cell));
    EXPECT_EQ(FlashHex(state, name), BytesToHex(expected)) << name;
  }
  // Recorded with its dots, so a later Font Download writes it too.
  const nlohmann::json tool = ToolSettingsOf(Home());
  EXPECT_EQ(tool["glyphs"]["CP866"]["₾"], "7F");
  EXPECT_EQ(tool["glyph_images"]["₾"]["large"], BytesToHex(FramedDots(kLargeCell)));
  EXPECT_EQ(tool["glyph_images"]["₾"]["mini"], BytesToHex(FramedDots(kMiniCell)));
}

uint32_t PngCrc(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small PNG file whose header says it is width x height pixels: what a
// hostile picture of a few bytes may claim.
void WritePngClaimingSize(const std::string& path, uint32_t width, uint32_t height) {
  std::string err;
  ASSERT_TRUE(WritePngFile(path, FramedPicture(1, 1), err)) << err;
  Bytes png = ReadFileBytes(path);
  const auto put32 = [&png](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      png[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
  };
  // The IHDR chunk: its type at 12, width at 16, height at 20, CRC at 29.
  put32(16, width);
  put32(20, height);
  put32(29, PngCrc(std::string_view(png).substr(12, 17)));
  WriteTestFile(path, png);
}

// A picture of another size, or not black and white, is refused with what
// it is and what is expected, and nothing is sent; one whose header claims
// billions of pixels is refused before they are made, as is a sign that
// is no UTF-8 text, which the tool settings could not record.
TEST(CliGlyphOwnRefused, WrongPicturesAreRefusedWithNothingSent) {
  clitest::CliOnSim cli;
  const std::string wide = cli.TempFile("wide.png"), grey = cli.TempFile("grey.png");
  const std::string huge = cli.TempFile("huge.png"), good = cli.TempFile("good.png");
  std::string err;
  ASSERT_TRUE(WritePngFile(wide, FramedPicture(41, 80), err)) << err;
  ASSERT_TRUE(WritePngFile(good, FramedPicture(40, 80), err)) << err;
  WritePngClaimingSize(huge, 70000, 70000);
  RgbImage greyPicture = FramedPicture(40, 80);
  greyPicture.Set(3, 7, 128, 128, 128);
  ASSERT_TRUE(WritePngFile(grey, greyPicture, err)) << err;
  const struct {
    std::string png;
    std::string message;
    std::string sign = "₾";
  } cases[] = {
      {wide, "the large picture is 41 x 80 pixels; a large glyph is 40 x 80, black and white"},
      {grey,
       "the large picture is not black and white: pixel (3, 7) is #808080; every pixel "
       "must be black (a lit dot) or white"},
      {cli.TempFile("none.png"), "cannot read picture " + cli.TempFile("none.png")},
      {huge, "cannot read picture " + huge +
                 ": the picture is 70000 x 70000 pixels; a picture of more than 33554432 "
                 "pixels is not read"},
      {good, "\"\\xFF\" is no character of UTF-8 text", "\xFF"},
  };
  for (const auto& c : cases) {
    const auto refused =
        cli.Run({"glyph", "put", c.sign, "7F", "--codepage", "CP866", "--from", c.png});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
  }
  cli.ExpectNothingReceived();
}

// The mini glyph reduced from the large one: a mini dot lights when at least
// half of the 5/3 x 5/3 large dots it covers are lit.
TEST(OwnGlyph, TheMiniGlyphIsReducedByCoverage) {
  Bytes large(400, '\0');
  // Large columns 0-4 lit: mini columns 0-2 cover exactly them.
  for (int y = 0; y < 80; ++y) large[static_cast<size_t>(y * 5)] = static_cast<char>(0xF8);
  const Bytes mini = ReducedToMini(large);
  for (int y = 0; y < 48; ++y) {
    EXPECT_EQ(static_cast<uint8_t>(mini[static_cast<size_t>(y * 3)]), 0xE0) << y;
    EXPECT_EQ(mini[static_cast<size_t>(y * 3 + 1)], '\0') << y;
  }
  GlyphDots dots;
  std::string err;
  ASSERT_TRUE(GlyphFromPictures(FramedPicture(40, 80), nullptr, dots, err)) << err;
  EXPECT_EQ(dots.mini, ReducedToMini(dots.large));
}

// A chain's profile carries its sign: every display it is applied to gets
// the sets of the code page with the sign in its cell, and the welcome line
// that shows it as the cell's byte, without a 'glyph put' of its own.
TEST(CliGlyphInProfile, ApplyWritesTheSignIntoTheSetsAndTheWelcomeLine) {
  clitest::CliOnSim cli({"--state-bytes", "--no-traffic"});
  const std::string profile = cli.TempFile("shop.json");
  WriteTestFile(profile, R"({
  "lumora_profile": 1,
  "settings": {},
  "charset": {"interchar": "Russia", "codepage": "CP866"},
  "glyphs": {"CP866": {"₽": "FF"}},
  "welcome": {"line1": "Итого 100 ₽", "line2": ""}
})");
  const auto checked = cli.RunBare({"profile", "check", profile});
  ASSERT_EQ(checked.exitCode, 0) << clitest::Describe(checked);
  EXPECT_NE(
      checked.out.find("CP866, CP866_AT, mini_CP866, mini_CP866_AT (4 sets), with ₽ in FF of "
                       "CP866"),
      std::string::npos)
      << checked.out;
  // apply writes at the pace the tool settings give: no pause, as --fast.
  std::filesystem::create_directories(cli.TempFile("lumora"));
  WriteTestFile(cli.TempFile("lumora/lumora.json"), R"({"watch_pause_ms": 0})");
  const auto applied = cli.Run({"apply", profile});
  ASSERT_EQ(applied.exitCode, 0) << clitest::Describe(applied);
  const nlohmann::json state = cli.sim().State();
  ExpectCp866SetsWithSignInFF(state, U'₽');
  // "Итого 100 ₽" in CP866, the sign as its cell.
  EXPECT_NE(state["settings_block_hex"].get<std::string>().find("88E2AEA3AE20313030"
                                                                "20FF"),
            std::string::npos)
      << state["settings_block_hex"];
}

// The profile's sign takes its cell also where the station's own tool
// settings (which may spell the page otherwise) put another sign there:
// the fleet gets the profile's.
TEST(CliGlyphInProfile, ItsSignWinsTheCellOverTheStationsOwn) {
  clitest::CliOnSim cli({"--state-bytes", "--no-traffic"});
  const std::string profile = cli.TempFile("shop.json");
  WriteTestFile(profile, R"({"lumora_profile": 1, "glyphs": {"CP866": {"€": "FF"}}})");
  std::filesystem::create_directories(cli.TempFile("lumora"));
  WriteTestFile(cli.TempFile("lumora/lumora.json"),
                R"({"watch_pause_ms": 0, "glyphs": {"cp866": {"₽": "FF"}}})");
  const auto applied = cli.Run({"apply", profile});
  ASSERT_EQ(applied.exitCode, 0) << clitest::Describe(applied);
  const nlohmann::json state = cli.sim().State();
  ExpectCp866SetsWithSignInFF(state, U'€');
}

// A tool settings file that cannot take the record stops the put before
// the sets are written, and is left as it is.
TEST(CliGlyphPutRecord, AToolSettingsFileThatCannotTakeItStopsThePutFirst) {
  clitest::CliOnSim cli;
  const std::string settings = cli.TempFile("lumora/lumora.json");
  std::filesystem::create_directories(cli.TempFile("lumora"));
  WriteTestFile(settings, R"({"service_code": "1234", "glyphs": 5})");
  const auto put = cli.Run({"glyph", "put", "₽", "FF", "--codepage", "CP866", "--fast"});
  EXPECT_EQ(put.exitCode, 1);
  EXPECT_NE(put.err.find("; correct it first: nothing was sent"), std::string::npos) << put.err;
  cli.ExpectNothingReceived();
  EXPECT_EQ(ReadFileBytes(settings), R"({"service_code": "1234", "glyphs": 5})");
}

struct RefusedPut {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class CliGlyphRefused : public ::testing::TestWithParam<RefusedPut> {};

// A put that cannot be done says why, sends nothing and records nothing.
TEST_P(CliGlyphRefused, SendsNothing) {
  clitest::CliOnSim cli;
  std::vector<std::string> args = {"glyph"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto refused = cli.Run(args);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find(GetParam().message), std::string::npos) << refused.err;
  cli.ExpectNothingReceived();
  EXPECT_TRUE(ReadFileBytes(cli.TempFile("lumora/lumora.json")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Puts, CliGlyphRefused,
    ::testing::Values(
        RefusedPut{"SignThePageHas",
                   {"put", "£", "FF", "--codepage", "CP437"},
                   "CP437 has \"£\" already, at 9C"},
        RefusedPut{"CellOfALetter",
                   {"put", "₽", "80", "--codepage", "CP866"},
                   "\"80\" is no cell of CP866 that a sign can take without losing a character; "
                   "'lumora-cli glyph cells --codepage CP866' lists the cells a sign can take"},
        RefusedPut{"SignWithoutGlyph",
                   {"put", "Ж", "FF", "--codepage", "CP437"},
                   "No built-in glyph for \"Ж\"; 'lumora-cli glyph list' names the signs"},
        RefusedPut{"RemoveOfASignNotPut",
                   {"remove", "₽", "--codepage", "CP866"},
                   "No sign \"₽\" is put into CP866"}),
    CaseName());

}  // namespace
}  // namespace lumora
