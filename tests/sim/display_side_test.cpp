// The display's side of the display commands and the basic-settings block.
#include <gtest/gtest.h>

#include "case_names.h"
#include "sim_fixture.h"

namespace lumora::simtest {
namespace {

using nlohmann::json;

// ---- Screen and cursor ----------------------------------------------------

struct ScreenCase {
  const char* name;
  const char* input;  // hex
  // Compared whole, so each expected line is padded with blanks to all 20 columns.
  const char* line1;
  const char* line2;
  // Row and column count from 1 and name the cell the next character will take: after "AB" at home
  // the cursor is at row 1, column 3.
  int row;
  int col;
};

class ScreenTest : public testing::TestWithParam<ScreenCase> {};

// Each case gets a display of its own, so cursor, code page and text never carry over from one
// case to the next. The state examined is the one SendTaken returns once the display has taken
// every byte of the input.
TEST_P(ScreenTest, ShowsTextAtTheCursor) {
  const ScreenCase& c = GetParam();
  SimLine display;
  const json state = display.SendTaken(H(c.input));
  EXPECT_EQ(state["screen"][0], c.line1);
  EXPECT_EQ(state["screen"][1], c.line2);
  EXPECT_EQ(state["cursor"]["row"], c.row);
  EXPECT_EQ(state["cursor"]["col"], c.col);
}

// 20 and 40 character runs for the wrap cases.
#define ROW_A "4142434445464748494A4B4C4D4E4F5051525354"  // A..T
// Lower case, so that a character landing on the wrong line shows. Neither run has blanks or
// separators, which lets them be joined to other hex literals.
#define ROW_B "6162636465666768696A6B6C6D6E6F7071727374"  // a..t

// In "1F 24 05 02" column 5 comes before row 2, so "AB" fills columns 5 and 6 and leaves the
// cursor at 7. Column 15h is 21, one past the edge: the whole command is dropped, its 03 included,
// and "Q" stays at home. After forty characters "Z" replaces only the "A", since wrapping back
// clears nothing. In CursorControls 08 steps back onto "B", "C" overwrites it, 0D returns to
// column 1 and 0A goes down a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenTest,
    testing::Values(ScreenCase{"TextAtHome", "0C 41 42", "AB                  ",
                               "                    ", 1, 3},
                    ScreenCase{"PositionColumnFirstThenRow", "0C 1F 24 05 02 41 42",
                               "                    ", "    AB              ", 2, 7},
                    ScreenCase{"WrapsFromLineOneToLineTwo", "0C" ROW_A "55", "ABCDEFGHIJKLMNOPQRST",
                               "U                   ", 2, 2},
                    ScreenCase{"WrapsAfterFortyBackToLineOne", "0C" ROW_A ROW_B "5A",
                               "ZBCDEFGHIJKLMNOPQRST", "abcdefghijklmnopqrst", 1, 2},
                    ScreenCase{"HomeThenOverwrite", "0C 41 42 43 0B 78", "xBC                 ",
                               "                    ", 1, 2},
                    ScreenCase{"ClearBlanksAndHomes", "41 42 1F 24 03 02 0C",
                               "                    ", "                    ", 1, 1},
                    ScreenCase{"PositionOutsideTheScreenIsRefused", "0C 1F 24 15 03 51",
                               "Q                   ", "                    ", 1, 2},
                    ScreenCase{"InitializeClears", "41 42 1B 40", "                    ",
                               "                    ", 1, 1},
                    ScreenCase{"CursorControls", "0C 41 42 08 43 0D 0A 44", "AC                  ",
                               "D                   ", 2, 2},
                    ScreenCase{"NulByteShowsNothing", "0C 00 41", "A                   ",
                               "                    ", 1, 2}),
    CaseName());

TEST(ScreenState, KeepsTheRawBytesOfEachLine) {
  SimLine display;
  const json state = display.SendTaken(H("0C 1F 24 14 01 80 41"));
  EXPECT_EQ(state["screen_hex"][0], "2020202020202020202020202020202020202080");
  EXPECT_EQ(state["screen_hex"][1], "4120202020202020202020202020202020202020");
}

// A test pattern holds the byte AAh as a character: only right after a date
// check does AAh begin a settings block.
TEST(ScreenState, ShowsAaAsTextOutsideTheSettingsBlock) {
  SimLine display;
  // 0B homes, then exactly 40 bytes fill both lines. AAh is the eleventh of them; were it taken as
  // the start of a block, the bytes behind it would be missing from the screen.
  const json state = display.SendTaken(
      H("0Ba0a1a2a3a4a5a6a7a8a9aaabacadaeaf20202020b0b1b2b3b4b5b6b7b8b9babbbcbdbebf20202020"));
  EXPECT_EQ(state["screen_hex"][0], "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF20202020");
  EXPECT_EQ(state["screen_hex"][1], "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF20202020");
  EXPECT_EQ(state["settings_block_hex"], "");
}

// ---- Frames, brightness, character sets -----------------------------------

TEST(Frames, RecordsEachFrameByKindAndJoinsTextRuns) {
  SimLine display;
  const json state =
      display.SendTaken(H("0C 41 42 43 1F 24 01 02 44 1F 58 02 02 05 0C 02 06 11 1B 52 03 1B 74 0F "
                          "1B 40 0B 02 1D AA 55 "
                          "1B 99 01"));
  // One kind for each command sent, in order. The three letters 41 42 43 make a single text frame,
  // and the position command between them and 44 keeps 44 apart. Both ways of choosing a character
  // set (02 05, 1B 52) and a code page (02 06, 1B 74) give the same kind.
  EXPECT_EQ(FrameKinds(state),
            (std::vector<std::string>{"clear", "text", "position", "text", "brightness",
                                      "interchar", "codepage", "interchar", "codepage",
                                      "initialize", "home", "restart", "unknown", "ignored"}));
  EXPECT_EQ(state["frames"][1]["hex"], "414243");
  EXPECT_EQ(state["frames"][2]["hex"], "1F240102");
}

// --no-traffic: the display works as always, but keeps no record of the
// line's bytes; only their counts per speed remain.
TEST(Frames, NoTrafficKeepsNoRecordOfTheLine) {
  SimLine display({"--no-traffic"});
  // Ask rather than SendTaken: SendTaken waits for rx_hex to match, and here that stays empty. Two
  // hex digits are the one answer byte of the date check.
  ASSERT_EQ(Hex(display.Ask(H("0C 41 42 43 1B EF 02 00 02 00 00 07 01 06"), 1)).size(), 2u);
  json state;
  ASSERT_TRUE(display.Sim().WaitForState(
      [](const json& s) { return s["wire"].size() == 1 && s["wire"][0]["rx"] == 14; },
      std::chrono::seconds(5), &state))
      << state["wire"].dump();
  EXPECT_EQ(state["wire"][0]["tx"], 1);
  EXPECT_EQ(state["screen"][0], "ABC                 ");
  EXPECT_EQ(state["rx_hex"], "");
  EXPECT_EQ(state["tx_hex"], "");
  EXPECT_TRUE(state["frames"].empty()) << state["frames"].dump();
}

TEST(Frames, BrightnessTakesLevelsOneToFourOnly) {
  SimLine display;
  // Level 2 differs from the 4 that initialize restores, so the next two lines can tell a refused
  // level from one that resets the brightness.
  EXPECT_EQ(display.SendTaken(H("1F 58 02"))["brightness"], 2);
  EXPECT_EQ(display.SendTaken(H("1F 58 09"))["brightness"], 2);
  EXPECT_EQ(display.SendTaken(H("1F 58 00"))["brightness"], 2);
  EXPECT_EQ(display.SendTaken(H("1B 40"))["brightness"], 4);
}

struct CodePageCase {
  const char* name;
  const char* select;  // hex frames before the text
  const char* shown;   // how 80h looks then (UTF-8)
  // Null when the case selects no code page; the state then holds a JSON null.
  const char* numbering;
  int codepage;
};

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, DecodesTheScreenInTheSelectedCodePage) {
  const CodePageCase& c = GetParam();
  SimLine display;
  // The selection comes before the clear and the character, and an empty one leaves the display as
  // it started.
  const json state = display.SendTaken(H(std::string(c.select) + " 0C 80"));
  EXPECT_EQ(state["screen"][0], std::string(c.shown) + std::string(19, ' '));
  EXPECT_EQ(state["codepage"], c.codepage);
  // A null pointer must not reach the comparison below, which would read it as a C string.
  if (c.numbering) {
    EXPECT_EQ(state["numbering"], c.numbering);
  } else {
    EXPECT_TRUE(state["numbering"].is_null());
  }
}

