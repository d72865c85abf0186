// The profile reader: what a good profile gives (the settings block as the
// window would send it, the files made whole), and for each fault the
// message with the file, line and column a person looks at.
#include "rollout/profile_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "common/hex.h"
#include "display/screen_actions.h"
#include "download/flash_catalogue.h"
#include "settings/catalogue.h"
#include "temp_dir.h"
#include "test_files.h"

namespace lumora {
namespace {

using testing::TempDir;

// Every member, the settings block inline; fw.bin must exist beside it.
constexpr const char* kFullProfile = R"({
  "lumora_profile": 1,
  "description": "Store 12, front counter",
  "model": "HV310-MK",
  "settings": {"Baud_Rate": 1, "Comm_No": 7, "Colour": 2},
  "charset": {"interchar": "Russia", "firmware_if_unread": "old"},
  "brightness": "100%",
  "welcome": {"line1": "Добро пожаловать", "line2": "Спасибо!"},
  "fonts": ["CP866", "mini_cp866", "CP866"],
  "firmware": {"file": "fw/vfd-31.bin", "version": 31}
})";

// A profile names its firmware and settings files relative to its own folder, so what a test
// writes here is where ReadProfile looks for it. Write returns the full path, which the messages
// repeat.
struct ProfileFolder {
  TempDir dir;
  std::string Write(const std::string& name, const std::string& text) const {
    WriteTestFile(dir.File(name), text);
    return dir.File(name);
  }
};

std::string Hex(const Bytes& bytes) { return BytesToHex(bytes); }

// count blanks of a padded welcome line, in hex.
std::string HexSpaces(int count) { return BytesToHex(Bytes(static_cast<size_t>(count), ' ')); }

// A warning does not fail the read: the unknown "Colour" is skipped, and Baud_Rate and Comm_No
// beside it still reach the block.
TEST(ProfileReader, AFullProfileGivesEveryStepsValues) {
  ProfileFolder folder;
  // The firmware file must be in place before the read, since a profile whose firmware file is
  // missing is refused.
  std::filesystem::create_directory(folder.dir.File("fw"));
  folder.Write("fw/vfd-31.bin", "firmware");
  const std::string path = folder.Write("store.json", kFullProfile);
  Profile profile;
  std::vector<std::string> warnings;
  const OpResult read = ReadProfile(path, profile, &warnings);
  ASSERT_TRUE(read.ok) << read.error;

  EXPECT_EQ(profile.path, path);
  EXPECT_EQ(profile.description, "Store 12, front counter");
  EXPECT_EQ(profile.model, "HV310-MK");
  ASSERT_TRUE(profile.brightnessItem.has_value());
  // The item is the zero-based place among the percentages 20, 40, 60, 100, so "100%" gives 3. The
  // value may be text with a percent sign, as here, or a bare number.
  EXPECT_EQ(*profile.brightnessItem, 3);
  ASSERT_TRUE(profile.charset.has_value());
  EXPECT_EQ(profile.charset->interCharRow, FindInterCharByName("Russia"));
  EXPECT_EQ(profile.charset->codePageRow, FindCodePageByName("CP866"));  // the set's own
  EXPECT_EQ(profile.charset->numberingIfUnread, kFirmwareBelow30);
  EXPECT_EQ(profile.fonts, ProfileFonts::kList);
  // Three names give two rows: the second "CP866" is dropped with a warning, the order of first
  // mention is kept, and "mini_cp866" finds its row in spite of its lower case.
  EXPECT_EQ(profile.fontRows, (std::vector<int>{FindDownRow("CP866"), FindDownRow("mini_CP866")}));
  ASSERT_TRUE(profile.firmware.has_value());
  EXPECT_EQ(profile.firmware->file, folder.dir.File("fw/vfd-31.bin"));
  EXPECT_EQ(profile.firmware->version, 31);

  // The block as "Download Setting" sends it: the profile's character set,
  // code page and brightness in it, the welcome lines in CP866, padded.
  ASSERT_TRUE(profile.settings.has_value());
  // Four members feed this one block: "settings" gives the speed and Comm_No, "charset" the two
  // character numbers, "brightness" the two back_light fields and "welcome" the two lines.
  const TDisplayInfo& info = *profile.settings;
  EXPECT_EQ(info.Baud_Rate, 1);
  EXPECT_EQ(info.Comm_No, 7);
  EXPECT_EQ(info.temp2, 0x04);
  EXPECT_EQ(info.Char_No, 12);
  EXPECT_EQ(info.Expand_Char_No, 17);
  // Item 3 gives back_light 3 and back_light_set 4, while 40 % in the settings file test gives 5
  // and 2. The two fields run in opposite directions, so they must not be swapped.
  EXPECT_EQ(info.back_light, 3);
  EXPECT_EQ(info.back_light_set, 4);
  EXPECT_EQ(Hex(info.wel_mess1), "84AEA1E0AE20AFAEA6A0ABAEA2A0E2EC20202020");
  // The second field is 60 bytes long: 8 for the text and 52 blanks.
  EXPECT_EQ(Hex(info.wel_mess2), "91AFA0E1A8A1AE21" + HexSpaces(52));

  EXPECT_EQ(warnings, (std::vector<std::string>{
                          path + ":5:46: unknown member \"Colour\" skipped",
                          path + ":9:36: font set \"CP866\" is named twice; it is written once",
                      }));
}

