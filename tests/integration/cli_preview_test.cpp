// The preview of the glass: for each text, code page and character set, the
// picture lumora-cli draws without a display equals, pixel for pixel, the
// picture lumora-sim draws once the same text is sent to it (its fonts are
// the built-in images); what the code page lacks is reported; the preview
// command's terminal drawing and `text --preview`'s question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "case_names.h"
#include "cli_fixture.h"
#include "common/bytes.h"
#include "common/codepage.h"
#include "common/hex.h"
#include "fonts/glass_preview.h"
#include "glass_snapshot.h"
#include "png_read.h"
#include "settings/catalogue.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

struct PreviewCase {
  const char* name;
  std::string text;  // UTF-8
  std::string codePage;
  std::string interChar;
  std::vector<std::string> at;  // empty, or row and column
  std::string brightness;       // percent
  std::string lacking;          // UTF-8: what the code page lacks, reported
};
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> PreviewArgs(const PreviewCase& c) {
  std::vector<std::string> args = {"--codepage", c.codePage};
  if (!c.at.empty()) args.insert(args.end(), {"--at", c.at[0], c.at[1]});
  return args;
}

class PreviewEqualsSnapshotTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewEqualsSnapshotTest, PixelForPixel) {
  const PreviewCase& c = GetParam();
  const std::string snapshotPath = SnapshotPath();
  CliOnSim sim({"--snapshot", snapshotPath});

