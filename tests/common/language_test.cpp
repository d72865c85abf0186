/*
 * Checks how the locale variables are turned into a numeric language id, with LC_ALL before
 * LC_MESSAGES before LANG. Encoding and modifier suffixes do not affect the result, and an unknown
 * or absent locale gives 1033, the id of US English.
 */
#include "common/language.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace lumora {
namespace {

using testing::ScopedEnv;

TEST(SystemLanguageId, FromTheFirstNonEmptyLocaleVariable) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    uint32_t id;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", 2052},
      {nullptr, nullptr, "zh_CN.GB18030@stroke", 2052},
      {nullptr, nullptr, "zh_TW.UTF-8", 1028},
      {nullptr, nullptr, "zh", 2052},
      {nullptr, nullptr, "en_US.UTF-8", 1033},
      {nullptr, nullptr, "en_GB", 2057},
      {nullptr, nullptr, "de_DE.UTF-8", 1031},
      {nullptr, nullptr, "de_LU.UTF-8", 1031},  // territory not listed: the language's own
      {nullptr, nullptr, "fr_FR", 1036},
      {nullptr, nullptr, "ja_JP.eucJP", 1041},
      {nullptr, nullptr, "C", 1033},
      {nullptr, nullptr, "POSIX", 1033},
      {nullptr, nullptr, "C.UTF-8", 1033},
      {nullptr, nullptr, "xx_YY", 1033},
      {nullptr, nullptr, nullptr, 1033},
      {"", "", "zh_CN.UTF-8", 2052},                  // empty variables are skipped
      {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN", 1033},  // LC_ALL wins
      {nullptr, "zh_CN.UTF-8", "en_US", 2052},        // then LC_MESSAGES
  };
  for (const auto& c : cases) {
    // All three variables are set in every row, a null pointer meaning unset, so the machine's own
    // locale cannot leak in. The guards restore the old values at the end of each pass.
    ScopedEnv all("LC_ALL", c.lcAll);
    ScopedEnv messages("LC_MESSAGES", c.lcMessages);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(SystemLanguageId(), c.id)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace lumora