// Fixture files a case may need beside its profile.
struct FixtureFile {
  const char* name;
  // May be empty: the file is written all the same, which sets the empty firmware file apart from
  // the missing one.
  std::string bytes;
};

// One faulty profile and the message it must give. Each row gets a fresh folder, so a file it
// needs must be in its own list.
struct FaultCase {
  const char* name;
  // The whole text of the file, so that a row can also spoil the format member or the outer
  // object; Head() supplies both for the other rows.
  std::string profile;
  // Starts with line and column. DIR stands for the test's folder, known only at run time. The
  // text may stop early, because only the start of the message is compared.
  std::string error;  // after "PATH:"
  std::vector<FixtureFile> files = {};
};

// Most cases put their fault on line 3 below this head.
std::string Head(const std::string& rest) { return "{\n  \"lumora_profile\": 1,\n" + rest + "\n}"; }

// Places count from 1: under Head() a member indented by two blanks is at 3:3. In the syntax error
// row the place is the last character of the unexpected token, "all" in columns 11 to 15. In the
// nesting row the outer object is level 1 and the brackets begin at column 14, so column 44 opens
// level 32 and column 45 is the first too deep; the fault is reported there, before the missing
// end of the text is.
const FaultCase kFaultCases[] = {
    {"no format member", "{\n  \"model\": \"HV310-MK\"\n}",
     "1:1: no \"lumora_profile\" member: this is no Lumora profile (this tool reads version 1, "
     "written \"lumora_profile\": 1)"},
    {"a later format", "{\n  \"lumora_profile\": 2\n}",
     "2:3: profile version 2 is not read here: this tool reads version 1"},
    {"the format as a string", "{ \"lumora_profile\": \"1\" }",
     "1:3: profile version \"1\" is not read here: this tool reads version 1"},
    {"no JSON object", "[1, 2]", "1:1: a profile is a JSON object ({ ... })"},
    {"values nested without end",
     "{\"lumora_profile\": 1,\n \"settings\": " + std::string(100000, '['),
     "2:45: the values are nested more than 32 deep"},
    {"a syntax error", Head("  \"brightness\": 60,\n  \"fonts\" \"all\""),
     "4:15: syntax error while parsing object separator - unexpected string literal; expected "
     "':'"},
    {"a misspelt member", Head("  \"brightnes\": 60"),
     "3:3: unknown member \"brightnes\"; a profile's members are lumora_profile, description, "
     "model, settings, charset, brightness, glyphs, welcome, fonts, firmware"},
    {"a glyph into a code page that has the sign",
     Head("  \"glyphs\": {\"CP437\": {\"£\": \"FF\"}}"), "3:24: CP437 has \"£\" already, at 9C"},
    {"a glyph into a cell of a letter", Head("  \"glyphs\": {\"CP866\": {\"₽\": \"80\"}}"),
     "3:24: \"80\" is no cell of CP866 that a sign can take without losing a character; "
     "'lumora-cli glyph cells --codepage CP866' lists the cells a sign can take"},
    {"a glyph of an unknown code page", Head("  \"glyphs\": {\"CP999\": {\"₽\": \"FF\"}}"),
     "3:14: unknown code page \"CP999\"; choose one of: "},
    {"two glyphs in one cell",
     Head(
         "  \"glyphs\": {\"CP866\": {\"₽\": \"FF\",\n                         \"€\": \"FF\"}}"),
     "4:26: two signs in cell FF of CP866"},
    {"a glyph's cell as a number", Head("  \"glyphs\": {\"WCP1252\": {\"₽\": 81}}"),
     "3:26: the cell of \"₽\" is 81; it must be two hex digits in quotes, as \"FF\""},
    {"a member named with control characters", Head("  \"\\u001b[2J\\u009b\": 1"),
     "3:3: unknown member \"\\x1B[2J\\xC2\\x9B\"; a profile's members are "},
    {"a firmware file named with an escape sequence",
     Head("  \"firmware\": {\"file\": \"fw\\u001b[2J.bin\", \"version\": 31}"),
     "3:16: the firmware file's name holds the control character U+001B; it must be plain text"},
    {"a settings file named with an escape sequence", Head("  \"settings\": \"s\\u009b2J.json\""),
     "3:3: the settings file's name holds the control character U+009B; it must be plain text"},
    {"a description with an escape sequence", Head("  \"description\": \"Store \\u001b[2J12\""),
     "3:3: \"description\" holds the control character U+001B; it must be plain text"},
    {"an unknown model", Head("  \"model\": \"VFD-X\""),
     "3:3: unknown model \"VFD-X\": the models this tool writes to are HV310--MKA, HV310--MKB, "
     "HV310-MKC, HV310-MKD, HV520--MK, HV310-MK, HV520-MK"},
    {"a brightness of no item", Head("  \"brightness\": 50"),
     "3:3: \"brightness\" is 50; it must be one of the percentages 20, 40, 60, 100"},
    {"an unknown font set", Head("  \"fonts\": [\"CP866\",\n            \"CP999\"]"),
     "4:13: unknown font set \"CP999\": the built-in sets are "},
    {"fonts neither all, none nor a list", Head("  \"fonts\": \"some\""),
     "3:3: \"fonts\" is \"some\"; it must be \"all\", \"none\" or a list of font set names"},
    {"an unknown character set", Head("  \"charset\": {\"interchar\": \"Atlantis\"}"),
     "3:15: unknown character set \"Atlantis\": the character sets are "},
    {"a character set without interchar", Head("  \"charset\": {\"codepage\": \"CP866\"}"),
     "3:3: \"charset\" needs \"interchar\", the international character set: "},
    {"an unknown member of charset", Head("  \"charset\": {\"interchar\": \"USA\", \"page\": 1}"),
     "3:35: unknown member \"page\" of \"charset\"; its members are interchar, codepage, "
     "firmware_if_unread"},
    {"a firmware file that is not there",
     Head("  \"firmware\": {\"file\": \"fw/missing.bin\", \"version\": 31}"),
     "3:16: firmware file: Cannot read DIR/fw/missing.bin: no such file"},
    {"a firmware without its version",
     Head("  \"firmware\": {\"file\": \"fw.bin\"}"),
     "3:3: \"firmware\" needs both \"file\" and \"version\", the version the display reports once "
     "it runs that file",
     {{"fw.bin", "x"}}},
    {"a firmware version out of range",
     Head("  \"firmware\": {\"file\": \"fw.bin\", \"version\": 300}"),
     "3:34: \"version\" is 300; it must be a whole number from 0 to 241",
     {{"fw.bin", "x"}}},
    {"an empty firmware file",
     Head("  \"firmware\": {\"file\": \"fw.bin\", \"version\": 31}"),
     "3:16: firmware file DIR/fw.bin is empty",
     {{"fw.bin", ""}}},
    {"a settings file that is not there", Head("  \"settings\": \"store.ini\""),
     "3:3: cannot read DIR/store.ini: no such file"},
    {"a settings file that is no JSON",
     Head("  \"settings\": \"store.ini\""),
     "3:3: DIR/store.ini, line 1, column 15: syntax error while parsing object key "
     "- unexpected end of input; expected string literal",
     {{"store.ini", "{\"Comm_No\": 7,\n"}}},
    {"an inline member of the wrong type", Head("  \"settings\": {\n    \"Comm_No\": \"seven\"}"),
     "4:5: settings: \"Comm_No\" must be a number, not a string"},
    {"an inline speed the display does not know", Head("  \"settings\": {\"Baud_Rate\": 9}"),
     "3:3: Baud_Rate 9 is no baud rate the display knows"},
    {"welcome lines without settings", Head("  \"welcome\": {\"line1\": \"Hello\"}"),
     "3:3: \"welcome\" needs a \"settings\" block: the welcome lines reach the display only "
     "inside it"},
    {"a welcome character the code page lacks",
     Head("  \"settings\": {},\n  \"welcome\": {\"codepage\": \"CP866\",\n    \"line2\": "
          "\"Цена 5 €\"}"),
     "5:5: welcome line 2 (\"line2\"): CP866 lacks \"€\""},
    {"a welcome line longer than the display's",
     Head("  \"settings\": {},\n  \"welcome\": {\"line1\": \"123456789012345678901\"}"),
     "4:15: \"line1\" is 21 characters long; the display's line 1 takes 20"},
    {"a welcome code page of no row",
     Head("  \"settings\": {},\n  \"welcome\": {\"codepage\": \"CP9999\"}"),
     "4:15: unknown code page \"CP9999\": the code pages are "},
};