  // The display set as the preview assumes, then the text sent.
  CliResult r = sim.Run({"charset", "--interchar", c.interChar, "--codepage", c.codePage});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  r = sim.Run({"brightness", c.brightness});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  r = sim.Run({"clear"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  std::vector<std::string> text = {"text"};
  const std::vector<std::string> shared = PreviewArgs(c);
  text.insert(text.end(), shared.begin(), shared.end());
  text.insert(text.end(), {"--", c.text});
  r = sim.Run(text);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);

  // The preview, drawn by lumora-cli without a display.
  std::vector<std::string> preview = {"preview",
                                      "--interchar",
                                      c.interChar,
                                      "--brightness",
                                      c.brightness,
                                      "--png",
                                      sim.TempFile("preview.png")};
  preview.insert(preview.end(), shared.begin(), shared.end());
  preview.insert(preview.end(), {"--", c.text});
  const CliResult drawn = sim.RunBare(preview);
  ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
  EXPECT_EQ(drawn.out, "");
  RgbImage previewImage;
  ASSERT_TRUE(ReadPngFile(sim.TempFile("preview.png"), previewImage));

  // The same preview in the program: the lines to wait for, and the report.
  const int32_t row = FindCodePageByName(c.codePage);
  ASSERT_GE(row, 0);
  GlassCharacterSet set{c.codePage, CodePages[row].CodePageName,
                        InterChars[FindInterCharByName(c.interChar)].InterCharNo};
  std::optional<GlassPosition> at;
  if (!c.at.empty()) at = GlassPosition{std::stoi(c.at[0]), std::stoi(c.at[1])};
  GlassPreview expected;
  std::string err;
  ASSERT_TRUE(PreviewTestText(Utf8ToText(c.text), at, set, 1, expected, err)) << err;
  EXPECT_EQ(TextToUtf8(expected.fit.lacking), c.lacking);
  if (c.lacking.empty()) {
    EXPECT_EQ(drawn.err, "");
  } else {
    EXPECT_NE(drawn.err.find(c.codePage + " lacks \"" + c.lacking + "\""), std::string::npos)
        << drawn.err;
  }

  RgbImage snapshot;
  const bool shown = SnapshotShowing(sim.sim(), expected.screen.lines, snapshotPath, snapshot);
  std::filesystem::remove(snapshotPath);
  ASSERT_TRUE(shown);
  ASSERT_EQ(previewImage.width, snapshot.width);
  ASSERT_EQ(previewImage.height, snapshot.height);
  size_t differing = 0;
  for (size_t i = 0; i < snapshot.pixels.size(); ++i) {
    differing += previewImage.pixels[i] != snapshot.pixels[i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u) << "of " << snapshot.pixels.size() << " channel values";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PreviewEqualsSnapshotTest,
    ::testing::Values(
        PreviewCase{"LatinCp437", "Total: Äß 12,50 €", "CP437", "USA", {}, "100", "€"},
        PreviewCase{"GreekCp737", "Καλημέρα κόσμε", "CP737", "Greek", {"2", "1"}, "60", ""},
        PreviewCase{"CyrillicCp866", "Привет, мир! 5€", "CP866", "Russia", {}, "100", "€"},
        PreviewCase{"HebrewWcp1255", "שלום עולם", "WCP1255", "Other", {"1", "5"}, "40", ""},
        PreviewCase{"ArabicWcp1256", "مرحبا بكم", "WCP1256", "Other", {}, "20", ""},
        PreviewCase{"HalfWidthKatakana", "ｶﾀｶﾅ ﾃｽﾄ 100", "Katakana", "Japan", {}, "100", ""},
        // Slavonic replaces "#" and "@" (and ten more) with its own letters.
        PreviewCase{
            "SlavonicReplacesHashAndAt", "#12 @ Plze\u0148", "CP852", "Slavonic", {}, "100", ""},
        // No set of its own in flash: drawn with WCP1257's.
        PreviewCase{
            "Wcp1257sDrawsWithWcp1257", "Ačiū, Rīga", "WCP1257S", "Lithuania", {}, "100", ""},
        // 30 characters from row 2, column 15: 6 there, the rest from line 1 on.
        PreviewCase{"WrapsFromLine2ToLine1",
                    "abcdefghijklmnopqrstuvwxyz0123",
                    "CP437",
                    "USA",
                    {"2", "15"},
                    "100",
                    ""}),
    CaseName());

struct WelcomeCase {
  const char* name;
  std::string settings;  // a settings file's text; empty: the defaults
  Text line1;
  Text line2;
  GlassCharacterSet set;
  int textCodePage = 0;  // the code page the lines are written in; 0 set's
};

// The welcome message as PreviewWelcome draws it, and as the display shows it
// after the settings are downloaded and it restarts.
TEST(PreviewWelcome, EqualsTheDisplayAfterARestart) {
  const WelcomeCase cases[] = {
      {"defaults",
       "",
       u"*** VFD DISPLAY *** ",
       u"**HAVE A NICE DAY AND THANK YOU**",
       {"CP437", 437, 0}},
      // The file holds the lines as CP866 bytes, one byte a character.
      {"Cyrillic",
       R"({"Char_No": 12, "Expand_Char_No": 17, "wel_mess1": ")" +
           TextToCodePage(u"  Добро пожаловать", 866) + R"(", "wel_mess2": ")" +
           TextToCodePage(u"Спасибо за покупку!", 866) + "\"}",
       u"  Добро пожаловать",
       u"Спасибо за покупку!",
       {"CP866", 866, 12}},
      // Lines written in Windows Greek on a display the settings leave at
      // CP437: it draws their bytes with CP437's glyphs.
      {"GreekBytesOnCp437",
       R"({"wel_mess1": ")" + TextToCodePage(u"Καλώς ήρθατε", 1253) + "\"}",
       u"Καλώς ήρθατε",
       u"**HAVE A NICE DAY AND THANK YOU**",
       {"CP437", 437, 0},
       1253},
  };
  for (const WelcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string snapshotPath = SnapshotPath();
    CliOnSim sim({"--snapshot", snapshotPath});
    std::vector<std::string> download = {"settings", "download"};
    if (!c.settings.empty()) {
      std::ofstream(sim.TempFile("welcome.ini"), std::ios::binary) << c.settings;
      download.push_back(sim.TempFile("welcome.ini"));
    }
    CliResult r = sim.Run(download);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    r = sim.Run({"restart"});
    ASSERT_EQ(r.exitCode, 0) << Describe(r);

    GlassPreview preview;
    std::string err;
    const int textCodePage = c.textCodePage != 0 ? c.textCodePage : c.set.codePage;
    ASSERT_TRUE(PreviewWelcome(c.line1, c.line2, textCodePage, c.set, 4, preview, err)) << err;
    EXPECT_EQ(preview.fit.lacking, u"");
    RgbImage snapshot;
    const bool shown = SnapshotShowing(sim.sim(), preview.screen.lines, snapshotPath, snapshot);
    std::filesystem::remove(snapshotPath);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(snapshot.pixels == preview.image.pixels) << "the pictures differ";
  }
}

