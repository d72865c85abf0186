/*
 * Checks the way of a settings record to a file and back: naming, JSON text, save, load, and the
 * messages and warnings that come with them. DisplayInfoChange takes the window's controls into
 * the record, SaveSettingsFile writes it, and LoadSettingsFile fills record and controls again. A
 * load that fails must leave both untouched, which LoadExpectingFailure tests for each bad file.
 * Welcome lines are kept as code-page bytes, one per character, so many cases count characters
 * exactly. Each fixture test works in a folder of its own, created empty before it and removed
 * after it.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/file_io.h"
#include "common/hex.h"
#include "common/message_box.h"
#include "common/text.h"
#include "settings/display_info_sync.h"
#include "settings/download_basic_set.h"
#include "settings/settings_json.h"
#include "settings_test_support.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing_support::Shown;
using testing_support::Snapshot;

// The last dot of the file name starts the extension, but a dot in a folder name or at the very
// front of the name does not: "a.b.c" becomes "a.b.ini" and ".hidden" becomes ".hidden.ini". A
// path with no file name, "" or "dir/", stays as it is.
TEST(SettleSettingsFileName, AppendsOrReplacesTheExtension) {
  const struct {
    const char* name;
    const char* settled;
  } cases[] = {
      {"basic", "basic.ini"},
      {"basic.txt", "basic.ini"},
      {"basic.json", "basic.ini"},
      {"BASIC.INI", "BASIC.ini"},
      {"basic.ini", "basic.ini"},
      {"basic.settings-backup", "basic.ini"},
      {"basic.", "basic.ini"},
      {"a.b.c", "a.b.ini"},
      {"/tmp/dir.v2/basic", "/tmp/dir.v2/basic.ini"},
      {"dir.v2/basic.txt", "dir.v2/basic.ini"},
      {".hidden", ".hidden.ini"},
      {"dir/.hidden", "dir/.hidden.ini"},
      {"", ""},
      {"dir/", "dir/"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettleSettingsFileName(c.name), c.settled) << c.name;
}

// Process id and test name make the folder's name, so tests run side by side do not disturb each
// other. Record and controls start from the defaults, which the tests count on, such as Comm_No
// 255.
class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("lumora-settings-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(LoadDefaultSettings(info, controls));
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string PathOf(const std::string& name) const { return (dir / name).string(); }

  // Binary mode keeps line ends as given. The stream is a temporary, so the file is written out
  // and closed by the end of the statement, before a load opens it.
  static void WriteBytes(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary) << data;
  }

  // Loads path and checks that a failure left record and controls as they were.
  SettingsFileResult LoadExpectingFailure(const std::string& path) {
    const TDisplayInfo before = info;
    const auto controlsBefore = Snapshot(controls);
    SettingsFileResult result = LoadSettingsFile(path, info, controls, err);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.icon, MB_ICONWARNING_OK);
    EXPECT_EQ(result.message, err);
    EXPECT_EQ(info, before);
    EXPECT_EQ(Snapshot(controls), controlsBefore);
    return result;
  }

  fs::path dir;
  TDisplayInfo info;
  SettingsControls controls;
  std::string err;
};

TEST_F(SettingsFile, TextHoldsNineMembersIndented) {
  DisplayInfoChange(info, controls);
  // Quote, backslash, control byte 01 and line feed must be escaped. E9 stands in the text as a
  // character of its own and is shown here as UTF-8, C3 A9.
  info.wel_mess1 = "say \"hi\"\\\x01\n\xE9";
  EXPECT_EQ(TextToUtf8(BuildSettingsFileText(info)),
            "{\n"
            "    \"temp1\": 0,\n"
            "    \"Baud_Rate\": 0,\n"
            "    \"temp2\": 4,\n"
            "    \"Char_No\": 0,\n"
            "    \"Expand_Char_No\": 0,\n"
            "    \"Comm_No\": 255,\n"
            "    \"wel_mess1\": \"say \\\"hi\\\"\\\\\\u0001\\n\xC3\xA9\",\n"
            "    \"wel_mess2\": \"**HAVE A NICE DAY AND THANK YOU**                           \",\n"
            "    \"back_light\": 5\n"
            "}");
}

TEST_F(SettingsFile, SavedFileLoadsBackToTheSameWindow) {
  controls.cbb_down_BaudRate = 4;
  controls.cbb_down_CommandMode = 7;
  controls.SelectInterChar(FindInterCharByName("Russia"));
  controls.chk_Scroll2 = false;
  controls.edt_line1 = u"Привет";
  controls.edt_line2 = u"Спасибо за покупку";
  controls.rg_brightness = 3;
  DisplayInfoChange(info, controls);
  const auto saved = Snapshot(controls);
  const TDisplayInfo savedInfo = info;

  const SettingsFileResult save = SaveSettingsFile(PathOf("basic.txt"), info, err);
  ASSERT_TRUE(save.ok) << err;
  EXPECT_EQ(save.path, PathOf("basic.ini"));
  EXPECT_EQ(save.message, "Save Settings File Success:" + PathOf("basic.ini"));
  EXPECT_EQ(save.icon, MB_ICONINFORMATION_OK);
  EXPECT_FALSE(fs::exists(PathOf("basic.txt")));

  ASSERT_TRUE(LoadDefaultSettings(info, controls));
  DisplayInfoChange(info, controls);
  const SettingsFileResult load = LoadSettingsFile(save.path, info, controls, err);
  ASSERT_TRUE(load.ok) << err;
  EXPECT_EQ(load.message, "Load Settings Success!");
  EXPECT_EQ(load.icon, MB_ICONINFORMATION_OK);
  EXPECT_TRUE(load.warnings.empty());
  // The file holds the lines as the display takes them, padded with blanks.
  EXPECT_EQ(controls.edt_line1, PadRight(u"Привет", 20, u' '));
  EXPECT_EQ(controls.edt_line2, PadRight(u"Спасибо за покупку", 60, u' '));
  // saved was taken with the lines as typed, so the padding is taken off before the snapshots are
  // compared.
  controls.edt_line1 = u"Привет";
  controls.edt_line2 = u"Спасибо за покупку";
  EXPECT_EQ(Snapshot(controls), saved);
  EXPECT_EQ(Shown(controls).codePage, "CP866");
  EXPECT_EQ(info.wel_mess1, savedInfo.wel_mess1);
  EXPECT_EQ(info.temp2, savedInfo.temp2);
}

// Every byte value, 20 in line 1 and 60 in line 2 at a time.
TEST_F(SettingsFile, WelcomeBytesOfEveryValueSurviveSaveAndLoad) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (size_t first = 0; first < all.size(); first += 80) {
    SCOPED_TRACE(first);
    info.wel_mess1 = all.substr(first, 20);
    // substr throws for a start beyond the end, which the last round would ask for: 240 + 20 is
    // past 256.
    info.wel_mess2 = first + 20 < all.size() ? all.substr(first + 20, 60) : Bytes();
    const TDisplayInfo saved = info;
    ASSERT_TRUE(SaveSettingsFile(PathOf("bytes"), info, err).ok) << err;

    // Kept as ANSI bytes in the file, not as UTF-8.
    const Bytes file = ReadFileBytes(PathOf("bytes.ini"));
    if (first >= 160) {
      EXPECT_NE(file.find(saved.wel_mess2), std::string::npos);
    }

    info = TDisplayInfo();
    const SettingsFileResult load = LoadSettingsFile(PathOf("bytes.ini"), info, controls, err);
    ASSERT_TRUE(load.ok) << err;
    EXPECT_EQ(info.wel_mess1, saved.wel_mess1);
    EXPECT_EQ(info.wel_mess2, saved.wel_mess2);
  }
}

// Makes every file write beyond a few bytes fail for the life of the guard.
class FileSizeLimit {
 public:
  // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, write fails with EFBIG instead. So the signal is dealt with before the limit is set.
  // Both hold for the whole process, hence a guard with a short scope.
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // The hard limit stays, since a process without privilege could not raise it again in the
    // destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse: the limit goes first, so that no write meets it with the old handler back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(SettingsFile, FailedSaveKeepsTheOldFileAndReportsNoSuccess) {
  const std::string path = PathOf("basic.ini");
  WriteBytes(path, "{\"Comm_No\": 7}");
  SettingsFileResult result;
  {
    // 32 bytes are too few for the new text, so the save fails while writing. The block ends
    // before the checks, so they run without the limit.
    FileSizeLimit limit(32);
    result = SaveSettingsFile(path, info, err);
  }
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.icon, MB_ICONERROR_OK);
  EXPECT_EQ(result.message, err);
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_EQ(ReadFileBytes(path), "{\"Comm_No\": 7}");
  // One entry in the folder: the failed save left no second file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  result = SaveSettingsFile(PathOf("no-such-folder/basic"), info, err);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(err.find("no-such-folder"), std::string::npos) << err;

  // A settings file made read-only is refused, not replaced; one reached
  // through a link is written through it.
  const std::string kept = PathOf("kept.ini");
  WriteBytes(kept, "{}");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  result = SaveSettingsFile(kept, info, err);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.icon, MB_ICONERROR_OK);
  EXPECT_EQ(result.message, "cannot write file " + kept + ": the file is read-only");
  EXPECT_EQ(ReadFileBytes(kept), "{}");
  // The target is relative to the link's own folder, so it names the basic.ini written above.
  fs::create_symlink("basic.ini", PathOf("link.ini"));
  ASSERT_TRUE(SaveSettingsFile(PathOf("link.ini"), info, err).ok) << err;
  EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
  EXPECT_EQ(ReadFileBytes(path).rfind("{\n    \"temp1\"", 0), 0u);
}

// Three stages give three kinds of message: nothing to read (missing, empty or a folder), text
// that is not JSON, and JSON whose shape or types do not fit.
TEST_F(SettingsFile, LoadFailuresGiveTheirMessages) {
  EXPECT_EQ(LoadExpectingFailure(PathOf("missing.ini")).message, "Load Settings Error!");
  WriteBytes(PathOf("empty.ini"), "");
  EXPECT_EQ(LoadExpectingFailure(PathOf("empty.ini")).message, "Load Settings Error!");
  EXPECT_EQ(LoadExpectingFailure(dir.string()).message, "Load Settings Error!");
  WriteBytes(PathOf("text.ini"), "[Settings]\nComm_No=7\n");
  EXPECT_EQ(LoadExpectingFailure(PathOf("text.ini")).message, "Parsing failed!");
  WriteBytes(PathOf("array.ini"), "[{\"Comm_No\": 7}]");
  EXPECT_EQ(LoadExpectingFailure(PathOf("array.ini")).message.rfind("Get Settings Failed:", 0), 0u);
  // Comm_No comes first and is valid, so the helper's check for an unchanged record shows that a
  // bad member keeps the good ones before it out as well.
  WriteBytes(PathOf("type.ini"), "{\"Comm_No\": 7, \"Char_No\": \"12\"}");
  EXPECT_NE(LoadExpectingFailure(PathOf("type.ini")).message.find("\"Char_No\""),
            std::string::npos);
}

// A hand-edited file that is not JSON keeps "Parsing failed!"; the detail
// names the file and the place in characters of the whole file (blank lines
// before the object and characters outside ASCII included).
TEST_F(SettingsFile, SyntaxErrorNamesFileLineAndColumn) {
  const struct {
    const char* name;
    Bytes text;
    const char* place;  // the start of what follows "FILE, "
  } cases[] = {
      {"missing comma after blank lines", "\n\n{\n    \"Comm_No\": 7\n    \"Char_No\": 1\n}",
       "line 5, column 13: syntax error while parsing object - unexpected string literal; "
       "expected '}'"},
      {"stray word after a Latin-1 line", "{\"wel_mess1\": \"\xE9t\xE9\" x}",
       "line 1, column 21: syntax error while parsing object"},
      {"cut short", "{\"Comm_No\": 7",
       "line 1, column 14: syntax error while parsing object - unexpected end of input; "
       "expected '}'"},
      {"blanks only", "  \n ", "no JSON text, only blanks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(PathOf("hand.ini"), c.text);
    const SettingsFileResult result = LoadExpectingFailure(PathOf("hand.ini"));
    EXPECT_EQ(result.message, "Parsing failed!");
    EXPECT_EQ(result.detail.rfind(PathOf("hand.ini") + ", " + c.place, 0), 0u) << result.detail;
  }
}

// Unknown members and welcome lines the display will not show as written
// are named; the rest of the file is used as before.
TEST_F(SettingsFile, WarningsNameWhatTheDisplayWillNotTakeAsMeant) {
  const std::string longLine = "*** WELCOME TO OUR SHOP ***";                       // 27 characters
  // Six letters in twelve bytes. The last case is the counterpart: E9 followed by a blank cannot
  // be UTF-8, so code-page bytes pass without a warning.
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // UTF-8
  // Blanks at a line's end do not count towards its length: 20 x and four blanks give no warning.
  // An unknown member is named once however often it appears, in order of first appearance, and
  // one nested in another is not counted. With a to h unknown, five are named and "3 more" stands
  // for f, g and h.
  const struct {
    const char* name;
    Bytes text;
    std::vector<std::string> warnings;  // each after "FILE: "
    int commNo;                         // what the known members left
  } cases[] = {
      {"misspelt and unknown members",
       "{\"BaudRate\": 3, \"comm_no\": 7, \"Colour\": 1, \"BaudRate\": 4, \"Comm_No\": 7}",
       {"unknown member \"BaudRate\" skipped; did you mean \"Baud_Rate\"?",
        "unknown member \"comm_no\" skipped; did you mean \"Comm_No\"?",
        "unknown member \"Colour\" skipped"},
       7},
      {"welcome line 1 too long",
       "{\"wel_mess1\": \"" + longLine + "\"}",
       {"\"wel_mess1\" (line 1) is 27 characters long; the display takes 20: cut to its first "
        "20 characters"},
       255},
      {"welcome line 2 too long, and blanks after line 1",
       "{\"wel_mess1\": \"" + std::string(20, 'x') + "    \", \"wel_mess2\": \"" +
           std::string(61, 'y') + "\"}",
       {"\"wel_mess2\" (line 2) is 61 characters long; the display takes 60: cut to its first "
        "60 characters"},
       255},
      {"more unknown members than are named",
       "{\"a\": 1, \"b\": 1, \"c\": 1, \"a\": 2, \"d\": 1, \"e\": 1, \"f\": 1, \"g\": 1, "
       "\"Comm_No\": 7, \"h\": {\"i\": 1}}",
       {"unknown member \"a\" skipped", "unknown member \"b\" skipped",
        "unknown member \"c\" skipped", "unknown member \"d\" skipped",
        "unknown member \"e\" skipped", "and 3 more unknown members"},
       7},
      {"back_light no brightness carries",
       "{\"back_light\": 9}",
       {"\"back_light\" 9 is no brightness the display knows (6, 5, 4 and 3 are 20%, 40%, 60% "
        "and 100%): it loads as 60%"},
       255},
      {"back_light of an older tool",
       "{\"back_light\": 1}",
       {"\"back_light\" 1 is no brightness the display knows (6, 5, 4 and 3 are 20%, 40%, 60% "
        "and 100%): it loads as 100%"},
       255},
      {"back_light of each brightness",
       "{\"back_light\": 6, \"back_light\": 5, \"back_light\": 4, \"back_light\": 3}",
       {},
       255},
      {"welcome line 2 in UTF-8",
       "{\"wel_mess2\": \"" + cyrillic + "\"}",
       {"\"wel_mess2\" holds UTF-8 text (\"" + cyrillic +
        "\"), which the display shows as other characters: a welcome line holds one byte per "
        "character in the display's code page. Type it in the window and save the file, or "
        "write it with 'lumora-cli settings save FILE --welcome1 TEXT --welcome2 TEXT "
        "--welcome-codepage NAME'"},
       255},
      {"code-page bytes are no UTF-8", "{\"wel_mess1\": \"Caf\xE9 \xC8\xC0\"}", {}, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A load changes just the members a file has, so without fresh defaults Comm_No from one case
    // would carry over into the next.
    ASSERT_TRUE(LoadDefaultSettings(info, controls));
    WriteBytes(PathOf("hand.ini"), c.text);
    const SettingsFileResult result = LoadSettingsFile(PathOf("hand.ini"), info, controls, err);
    ASSERT_TRUE(result.ok) << err;
    EXPECT_EQ(result.message, "Load Settings Success!");
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(PathOf("hand.ini") + ": " + w);
    EXPECT_EQ(result.warnings, expected);
    EXPECT_EQ(info.Comm_No, c.commNo);
    EXPECT_EQ(info.Baud_Rate, 0);
  }
}

TEST_F(SettingsFile, EmptyObjectLoadsWithSuccessAndChangesNothing) {
  WriteBytes(PathOf("empty-object.ini"), "{}\r\n");
  const TDisplayInfo before = info;
  const auto controlsBefore = Snapshot(controls);
  EXPECT_TRUE(LoadSettingsFile(PathOf("empty-object.ini"), info, controls, err).ok) << err;
  EXPECT_EQ(info, before);
  EXPECT_EQ(Snapshot(controls), controlsBefore);
}

// Regression: a file saved as UTF-8 with a byte-order mark (as Notepad
// saves it) was refused with "invalid literal; last read: 'ï'", and UTF-16
// alike. The UTF-8 mark is passed over; UTF-16 is named, with what to do.
TEST_F(SettingsFile, RegressionFileWithAByteOrderMarkWasRefused) {
  WriteBytes(PathOf("notepad.ini"), "\xEF\xBB\xBF{\"Comm_No\": 7,\r\n\"wel_mess1\": \"HI\"}\r\n");
  const SettingsFileResult loaded = LoadSettingsFile(PathOf("notepad.ini"), info, controls, err);
  ASSERT_TRUE(loaded.ok) << err << loaded.detail;
  EXPECT_EQ(info.Comm_No, 7);
  EXPECT_EQ(info.wel_mess1, "HI");
  // A place after the mark is counted from the first character after it.
  WriteBytes(PathOf("notepad.ini"), "\xEF\xBB\xBF{\"Comm_No\" 7}");
  // The brace is character 1, the quoted name 2 to 10, the blank 11 and the 7 is 12, so the mark
  // adds nothing to the column.
  EXPECT_EQ(LoadExpectingFailure(PathOf("notepad.ini")).detail,
            PathOf("notepad.ini") +
                ", line 1, column 12: syntax error while parsing object separator - unexpected "
                "number literal; expected ':'");

  const struct {
    const char* name;
    // Built with a length of 6, the mark and two characters of two bytes each; without it the text
    // would end at the first zero byte.
    Bytes text;
  } utf16[] = {
      {"little-endian", Bytes("\xFF\xFE{\0}\0", 6)},
      {"big-endian", Bytes("\xFE\xFF\0{\0}", 6)},
  };
  for (const auto& c : utf16) {
    SCOPED_TRACE(c.name);
    WriteBytes(PathOf("unicode.ini"), c.text);
    const SettingsFileResult result = LoadExpectingFailure(PathOf("unicode.ini"));
    EXPECT_EQ(result.message, "Parsing failed!");
    EXPECT_EQ(result.detail, PathOf("unicode.ini") +
                                 ", the file is UTF-16 text (it starts with a UTF-16 byte-order "
                                 "mark), not ANSI text: save it as ANSI");
  }
}

// Regression: a welcome line longer than the display's line was kept whole,
// and the settings block, which has no separators, then carried every field
// behind it at another place. The line is cut to the display's line.
TEST_F(SettingsFile, RegressionLongWelcomeLineShiftedTheSettingsBlock) {
  WriteBytes(PathOf("long.ini"), "{\"wel_mess1\": \"This line is far too long for twenty\"}");
  const SettingsFileResult result = LoadSettingsFile(PathOf("long.ini"), info, controls, err);
  ASSERT_TRUE(result.ok) << err;
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(controls.edt_line1, u"This line is far too");
  DisplayInfoChange(info, controls);
  const Bytes block = BuildBasicSettingsBlock(info);
  ASSERT_EQ(block.size(), 127u);
  EXPECT_EQ(BytesToHex(block),
            "AA000004"
            "0000FF"
            "54686973206C696E652069732066617220746F6F" +  // "This line is far too"
                BytesToHex("**HAVE A NICE DAY AND THANK YOU**" + std::string(27, ' ')) +
                std::string(80, '0'));
}

TEST_F(SettingsFile, GraphicMembersAreReadButNeverWritten) {
  WriteBytes(PathOf("tft.ini"), "{\"tp_mode\": 3, \"main_str\": \"TFT\", \"bm_font_rgb\": 992}");
  ASSERT_TRUE(LoadSettingsFile(PathOf("tft.ini"), info, controls, err).ok) << err;
  EXPECT_EQ(info.tp_mode, 3);
  EXPECT_EQ(info.main_str, "TFT");
  EXPECT_EQ(info.bm_font_rgb_565, 992);
  const std::string text = TextToUtf8(BuildSettingsFileText(info));
  EXPECT_EQ(text.find("tp_mode"), std::string::npos);
  EXPECT_EQ(text.find("main_str"), std::string::npos);
}

// A long but valid file is read through to its end, whatever lies where.
TEST_F(SettingsFile, LongValidFileLoadsWhole) {
  // Baud_Rate stands behind 200000 blanks and a 70000-byte string, so it arrives only if the
  // reader gets through both.
  const Bytes text = "\n{\"Comm_No\": 7," + std::string(200000, ' ') + "\"main_str\": \"" +
                     std::string(70000, '\xE9') + "\", \"Baud_Rate\": 3}\n\n";
  WriteBytes(PathOf("long.ini"), text);
  ASSERT_TRUE(LoadSettingsFile(PathOf("long.ini"), info, controls, err).ok) << err;
  EXPECT_EQ(info.Comm_No, 7);
  EXPECT_EQ(info.main_str.size(), 70000u);
  EXPECT_EQ(info.main_str.find_first_not_of('\xE9'), std::string::npos);
  EXPECT_EQ(info.Baud_Rate, 3);
}

TEST_F(SettingsFile, HugeFilesFailCleanly) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  Bytes noise(10 * 1024 * 1024, '\0');
  // The size is a multiple of 4, so the last copy ends exactly at the end of noise.
  for (size_t i = 0; i < noise.size(); i += 4) {
    const uint32_t word = random();
    std::memcpy(&noise[i], &word, 4);
  }
  noise[0] = '{';  // past the first byte, so the reader has to look further
  WriteBytes(PathOf("noise.ini"), noise);
  EXPECT_EQ(LoadExpectingFailure(PathOf("noise.ini")).message, "Parsing failed!");

  const std::string huge = PathOf("huge.ini");
  WriteBytes(huge, "{}");
  // One byte over the limit of 33554432 (32 MiB), the smallest size that must be refused.
  fs::resize_file(huge, kMaxSettingsFileSize + 1);  // sparse: costs no disk
  const std::string message = LoadExpectingFailure(huge).message;
  EXPECT_NE(message.find(huge), std::string::npos) << message;
  EXPECT_NE(message.find("too large: 33554433 bytes"), std::string::npos) << message;
}

}  // namespace
}  // namespace lumora