// The same number means different pages in the two numberings: 11h (17) is CP866 after 02 06 but
// CP737 after 1B 74, where CP866 is 0Fh (15).
INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageTest,
    testing::Values(CodePageCase{"DefaultIsCp437", "", "\u00C7", nullptr, 0},
                    CodePageCase{"NewNumbering17IsCp866", "02 06 11", "\u0410", "new", 17},
                    CodePageCase{"OldNumbering15IsCp866", "1B 74 0F", "\u0410", "old", 15},
                    CodePageCase{"OldNumbering17IsCp737", "1B 74 11", "\u0391", "old", 17},
                    CodePageCase{"NewNumbering16IsWindows1252", "02 06 10", "\u20AC", "new", 16}),
    CaseName());

// ---- Answers ----------------------------------------------------------------

struct AnswerCase {
  const char* name;
  std::vector<std::string> args;
  const char* request;
  const char* answer;  // hex, "" for none
};

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, AnswersAsTheFirmwareDoes) {
  const AnswerCase& c = GetParam();
  SimLine display(c.args);
  const Bytes expected = H(c.answer);
  if (expected.empty()) {
    // Waiting until the request has been taken makes the silence mean something: the display had
    // the bytes and still sent nothing.
    display.SendTaken(H(c.request));
    EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
  } else {
    EXPECT_EQ(Hex(display.Ask(H(c.request), expected.size())), Hex(expected));
  }
}

