// The plan a profile makes for one display: which steps, in which order,
// and the line a person reads for each.
#include "rollout/apply_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "display/screen_actions.h"
#include "download/flash_catalogue.h"
#include "settings/catalogue.h"

namespace lumora {
namespace {

// Every member set: the plan's full length.
Profile FullProfile() {
  // The tests' shared starting point. Each call builds a fresh profile, so a case can change its
  // copy without touching the next one.
  Profile profile;
  profile.settings = TDisplayInfo{};
  // The field takes the table's BaudRateNo, neither the speed itself nor the row's index. The
  // settings line turns it back into "9600 baud".
  profile.settings->Baud_Rate =
      static_cast<uint8_t>(BaudRates[FindBaudRateByName("9600")].BaudRateNo);
  profile.settings->Comm_No = kCommandModeAuto;
  profile.settingsFile = "/fleet/store.json";
  // A choice by number, not a percentage: the plan's line for 2 reads "60 %".
  profile.brightnessItem = 2;
  profile.charset =
      ProfileCharset{FindInterCharByName("Russia"), FindCodePageByName("CP866"), kFirmwareFrom30};
  profile.fonts = ProfileFonts::kList;
  // The order of the rows is the order in the fonts line: "CP866, CP437 (2 sets)".
  profile.fontRows = {FindDownRow("CP866"), FindDownRow("CP437")};
  // The plan's line shows only the file's name, without its folder. 31 is the version that a
  // display must already run for the firmware step to drop out.
  profile.firmware = ProfileFirmware{"/fleet/fw/vfd-31.bin", 31};
  return profile;
}

// Keeps the plan's order, so one comparison of the result checks which steps there are and their
// sequence.
std::vector<std::string> NamesOf(const std::vector<PlanStep>& plan) {
  std::vector<std::string> names;
  for (const PlanStep& step : plan) names.push_back(step.name);
  return names;
}

// Leaves the profile with nothing but its member.
template <auto member>
void KeepOnly(Profile& profile) {
  // The member is copied out before the profile is overwritten. Every other member falls back to
  // its default, which the plan treats as nothing to write.
  Profile only;
  only.*member = profile.*member;
  profile = only;
}

// One row: shape edits a full profile in place, and steps are the names expected from it in order.
struct PlanCase {
  const char* name;
  // A plain function pointer, so a lambda given here must capture nothing. KeepOnly with its
  // member filled in fits as well.
  void (*shape)(Profile&);
  // Empty stands for a version that could not be read. It never counts as equal to the profile's,
  // so the firmware step stays.
  std::optional<int> displayVersion;
  std::vector<std::string> steps;
};

// A restart follows when firmware, fonts, charset or settings are written, and brightness comes
// after it; brightness alone needs no restart. The version step closes even an empty profile's
// plan. Fonts drop out both for kNone with rows still listed and for a list without rows.
const PlanCase kPlanCases[] = {
    {"every member, version differs",
     [](Profile&) {},
     28,
     {"firmware", "fonts", "charset", "settings", "restart", "brightness", "version"}},
    {"every member, version unread",
     [](Profile&) {},
     std::nullopt,
     {"firmware", "fonts", "charset", "settings", "restart", "brightness", "version"}},
    {"every member, version already the profile's",
     [](Profile&) {},
     31,
     {"fonts", "charset", "settings", "restart", "brightness", "version"}},
    {"no firmware",
     [](Profile& p) { p.firmware.reset(); },
     28,
     {"fonts", "charset", "settings", "restart", "brightness", "version"}},
    {"fonts none",
     [](Profile& p) { p.fonts = ProfileFonts::kNone; },
     28,
     {"firmware", "charset", "settings", "restart", "brightness", "version"}},
    {"fonts an empty list",
     [](Profile& p) { p.fontRows.clear(); },
     28,
     {"firmware", "charset", "settings", "restart", "brightness", "version"}},
    {"fonts all",
     [](Profile& p) { p.fontRows.clear(), p.fonts = ProfileFonts::kAll; },
     28,
     {"firmware", "fonts", "charset", "settings", "restart", "brightness", "version"}},
    {"brightness alone", KeepOnly<&Profile::brightnessItem>, 28, {"brightness", "version"}},
    {"firmware alone, version equal", KeepOnly<&Profile::firmware>, 31, {"version"}},
    {"nothing to write", [](Profile& p) { p = Profile{}; }, std::nullopt, {"version"}},
};

class PlanStepsTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanStepsTest, RunsTheProfilesStepsInTheSafeOrder) {
  const PlanCase& c = GetParam();
  Profile profile = FullProfile();
  c.shape(profile);
  const std::vector<PlanStep> plan = PlanOf(profile, c.displayVersion);
  EXPECT_EQ(NamesOf(plan), c.steps);
  // The kinds follow the names, so that "apply" runs what the plan says.
  const std::vector<std::pair<std::string, StepKind>> kinds = {
      {"firmware", StepKind::kFirmware},     {"fonts", StepKind::kFonts},
      {"charset", StepKind::kCharset},       {"settings", StepKind::kSettings},
      {"brightness", StepKind::kBrightness}, {"restart", StepKind::kRestart},
      {"version", StepKind::kVersionRead}};
  // Looked up by name, so the order of the kinds table does not matter.
  for (const PlanStep& step : plan) {
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const auto& k) { return k.first == step.name; });
    // Must stop the test here: the next line reads through the iterator.
    ASSERT_NE(kind, kinds.end()) << step.name;
    EXPECT_EQ(step.kind, kind->second) << step.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanStepsTest, ::testing::ValuesIn(kPlanCases), CaseName());

