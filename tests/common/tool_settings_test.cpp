/*
 * Checks where the tool settings file is looked for, how it is read, and how glyph tables are
 * written back into it. Most loading tests write a small JSON file into a temporary folder, load
 * it, and compare the resulting ToolSettings and error text. The rule running through them is that
 * loading starts from the defaults: a missing file succeeds with them, and a rejected file must
 * not leave values from the file or the caller behind. Saving is checked by loading the file again
 * and by looking at its raw text.
 */
#include "common/tool_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/file_io.h"
#include "common/hex.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Counts bytes, not characters. A byte from 80h up fails whether char is signed or not: as a
// negative value it is below 0x20, as a positive one above 0x7E.
bool IsPrintable16(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

TEST(DefaultToolSettings, HoldsTheSharedDefaults) {
  const ToolSettings s = DefaultToolSettings();
  EXPECT_EQ(s.service_code, "2950375");
  EXPECT_TRUE(IsPrintable16(s.challenge_key));
  EXPECT_TRUE(IsPrintable16(s.answer_key));
  EXPECT_NE(s.challenge_key, s.answer_key);
  EXPECT_EQ(s.iv.size(), 16u);
  EXPECT_EQ(s.watch_pause_ms, 50);
  EXPECT_EQ(s.reply_timeout_ms, 10000);
}

TEST(DefaultToolSettingsPath, FollowsTheConfigurationFolder) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv home("HOME", "/home/tech");
    EXPECT_EQ(DefaultToolSettingsPath(), "/cfg/lumora/lumora.json");
  }
  // An unset, empty or relative XDG_CONFIG_HOME falls back to .config under HOME. The cast is
  // needed because the list's element type cannot be deduced from a bare nullptr beside string
  // literals.
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", xdgValue);
    ScopedEnv home("HOME", "/home/tech");
    EXPECT_EQ(DefaultToolSettingsPath(), "/home/tech/.config/lumora/lumora.json");
  }
}

class LoadToolSettingsTest : public ::testing::Test {
 protected:
  // Each call in a test writes to the same path, so a later text replaces the earlier one. The
  // stream is a temporary that closes at the end of its statement, so the text is in the file
  // before the path is returned.
  std::string Write(const std::string& text) {
    const std::string path = dir_.File("lumora.json");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TempDir dir_;
};

TEST_F(LoadToolSettingsTest, MissingFileGivesDefaults) {
  ToolSettings s;
  // A value set beforehand shows that loading resets the structure even when there is no file to
  // read.
  s.service_code = "stale";
  std::string err;
  EXPECT_TRUE(LoadToolSettings(dir_.File("none.json"), s, err)) << err;
  EXPECT_EQ(s.service_code, "2950375");
  EXPECT_EQ(s.iv, DefaultToolSettings().iv);
}

TEST_F(LoadToolSettingsTest, ReadsEveryMemberAndDefaultsTheMissingOnes) {
  // The text leaves out watch_pause_ms, so the 50 expected below has to come from the defaults.
  // The iv is given in lower case and compared in upper case because BytesToHex writes it that
  // way.
  const std::string path = Write(R"({
    "service_code": "1234",
    "challenge_key": "ABCDEFGHIJKLMNOP",
    "answer_key": "0123456789 !#$%&",
    "iv": "000102030405060708090a0b0c0d0e0f",
    "reply_timeout_ms": 300,
    "comment": "members the tool does not know are ignored"
  })");
  ToolSettings s;
  std::string err;
  ASSERT_TRUE(LoadToolSettings(path, s, err)) << err;
  EXPECT_EQ(s.service_code, "1234");
  EXPECT_EQ(s.challenge_key, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(s.answer_key, "0123456789 !#$%&");
  EXPECT_EQ(BytesToHex(s.iv), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(s.reply_timeout_ms, 300);
  EXPECT_EQ(s.watch_pause_ms, 50);
}

const std::string kGlyphsShape =
    "\"glyphs\" must map code pages to signs and cells, as {\"CP866\": {\"₽\": \"FF\"}}";

// The digit counts are twice the byte counts: 800 digits are the 400 bytes of a large image and
// 288 the 144 bytes of a mini one.
const std::string kGlyphImagesShape =
    "\"glyph_images\" must map signs to their dots, as {\"₽\": {\"large\": 800 hex digits, "
    "\"mini\": 288 hex digits}}";

TEST_F(LoadToolSettingsTest, MalformedFileGivesReasonAndFullDefaults) {
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"not JSON", "{\"service_code\": ", "not a valid JSON text"},
      {"empty", "", "the file is empty"},
      {"array", "[1, 2]", "the settings must be a JSON object"},
      {"code not a text", R"({"service_code": 2950375})", "\"service_code\" must be a text"},
      {"key too short", R"({"service_code": "9", "challenge_key": "S3cretKey"})",
       "\"challenge_key\" must be 16 printable characters"},
      {"key with a control character", R"({"answer_key": "S3cretKeyValue!\n"})",
       "\"answer_key\" must be 16 printable characters"},
      {"key of 16 bytes but not ASCII", R"({"answer_key": "S3cretKeyValue\u00e9"})",
       "\"answer_key\" must be 16 printable characters"},
      {"iv short", R"({"iv": "0011"})", "\"iv\" must be 32 hex digits"},
      {"iv not hex", R"({"iv": "0011223344556677889900112233445G"})",
       "\"iv\" must be 32 hex digits"},
      {"negative pause", R"({"watch_pause_ms": -1})",
       "\"watch_pause_ms\" must be 0 to 10000 milliseconds"},
      {"absurd timeout", R"({"reply_timeout_ms": 99999999999})",
       "\"reply_timeout_ms\" must be 1 to 3600000 milliseconds"},
      {"zero timeout", R"({"reply_timeout_ms": 0})",
       "\"reply_timeout_ms\" must be 1 to 3600000 milliseconds"},
      {"fractional timeout", R"({"reply_timeout_ms": 2.5})",
       "\"reply_timeout_ms\" must be a whole number of milliseconds (1 to 3600000)"},
      {"glyphs not an object", R"({"glyphs": ["CP866"]})", kGlyphsShape},
      {"glyph sign of two characters", R"({"glyphs": {"CP866": {"RUB": "FF"}}})", kGlyphsShape},
      {"glyph cell not a text", R"({"glyphs": {"CP866": {"₽": 255}}})", kGlyphsShape},
      {"glyph cell of a command byte", R"({"glyphs": {"CP866": {"₽": "1F"}}})",
       "\"glyphs\": the cell of \"₽\" in CP866 must be two hex digits from 20 to FF"},
      {"glyph image too short", R"({"glyph_images": {"₽": {"large": "00", "mini": "00"}}})",
       kGlyphImagesShape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.text);
    ToolSettings s;
    std::string err;
    EXPECT_FALSE(LoadToolSettings(path, s, err));
    EXPECT_EQ(err, path + ": " + c.reason);
    // The bad keys all contain this marker, so finding it would mean that the message quotes the
    // key.
    EXPECT_EQ(err.find("S3cretKey"), std::string::npos) << "a key value leaked into the message";
    // The "key too short" text has a valid service_code of "9" before the bad key. Expecting the
    // default here shows that members already read are not kept after a failure.
    EXPECT_EQ(s.service_code, "2950375");
    EXPECT_EQ(s.challenge_key, DefaultToolSettings().challenge_key);
  }
}

