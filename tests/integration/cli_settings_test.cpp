// lumora-cli's settings commands: the default text, the basic-settings
// download through the window's controls model, and settings files.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_fixture.h"
#include "common/bytes.h"
#include "common/hex.h"
#include "settings/download_basic_set.h"
#include "settings/settings_json.h"
#include "test_files.h"

namespace lumora::clitest {
namespace {

using nlohmann::json;

std::string DateCheckFrameHex() { return "1BEF0200" + MakeDateCheck().stamp; }

// AA 00 00 04 00 00 FF, "*** VFD DISPLAY *** ", "**HAVE A NICE DAY AND THANK YOU**",
// 27 blanks, forty 00h.
const std::string kDefaultBlockHex =
    BytesToHex(MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) + "*** VFD DISPLAY *** " +
               "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));

// The display takes the block as settings once the line has gone quiet.
void ExpectSettingsBlock(CliOnSim& display, const std::string& blockHex) {
  json last;
  EXPECT_TRUE(
      display.sim().WaitForState([&](const json& s) { return s["settings_block_hex"] == blockHex; },
                                 std::chrono::seconds(5), &last))
      << last["settings_block_hex"];
}

TEST(CliSettings, DefaultsPrintTheDefaultSettingsText) {
  CliOnSim display;
  const CliResult result = display.RunBare({"settings", "defaults"});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, TextToUtf8(GetDefaultSettings()) + "\n");
}

TEST(CliSettings, DownloadOfTheDefaultsSendsTheExactBlock) {
  CliOnSim display;
  const CliResult result = display.Run({"settings", "download"});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, "lumora-cli: Done !\n");
  display.WaitReceived("1B40" + DateCheckFrameHex() + kDefaultBlockHex);
  ExpectSettingsBlock(display, kDefaultBlockHex);
}

TEST(CliSettings, DownloadStopsBeforeTheBlockWhenTheDateCheckFails) {
  CliOnSim display({"--wrong-date-check"});
  const CliResult result = display.Run({"settings", "download"});
  EXPECT_EQ(result.exitCode, 1) << Describe(result);
  EXPECT_EQ(result.err, "lumora-cli: Basic Setting Failed, Check Error\n");
  const json state = display.WaitReceived("1B40" + DateCheckFrameHex());
  EXPECT_EQ(state["settings_block_hex"], "");
}

// Members a file lacks keep the defaults; the welcome line is padded as the
// window pads it.
TEST(CliSettings, DownloadOfAFileGoesThroughTheControls) {
  CliOnSim display;
  const std::string file = display.TempFile("shop.ini");
  WriteTestFile(file, R"({"Comm_No": 7, "wel_mess1": "HI", "back_light": 3})");
  const CliResult result = display.Run({"settings", "download", file});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  const std::string block = BytesToHex(
      MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0x07}) + "HI" + std::string(18, ' ') +
      "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));
  display.WaitReceived("1B40" + DateCheckFrameHex() + block);
  ExpectSettingsBlock(display, block);
}

// Regression: a number no catalogue row carries was sent, and reached the
// display as a code it does not know (a speed code may leave it unreachable).
// Now refused, naming the member and the number as read (low 8 bits, so -1 is
// 255).
TEST(CliSettings, RegressionValueNoCatalogueRowCarriesWasSent) {
  const struct {
    const char* content;
    const char* complaint;
  } cases[] = {
      {R"({"Baud_Rate": 99})", "Baud_Rate 99 is no baud rate"},
      {R"({"Baud_Rate": -1})", "Baud_Rate 255 is no baud rate"},
      {R"({"Comm_No": 14})", "Comm_No 14 is no command mode"},
      {R"({"Char_No": 19})", "Char_No 19 is no character set"},
      {R"({"Expand_Char_No": 6})", "Expand_Char_No 6 is no code page"},
  };
  CliOnSim display;
  const std::string file = display.TempFile("odd.ini");
  for (const auto& c : cases) {
    WriteTestFile(file, c.content);
    const CliResult result = display.Run({"settings", "download", file});
    EXPECT_EQ(result.exitCode, 1) << c.content << Describe(result);
    EXPECT_EQ(result.err, "lumora-cli: " + file + ": " + c.complaint +
                              " the display knows; nothing was sent\n");
  }
  display.ExpectNothingReceived();
}