class ProfileFaultTest : public ::testing::TestWithParam<FaultCase> {};

// A failed read must leave no half-read values in the caller's profile, even when good members
// stand before the faulty one, as in the welcome rows that begin with a "settings" block.
TEST_P(ProfileFaultTest, NamesTheFileLineAndColumnAndKeepsTheProfile) {
  const FaultCase& c = GetParam();
  ProfileFolder folder;
  // Written before the read, because ReadProfile looks at the firmware and settings files itself
  // and reports their faults at a place in the profile.
  for (const FixtureFile& file : c.files) folder.Write(file.name, file.bytes);
  const std::string path = folder.Write("p.json", c.profile);
  Profile profile;
  // A description that no row's profile holds, so a cleared profile and a partly filled one would
  // both be noticed.
  profile.description = "as it was";
  const OpResult read = ReadProfile(path, profile);
  ASSERT_FALSE(read.ok);
  std::string expected = path + ":" + c.error;
  // The search starts over after each replacement and ends when no DIR is left.
  for (size_t at; (at = expected.find("DIR")) != std::string::npos;) {
    expected.replace(at, 3, folder.dir.path());
  }
  // The lists of names at the end of some messages are the catalogue's.
  EXPECT_EQ(read.error.substr(0, expected.size()), expected) << read.error;
  EXPECT_EQ(profile.description, "as it was");
}