// The signs put into fonts are written into the file the keys are in: every
// other member stays as it was, and a file that is no settings text is never
// replaced.
TEST_F(LoadToolSettingsTest, GlyphsAreSavedBesideTheOtherMembersAndReadBack) {
  const std::string path =
      Write(R"({"service_code": "1234", "comment": "kept", "glyphs": {"CP437": {"€": "FF"}}})");
  std::string err;
  // These are the exact sizes the loader asks for, so the image survives being read back.
  const GlyphImage own{Bytes(400, '\x81'), Bytes(144, '\x42')};
  ASSERT_TRUE(
      SaveToolSettingsGlyphs(path, {{"CP866", {{"₽", 0xFF}, {"€", 0xFE}}}}, {{"€", own}}, err))
      << err;
  ToolSettings s;
  ASSERT_TRUE(LoadToolSettings(path, s, err)) << err;
  EXPECT_EQ(s.service_code, "1234");
  // The file began with a CP437 table. Comparing the whole map shows that saving replaces the old
  // tables instead of merging into them.
  EXPECT_EQ(s.glyphs, (GlyphCells{{"CP866", {{"₽", 0xFF}, {"€", 0xFE}}}}));
  EXPECT_EQ(s.glyph_images, (GlyphImages{{"€", own}}));
  // The loader ignores this member, so its survival can only be seen in the file's text.
  EXPECT_NE(ReadFileBytes(path).find("\"comment\": \"kept\""), std::string::npos);

  // Saving empty tables takes the "glyphs" member out of the file instead of leaving an empty one.
  ASSERT_TRUE(SaveToolSettingsGlyphs(path, {}, {}, err)) << err;
  ASSERT_TRUE(LoadToolSettings(path, s, err)) << err;
  EXPECT_TRUE(s.glyphs.empty());
  EXPECT_EQ(ReadFileBytes(path).find("glyphs"), std::string::npos);

  // This overwrites the same lumora.json with cut-off JSON. The save must fail and leave those
  // bytes exactly as they are.
  const std::string broken = Write("{\"service_code\": ");
  EXPECT_FALSE(SaveToolSettingsGlyphs(broken, {{"CP866", {{"₽", 0xFF}}}}, {}, err));
  EXPECT_EQ(ReadFileBytes(broken), "{\"service_code\": ");
}

TEST_F(LoadToolSettingsTest, UnreadableFileIsAnErrorNamingTheReason) {
  const std::string big = Write(R"({"service_code": "1234"})");
  // Growing the file to one byte over the limit keeps the valid JSON at its start, yet the default
  // service_code is expected below, so nothing of it may be taken.
  std::filesystem::resize_file(big, kMaxToolSettingsFileSize + 1);
  const struct {
    const char* name;
    std::string path;
    std::string reason;
  } cases[] = {
      {"folder", dir_.path(), "is a folder"},
      {"too large", big, "too large: 1048577 bytes, at most 1048576"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolSettings s;
    std::string err;
    EXPECT_FALSE(LoadToolSettings(c.path, s, err));
    EXPECT_EQ(err, c.path + ": " + c.reason);
    EXPECT_EQ(s.service_code, "2950375");
  }
}

}  // namespace
}  // namespace lumora