// 260 is read as its low 8 bits, 4: the row "115200", which is sent.
TEST(CliSettings, DownloadSendsAnOutOfRangeNumberAsItsLowByte) {
  CliOnSim display;
  const std::string file = display.TempFile("wide.ini");
  WriteTestFile(file, R"({"Baud_Rate": 260})");
  const CliResult result = display.Run({"settings", "download", file});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  const std::string block = BytesToHex(
      MakeBytes({0xAA, 0x00, 0x04, 0x04, 0x00, 0x00, 0xFF}) + "*** VFD DISPLAY *** " +
      "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));
  display.WaitReceived("1B40" + DateCheckFrameHex() + block);
}

TEST(CliSettings, SaveWritesTheNineMembersUnderIni) {
  CliOnSim display;
  const std::string asked = display.TempFile("basic.txt");
  const std::string written = display.TempFile("basic.ini");
  const CliResult result = display.RunBare({"settings", "save", asked});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.out, "lumora-cli: Save Settings File Success:" + written + "\n");
  const std::string text = ReadTestFile(written);
  EXPECT_EQ(text.rfind("{\n    \"temp1\": 0,\n    \"Baud_Rate\": 0,\n", 0), 0u) << text;
  const json saved = json::parse(text);
  EXPECT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved["temp2"], 4);
  EXPECT_EQ(saved["Comm_No"], 255);
  EXPECT_EQ(saved["wel_mess1"], "*** VFD DISPLAY *** ");
  EXPECT_EQ(saved["wel_mess2"], "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' '));
  EXPECT_EQ(saved["back_light"], 5);
}

TEST(CliSettings, SaveFromAFileKeepsItsValues) {
  CliOnSim display;
  const std::string from = display.TempFile("from.ini");
  WriteTestFile(from, R"({"Char_No": 12, "Comm_No": 7, "back_light": 3})");
  const std::string to = display.TempFile("to.ini");
  const CliResult result = display.RunBare({"settings", "save", to, "--from", from});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  const json saved = json::parse(ReadTestFile(to));
  EXPECT_EQ(saved["Char_No"], 12);
  EXPECT_EQ(saved["Comm_No"], 7);
  EXPECT_EQ(saved["back_light"], 3);
}

// A hand-edited file: "Parsing failed!" stays and the next line says where;
// warnings name what the display would not take as meant, and the rest is used.
TEST(CliSettings, HandEditedFilesAreExplained) {
  CliOnSim display;
  const std::string bad = display.TempFile("bad.ini");
  WriteTestFile(bad, "{\n    \"Comm_No\": 7\n    \"Char_No\": 1\n}");
  const CliResult failed =
      display.RunBare({"settings", "save", display.TempFile("out.ini"), "--from", bad});
  EXPECT_EQ(failed.exitCode, 1) << Describe(failed);
  EXPECT_EQ(failed.err,
            "lumora-cli: Parsing failed!\nlumora-cli: " + bad +
                ", line 3, column 13: syntax error while parsing object - unexpected string "
                "literal; expected '}'\n")
      << Describe(failed);

  const std::string odd = display.TempFile("odd.ini");
  WriteTestFile(odd, R"({"BaudRate": 4, "Comm_No": 7, "wel_mess1": "1234567890123456789012"})");
  const std::string to = display.TempFile("to.ini");
  const CliResult warned = display.RunBare({"settings", "save", to, "--from", odd});
  ASSERT_EQ(warned.exitCode, 0) << Describe(warned);
  EXPECT_EQ(warned.err, "lumora-cli: warning: " + odd +
                            ": unknown member \"BaudRate\" skipped; did you mean \"Baud_Rate\"?\n"
                            "lumora-cli: warning: " +
                            odd +
                            ": \"wel_mess1\" (line 1) is 22 characters long; the display takes "
                            "20: cut to its first 20 characters\n");
  const json saved = json::parse(ReadTestFile(to));
  EXPECT_EQ(saved["Comm_No"], 7);
  EXPECT_EQ(saved["Baud_Rate"], 0);
  EXPECT_EQ(saved["wel_mess1"], "12345678901234567890");
}

// The welcome options are typed text, encoded in the code page named (or the
// display's own) and padded as the window pads them.
TEST(CliSettings, WelcomeOptionsWriteTheLinesInTheCodePage) {
  CliOnSim display;
  const std::string to = display.TempFile("shop.ini");
  const CliResult result = display.RunBare(
      {"settings", "save", to, "--welcome1", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "--welcome2", "Thank you", "--welcome-codepage", "cp866"});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.err,
            "lumora-cli: warning: the welcome lines are written in CP866 but the display is set "
            "to CP437; it shows them in its own code page\n");
  // "Привет" in CP866 is 8F E0 A8 A2 A5 E2, kept in the file as the bytes
  // of the ANSI code page (here each byte its own character).
  const std::string text = ReadTestFile(to);
  EXPECT_NE(text.find("\"wel_mess1\": \"\x8F\xE0\xA8\xA2\xA5\xE2" + std::string(14, ' ') + "\""),
            std::string::npos)
      << BytesToHex(text);
  EXPECT_NE(text.find("\"wel_mess2\": \"Thank you" + std::string(51, ' ') + "\""),
            std::string::npos);

  const CliResult unknown =
      display.RunBare({"settings", "save", to, "--welcome1", "x", "--welcome-codepage", "CP999"});
  EXPECT_EQ(unknown.exitCode, 2) << Describe(unknown);
  EXPECT_NE(unknown.err.find("Unknown code page \"CP999\""), std::string::npos) << unknown.err;
}