// Each row becomes a test of its own, so a failed ASSERT ends that row and the others still run.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileFaultTest, ::testing::ValuesIn(kFaultCases), CaseName());

// What stands between the file and its text: its size, its encoding.
TEST(ProfileReader, RefusesWhatIsNoProfileTextBeforeParsing) {
  ProfileFolder folder;
  const struct {
    const char* name;
    // A std::string because the UTF-16 text holds zero bytes: its explicit length of 6 covers the
    // two-byte mark and two characters of two bytes, where a C string would end after the "{".
    std::string bytes;
    // No line or column comes first, since the file is refused before it is parsed. An empty text
    // marks the size case, whose message has the path in its middle.
    std::string error;  // after "PATH"
  } cases[] = {
      {"empty", " \n", ": the file is empty"},
      {"UTF-16", std::string("\xFF\xFE{\0}\0", 6),
       ": the file is UTF-16 text (it starts with a UTF-16 byte-order mark): save it as UTF-8"},
      {"too large", std::string(kMaxProfileSize + 1, ' '), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Write("p.json", c.bytes);
    Profile profile;
    const OpResult read = ReadProfile(path, profile);
    ASSERT_FALSE(read.ok);
    // With position 0, rfind can match only at the front, so a result of 0 means the message
    // starts this way. The file is one byte over kMaxProfileSize.
    if (c.error.empty()) {
      EXPECT_EQ(read.error.rfind("cannot read profile " + path + ": too large", 0), 0u)
          << read.error;
    } else {
      EXPECT_EQ(read.error, path + c.error);
    }
  }
  // A UTF-8 byte-order mark is no fault, and moves no column.
  const std::string path = folder.Write("p.json", "\xEF\xBB\xBF{\"lumora_profile\": 1, \"x\": 0}");
  Profile profile;
  // The unknown member is there to make the reader name a column. Its opening quote is character
  // 23 of the line without the mark; with the mark's three bytes counted it would be 26.
  EXPECT_EQ(ReadProfile(path, profile).error, path +
                                                  ":1:23: unknown member \"x\"; a profile's "
                                                  "members are lumora_profile, description, "
                                                  "model, settings, charset, brightness, "
                                                  "glyphs, "
                                                  "welcome, fonts, firmware");
}

// A settings file saved by the window names the character set and
// brightness it was saved with; the profile's own must win, or the block
// sent after the charset step would put the old ones back.
TEST(ProfileReader, TheProfilesCharsetAndBrightnessWinOverItsSettingsFile) {
  ProfileFolder folder;
  std::filesystem::create_directory(folder.dir.File("shared"));
  // The profile's own members must replace Char_No, Expand_Char_No and back_light. Baud_Rate,
  // Comm_No and wel_mess1 have no rival in the profile and stay as the file gives them.
  folder.Write("shared/store.ini",
               "{\n    \"Baud_Rate\": 4,\n    \"Char_No\": 0,\n    \"Expand_Char_No\": 0,\n"
               "    \"Comm_No\": 255,\n    \"wel_mess1\": \"WELCOME\",\n    \"back_light\": 6\n}");
  const std::string path = folder.Write(
      "p.json", Head("  \"settings\": \"shared/store.ini\",\n  \"brightness\": 40,\n"
                     "  \"charset\": {\"interchar\": \"Germany\", \"codepage\": \"WCP1252\"}"));
  Profile profile;
  const OpResult read = ReadProfile(path, profile);
  ASSERT_TRUE(read.ok) << read.error;
  // The relative name is resolved against the profile's folder, and the path is kept beside the
  // block read from it.
  EXPECT_EQ(profile.settingsFile, folder.dir.File("shared/store.ini"));
  ASSERT_TRUE(profile.settings.has_value());
  const TDisplayInfo& info = *profile.settings;
  EXPECT_EQ(info.Baud_Rate, 4);  // the file's
  EXPECT_EQ(info.Char_No, InterChars[FindInterCharByName("Germany")].InterCharNo);
  // The new numbering is used here, where the profile names neither a firmware nor
  // "firmware_if_unread".
  EXPECT_EQ(info.Expand_Char_No, CodePages[FindCodePageByName("WCP1252")].CodePageNoNew);
  // 40 is the second percentage, hence 2; the file's back_light 6 gives way to 5.
  EXPECT_EQ(info.back_light_set, 2);
  EXPECT_EQ(info.back_light, 5);
  // The file's own line, 7 bytes, is filled up with 13 blanks to 20, just as a line from "welcome"
  // is.
  EXPECT_EQ(Hex(info.wel_mess1), "57454C434F4D45" + HexSpaces(13));
}

// A member the profile leaves out is a step the plan leaves out.
TEST(ProfileReader, AnEmptyProfileSetsNothing) {
  ProfileFolder folder;
  const std::string path = folder.Write("p.json", "{\"lumora_profile\": 1}");
  Profile profile;
  ASSERT_TRUE(ReadProfile(path, profile).ok);
  EXPECT_FALSE(profile.settings || profile.brightnessItem || profile.charset || profile.firmware);
  // The fonts and the model are not optionals: left out, they read as kNone and as empty text.
  EXPECT_EQ(profile.fonts, ProfileFonts::kNone);
  EXPECT_TRUE(profile.model.empty());
}

}  // namespace
}  // namespace lumora