// The second version byte is the version plus 0Eh: 30 is 1Eh and gives 2Ch, 18 is 12h and gives
// 20h. A date check carries one decimal digit per byte, so 02 00 02 00 00 07 01 06 reads
// 2020-07-16.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerTest,
    testing::Values(
        AnswerCase{"VersionThirty", {}, "02 0E", "02 2C"},
        AnswerCase{"VersionEighteen", {"--firmware-version", "18"}, "02 0E", "02 20"},
        AnswerCase{"WrongVersionLeadByte", {"--wrong-version"}, "02 0E", "03 2C"},
        AnswerCase{"DateCheck16July2020", {}, "1B EF 02 00 02 00 00 07 01 06", "37"},
        AnswerCase{"DateCheck31December2009", {}, "1B EF 02 00 00 09 01 02 03 01", "CA"},
        AnswerCase{"SilentVersion", {"--silent"}, "02 0E", ""},
        AnswerCase{"SilentDateCheck", {"--silent"}, "1B EF 02 00 02 00 00 07 01 06", ""}),
    CaseName());

TEST(Answers, WrongDateCheckGivesAnotherByte) {
  SimLine display({"--wrong-date-check"});
  const Bytes answer = display.Ask(H("1B EF 02 00 02 00 00 07 01 06"), 1);
  // Without this a display that did not answer would pass, since empty text also differs from
  // "37".
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_NE(Hex(answer), "37");
}

// ---- Basic-settings block and restart -------------------------------------

// AA, temp1, Baud_Rate 1 (19200), temp2, Char_No 12, Expand_Char_No 17
// (CP866), Comm_No 255, then the welcome lines and 00h up to 127 bytes.
Bytes SettingsBlock(const Bytes& line1, const Bytes& line2, size_t length = 127) {
  Bytes block = H("AA 00 01 04 0C 11 FF") + line1 + line2;
  // Only ever lengthens: resize on a longer block would cut its welcome text. With lines of 20 and
  // 60 bytes the block has 7 + 80 = 87 bytes and gets 40 zeros.
  if (block.size() < length) block.resize(length, '\0');
  return block;
}

TEST(SettingsBlock, IsStoredAppliedAndShownAtRestart) {
  SimLine display;
  const Bytes line1 = Bytes("*** VFD ") + "\x80\x81\x82" + " ***     ";  // 20 bytes, CP866
  const Bytes line2 = "THANK YOU" + Bytes(51, ' ');
  const Bytes block = SettingsBlock(line1, line2);
  display.SendTaken(H("1B 40"));
  // Waiting for the answer puts the block right behind a completed date check, the only place
  // where AAh opens one.
  ASSERT_EQ(Hex(display.Ask(H("1B EF 02 00 02 00 00 07 01 06"), 1)), "37");
  display.Line().Send(block);
  json state;
  ASSERT_TRUE(
      display.Sim().WaitForState([](const json& s) { return s["settings_block_hex"] != ""; },
                                 std::chrono::seconds(3), &state));
  EXPECT_EQ(state["settings_block_hex"], Hex(block));
  // The settings count as soon as the block is stored, before any restart; the welcome lines wait
  // for the restart below.
  EXPECT_EQ(state["baud"], 19200);
  EXPECT_EQ(state["interchar"], 12);
  EXPECT_EQ(state["codepage"], 17);
  EXPECT_EQ(state["numbering"], "new");

  // The display now listens at 19200 only.
  display.Line().SetSpeed(19200);
  display.Line().Send(H("02 1D AA 55"));
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["restarts"] == 1; },
                                         std::chrono::seconds(3), &state));
  EXPECT_EQ(state["screen"][0], "*** VFD \u0410\u0411\u0412 ***     ");
  // Of the 60 bytes stored for the second line the screen shows the first 20.
  EXPECT_EQ(state["screen"][1], "THANK YOU           ");
}