// Regression: a welcome line longer than the display's line was saved
// silently, and "settings download" then sent a block with 36 bytes where
// the display expects 20 and said "Done !": every field behind line 1 moved.
// The options refuse such a line (exit 2, naming the limit); a file's line is
// cut to the limit with a warning, and the block keeps its layout.
TEST(CliSettings, RegressionLongWelcomeLineShiftedTheSettingsBlock) {
  CliOnSim display;
  const std::string to = display.TempFile("x.ini");
  const struct {
    std::vector<std::string> welcome;
    const char* complaint;
  } options[] = {
      {{"--welcome1", "This line is far too long for twenty"},
       "--welcome1 is 36 characters long; the display's line 1 takes at most 20"},
      {{"--welcome2", std::string(61, 'y')},
       "--welcome2 is 61 characters long; the display's line 2 takes at most 60"},
      // Katakana (Windows 932) takes two bytes for each of these characters.
      {{"--welcome1",
        "\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xA6\xE3\x82\xA8\xE3\x82\xAA\xE3\x82\xAB"
        "\xE3\x82\xAD\xE3\x82\xAF\xE3\x82\xB1\xE3\x82\xB3\xE3\x82\xB5",
        "--welcome-codepage", "Katakana"},
       "--welcome1 takes 22 bytes in Katakana; the display's line 1 takes at most 20"},
  };
  for (const auto& c : options) {
    std::vector<std::string> save = {"settings", "save", to};
    save.insert(save.end(), c.welcome.begin(), c.welcome.end());
    const CliResult refused = display.RunBare(save);
    EXPECT_EQ(refused.exitCode, 2) << Describe(refused);
    EXPECT_EQ(refused.err.rfind(std::string("lumora-cli: ") + c.complaint + "\n", 0), 0u)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(to));
    std::vector<std::string> download = {"settings", "download"};
    download.insert(download.end(), c.welcome.begin(), c.welcome.end());
    const CliResult notSent = display.Run(download);
    EXPECT_EQ(notSent.exitCode, 2) << Describe(notSent);
  }

  WriteTestFile(to, R"({"wel_mess1": "This line is far too long for twenty"})");
  const CliResult result = display.Run({"settings", "download", to});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.err, "lumora-cli: warning: " + to +
                            ": \"wel_mess1\" (line 1) is 36 characters long; the display takes 20: "
                            "cut to its first 20 characters\n");
  EXPECT_EQ(result.out, "lumora-cli: Done !\n");
  // AA 00 00 04 00 00 FF, "This line is far too", line 2 from position 27.
  const std::string block =
      "AA0000040000FF"
      "54686973206C696E652069732066617220746F6F" +
      BytesToHex("**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ')) + std::string(80, '0');
  display.WaitReceived("1B40" + DateCheckFrameHex() + block);
  ExpectSettingsBlock(display, block);
}

// Regression: a welcome line of UTF-8 text was warned about and sent all the
// same (the display shows other characters; exit 0). It is sent only with
// --force.
TEST(CliSettings, RegressionUtf8WelcomeLineWasSent) {
  CliOnSim display;
  const std::string file = display.TempFile("utf8.ini");
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  WriteTestFile(file, "{\"wel_mess1\": \"" + privet + "\"}");
  const CliResult refused = display.Run({"settings", "download", file});
  EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
  EXPECT_NE(refused.err.find("lumora-cli: " + file +
                             ": line 1 looks like UTF-8 text, not the display's code page; "
                             "nothing was sent (--force sends it anyway)\n"),
            std::string::npos)
      << refused.err;
  display.ExpectNothingReceived();

  const CliResult forced = display.Run({"settings", "download", file, "--force"});
  ASSERT_EQ(forced.exitCode, 0) << Describe(forced);
  const std::string block = BytesToHex(
      MakeBytes({0xAA, 0x00, 0x00, 0x04, 0x00, 0x00, 0xFF}) + privet + std::string(8, ' ') +
      "**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ') + std::string(40, '\0'));
  ExpectSettingsBlock(display, block);
}

// Regression: a character the code page lacks was stored as "?" without a
// word; it is named as the text command names it.
TEST(CliSettings, RegressionWelcomeCharacterTheCodePageLacksWasSilent) {
  CliOnSim display;
  const std::string to = display.TempFile("euro.ini");
  const CliResult result = display.RunBare({"settings", "save", to, "--welcome1",
                                            "\xE2\x82\xAC"
                                            "uro",
                                            "--welcome-codepage", "CP866"});
  ASSERT_EQ(result.exitCode, 0) << Describe(result);
  EXPECT_EQ(result.err.rfind("lumora-cli: warning: --welcome1: CP866 lacks \"\xE2\x82\xAC\": the "
                             "display shows \"?\" instead\n",
                             0),
            0u)
      << result.err;
  EXPECT_EQ(json::parse(ReadTestFile(to))["wel_mess1"], "?uro" + std::string(16, ' '));
}

}  // namespace
}  // namespace lumora::clitest