TEST(CliPreview, DrawsOnTheTerminalInBlockCharacters) {
  CliOnSim display;
  const CliResult r = display.RunBare({"preview", "--at", "1", "1", "I"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  // Away from a terminal the cells are 5 columns wide: an "I" is lit in its
  // middle columns and nothing else on the glass is.
  std::vector<std::string> lines;
  for (size_t at = 0; at < r.out.size();) {
    const size_t end = r.out.find('\n', at);
    lines.push_back(r.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 11u) << r.out;  // 5 lines, a blank one, 5 lines
  bool lit = false;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 5u * 3) << "only the first cell shows: " << line;
    lit = lit || line.find("\u2588") != std::string::npos;
  }
  EXPECT_TRUE(lit) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(CliPreview, CharactersOutsideTheCodePageAndPastTheFortyAreReported) {
  CliOnSim display;
  const CliResult r =
      display.RunBare({"preview", "--codepage", "CP866", "--png", display.TempFile("p.png"),
                       "Цена 5€ " + std::string(35, '.') + "XYZ"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_NE(r.err.find("warning: CP866 lacks \"€\": the display shows \"?\" instead"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the display takes 40 characters: \"...XYZ\" was cut off"),
            std::string::npos)
      << r.err;
}

TEST(CliPreview, BadChoicesAreUsageErrors) {
  CliOnSim display;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"preview", "--codepage", "CP999", "x"}, "Unknown code page \"CP999\""},
      {{"preview", "--interchar", "Mars", "x"}, "Unknown character set \"Mars\""},
      {{"preview", "--brightness", "50", "x"}, "--brightness"},
      {{"preview", "--at", "3", "1", "x"}, "--at: the row must be 1 or 2"},
  };
  for (const Case& c : cases) {
    const CliResult r = display.RunBare(c.args);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << Describe(r);
  }
  const CliResult r =
      display.RunBare({"preview", "--png", display.TempFile("no-such-folder/p.png"), "x"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.err.find("no-such-folder"), std::string::npos) << Describe(r);
}

TEST(CliTextPreview, AsksOnATerminalAndSendsNothingOnNo) {
  CliOnSim display;
  const CliResult r =
      RunCliOnTerminal({"--port", display.sim().PortPath(), "text", "--preview", "Hello"},
                       display.sim().TempDir(), "n\n");
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.out.find("\u2588"), std::string::npos) << "no picture: " << r.out;
  EXPECT_NE(r.err.find("lumora-cli: Send? [y/N] "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Nothing was sent."), std::string::npos) << r.err;
  display.ExpectNothingReceived();
}

TEST(CliTextPreview, SendsOnYes) {
  CliOnSim display;
  const CliResult typed =
      RunCliOnTerminal({"--port", display.sim().PortPath(), "text", "--preview", "Hi"},
                       display.sim().TempDir(), "y\n");
  EXPECT_EQ(typed.exitCode, 0) << Describe(typed);
  const CliResult assumed = display.Run({"--yes", "text", "--preview", "Yo"});
  EXPECT_EQ(assumed.exitCode, 0) << Describe(assumed);
  display.WaitReceived("4869596F");
}

TEST(CliTextPreview, WithoutATerminalOrYesNothingIsSent) {
  CliOnSim display;
  const CliResult r = display.Run({"text", "--preview", "Hello"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_NE(r.err.find("Send? [y/N] no (not a terminal; --yes answers yes)"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Nothing was sent."), std::string::npos) << r.err;
  display.ExpectNothingReceived();
}

}  // namespace
}  // namespace lumora::clitest