// Welcome texts in a double-byte code page make the block longer than 127
// bytes; the display takes it whole.
TEST(SettingsBlock, TakesALongerBlockWhole) {
  SimLine display;
  const Bytes block = SettingsBlock(Bytes(40, 'x'), Bytes(110, 'y'), 157);
  // 7 + 40 + 110 bytes already make 157, so the block carries no padding that could mark its end.
  ASSERT_EQ(block.size(), 157u);
  ASSERT_EQ(display.Ask(H("1B EF 02 00 02 00 00 07 01 06"), 1).size(), 1u);
  display.Line().Send(block);
  json state;
  ASSERT_TRUE(
      display.Sim().WaitForState([](const json& s) { return s["settings_block_hex"] != ""; },
                                 std::chrono::seconds(3), &state));
  EXPECT_EQ(state["settings_block_hex"], Hex(block));
  EXPECT_EQ(FrameKinds(state).back(), "settings");
}

// Regression: a restart sent right behind a settings block was read as part
// of the block. The padding shows where a 127-byte block ends: a restart
// right behind it, with no pause in the line, is a frame of its own.
TEST(SettingsBlock, RegressionRestartRightBehindAPaddedBlockWasTakenIntoIt) {
  SimLine display;
  ASSERT_EQ(display.Ask(H("1B EF 02 00 02 00 00 07 01 06"), 1).size(), 1u);
  const Bytes block = SettingsBlock("HELLO" + Bytes(15, ' '), Bytes(60, ' '));
  // Sent in one piece, so no pause can separate the two; only the zeros filling the block to 127
  // bytes do.
  display.Line().Send(block + H("02 1D AA 55"));
  json state;
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["restarts"] == 1; },
                                         std::chrono::seconds(3), &state))
      << state["frames"].dump();
  EXPECT_EQ(state["settings_block_hex"], Hex(block));
}

TEST(SettingsBlock, RestartWithoutSettingsShowsABlankScreen) {
  SimLine display;
  // Text on the screen first, so that the blank line afterwards is the work of the restart.
  display.SendTaken(H("41 42"));
  const json state = display.SendTaken(H("02 1D AA 55"));
  EXPECT_EQ(state["restarts"], 1);
  EXPECT_EQ(state["screen"][0], std::string(20, ' '));
}

// ---- Line faults --------------------------------------------------------------

TEST(LineFaults, BytesAtAnotherSpeedOrFramingAreGarbage) {
  // The tool's end opens at 19200 while the display listens at 9600.
  SimLine display({}, 19200);
  display.Line().Send(H("02 0E"));
  // Besides proving there is no answer, this lets the line go quiet before the speed changes. From
  // then on the speed is right and only the stop bits are wrong.
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
  display.Line().SetSpeed(9600);
  display.Line().SetTwoStopBits();
  display.Line().Send(H("02 0E 0C"));
  EXPECT_EQ(Hex(display.Line().ReadQuiet()), "");
  json state;
  // Two bytes at the wrong speed and three with the wrong framing. They are counted but never
  // enter rx_hex, so SendTaken could not be used here.
  ASSERT_TRUE(display.Sim().WaitForState([](const json& s) { return s["garbage_bytes"] == 5; },
                                         std::chrono::seconds(3), &state));
  EXPECT_EQ(state["rx_hex"], "");
  EXPECT_EQ(state["frames"].size(), 0u);
}

TEST(LineFaults, DropsAFrameWhoseRestNeverComes) {
  SimLine display;
  // The first three bytes of a date check, whose eight digits are missing.
  display.Line().Send(H("1B EF 02"));
  json state;
  ASSERT_TRUE(display.Sim().WaitForState(
      [](const json& s) { return !s["frames"].empty() && s["frames"][0]["kind"] == "incomplete"; },
      std::chrono::seconds(3), &state));
  EXPECT_EQ(state["frames"][0]["hex"], "1BEF02");
  // Were the broken frame still open, these two bytes would be taken as its digits and no version
  // would come back.
  EXPECT_EQ(Hex(display.Ask(H("02 0E"), 2)), "022C");
}

}  // namespace
}  // namespace lumora::simtest
