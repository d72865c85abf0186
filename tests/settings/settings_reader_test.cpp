// The settings reader on its own: the record a text leaves and what a person
// is told, staged for the caller, and the same outcome from a text and from
// the ANSI bytes of a file that holds it.
#include "settings/settings_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "common/codepage.h"

namespace lumora {
namespace {

TEST(SettingsReader, StagesTheStartWithTheTextsMembersOverIt) {
  TDisplayInfo start;
  start.Comm_No = 7;
  start.tp_mode = 3;
  const std::string line1(25, 'a');
  const StagedSettings staged = ReadSettingsText(
      Utf8ToText("{\"Baud_Rate\":260, \"wel_mess1\":\"" + line1 + "\", \"Colour\":1}"), start);
  ASSERT_TRUE(staged.ok) << staged.ErrStr;
  EXPECT_EQ(staged.record.Baud_Rate, 4);  // the low 8 bits
  EXPECT_EQ(staged.record.Comm_No, 7);    // not in the text: the start's
  EXPECT_EQ(staged.record.tp_mode, 3);
  EXPECT_EQ(staged.record.wel_mess1, Bytes(20, 'a'));  // cut to the display's line
  ASSERT_EQ(staged.notes.warnings.size(), 2u);
  EXPECT_EQ(staged.notes.warnings[0], "unknown member \"Colour\" skipped");
  EXPECT_EQ(staged.notes.warnings[1].rfind("\"wel_mess1\" (line 1) is 25 characters long", 0), 0u)
      << staged.notes.warnings[1];
}

// The bytes of a file reach the reader a chunk at a time and are placed by
// a decoding of their own: they must end as the text does, faults included.
TEST(SettingsReader, AFileReadsAsTheTextItHolds) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"members", "{\"Comm_No\":7,\n\"wel_mess2\":\"caf\xC3\xA9\",\n\"BaudRate\":1}"},
      {"a syntax error on line 4", " \n{\"Comm_No\":7,\n\"temp1\":0,\n  \"temp2\" 1}"},
      {"a syntax error at the end", "{\"Comm_No\":7,\n"},
      {"no object", "  [1, 2]  "},
      {"a member of the wrong type", "{\"Comm_No\":\"seven\"}"},
      {"only blanks", " \n\t "},
      {"nothing", ""},
      {"a text past one chunk", "{\"main_str\":\"" + std::string(70000, 'x') + "\",\n\"temp1\":}"},
  };
  const TDisplayInfo start;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Text text = Utf8ToText(c.text);
    const StagedSettings fromText = ReadSettingsText(text, start);
    // An empty text is an empty file (TextToCodePage gives one 00h there).
    const Bytes file = text.empty() ? Bytes() : TextToCodePage(text, SystemAnsiCodePage());
    const StagedSettings fromFile = ReadSettingsAnsi(file, start);
    EXPECT_EQ(fromFile.ok, fromText.ok);
    EXPECT_EQ(fromFile.ErrStr, fromText.ErrStr);
    EXPECT_EQ(fromFile.notes.syntaxError, fromText.notes.syntaxError);
    EXPECT_EQ(fromFile.notes.warnings, fromText.notes.warnings);
    if (fromText.ok) {
      EXPECT_EQ(fromFile.record, fromText.record);
    }
  }
}

}  // namespace
}  // namespace lumora