TEST(PlanLines, NumberEachStepWithWhatItSends) {
  const std::vector<std::string> expected = {
      "1. firmware: vfd-31.bin, version 28 to 31",
      "2. fonts: CP866, CP437 (2 sets)",
      "3. charset: Russia, CP866 (new numbering, firmware version 31)",
      "4. settings: store.json, 9600 baud, commands " +
          std::string(CommandModes[IndexOfCommandMode(kCommandModeAuto)].CommandName),
      "5. restart: start the display again",
      "6. brightness: 60 %",
      "7. version: read the firmware version, expect 31",
  };
  // Compares whole lines, so numbers, order and wording are all fixed. The display starts at 28,
  // yet the charset line already says 31, because the firmware step comes first.
  EXPECT_EQ(PlanLines(PlanOf(FullProfile(), 28)), expected);
}

// The code page's number depends on the version the display runs when the
// step comes, which a firmware step changes.
TEST(PlanLines, NumberTheCodePageForTheVersionAtItsStep) {
  const struct {
    const char* name;
    bool withFirmware;
    // Used only when no version is known. The first two rows set it to the opposite of the
    // numbering they expect, so a plan that wrongly used it would fail.
    int numberingIfUnread;
    std::optional<int> displayVersion;
    std::string charsetLine;
  } cases[] = {
      {"old firmware, no firmware step", false, kFirmwareFrom30, 28,
       "charset: Russia, CP866 (old numbering, firmware version 28)"},
      {"old firmware made new by the firmware step", true, kFirmwareBelow30, 28,
       "charset: Russia, CP866 (new numbering, firmware version 31)"},
      {"unread, fallback old", false, kFirmwareBelow30, std::nullopt,
       "charset: Russia, CP866 (numbered as the firmware version asks; old numbering when it "
       "cannot be read)"},
      {"unread, fallback new", false, kFirmwareFrom30, std::nullopt,
       "charset: Russia, CP866 (numbered as the firmware version asks; new numbering when it "
       "cannot be read)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile profile;
    profile.charset = FullProfile().charset;
    profile.charset->numberingIfUnread = c.numberingIfUnread;
    if (c.withFirmware) profile.firmware = FullProfile().firmware;
    const std::vector<std::string> lines = PlanLines(PlanOf(profile, c.displayVersion));
    // Searched by text because the step's number varies: charset is step 1 alone and step 2 after
    // firmware.
    const auto found = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find(". charset: ") != std::string::npos;
    });
    ASSERT_NE(found, lines.end());
    // Cuts the number off: in "2. charset: Russia" the first ". " is at 1, so the text is taken
    // from 3.
    EXPECT_EQ(found->substr(found->find(". ") + 2), c.charsetLine);
  }
}

// Without a version to compare with 31, the firmware step stays in the plan and its line states
// the condition instead of "28 to 31".
TEST(PlanLines, SayWhatAnUnreadVersionLeavesOpen) {
  Profile profile;
  profile.firmware = FullProfile().firmware;
  profile.fonts = ProfileFonts::kAll;
  profile.fontRows.clear();
  const std::vector<std::string> expected = {
      "1. firmware: vfd-31.bin, version 31 (written when the display runs another)",
      "2. fonts: every built-in set the display model takes",
      "3. restart: start the display again",
      "4. version: read the firmware version, expect 31",
  };
  EXPECT_EQ(PlanLines(PlanOf(profile, std::nullopt)), expected);
}

}  // namespace
}  // namespace lumora
