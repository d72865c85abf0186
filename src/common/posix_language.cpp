#include <cstdlib>
#include <string>
#include <string_view>

#include "common/language.h"

namespace lumora {

namespace {

struct LocaleLanguage {
  std::string_view locale;  // language_TERRITORY, or language alone for its primary form
  uint32_t id;              // Windows language identifier (LCID)
};

// Windows language identifiers of common locales. A language alone stands for
// its primary identifier, used when the territory is not listed.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076},  {"zh_MO", 5124},
    {"zh", 2052},    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081},  {"en_CA", 4105},
    {"en_NZ", 5129}, {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393}, {"en", 1033},
    {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de", 1031},     {"fr_FR", 1036},
    {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr", 1036},     {"it_IT", 1040},
    {"it_CH", 2064}, {"it", 1040},    {"es_ES", 3082}, {"es_MX", 2058},  {"es", 3082},
    {"pt_BR", 1046}, {"pt_PT", 2070}, {"pt", 2070},    {"nl_NL", 1043},  {"nl_BE", 2067},
    {"nl", 1043},    {"ja_JP", 1041}, {"ja", 1041},    {"ko_KR", 1042},  {"ko", 1042},
    {"ru_RU", 1049}, {"ru", 1049},    {"uk_UA", 1058}, {"uk", 1058},     {"pl_PL", 1045},
    {"pl", 1045},    {"cs_CZ", 1029}, {"cs", 1029},    {"sk_SK", 1051},  {"sk", 1051},
    {"hu_HU", 1038}, {"hu", 1038},    {"ro_RO", 1048}, {"ro", 1048},     {"bg_BG", 1026},
    {"bg", 1026},    {"el_GR", 1032}, {"el", 1032},    {"tr_TR", 1055},  {"tr", 1055},
    {"he_IL", 1037}, {"he", 1037},    {"ar_SA", 1025}, {"ar_EG", 3073},  {"ar", 1025},
    {"th_TH", 1054}, {"th", 1054},    {"vi_VN", 1066}, {"vi", 1066},     {"sv_SE", 1053},
    {"sv_FI", 2077}, {"sv", 1053},    {"da_DK", 1030}, {"da", 1030},     {"nb_NO", 1044},
    {"nb", 1044},    {"nn_NO", 2068}, {"nn", 2068},    {"fi_FI", 1035},  {"fi", 1035},
    {"et_EE", 1061}, {"et", 1061},    {"lv_LV", 1062}, {"lv", 1062},     {"lt_LT", 1063},
    {"lt", 1063},    {"hr_HR", 1050}, {"hr", 1050},    {"sl_SI", 1060},  {"sl", 1060},
    {"sr_RS", 9242}, {"sr", 9242},    {"id_ID", 1057}, {"id", 1057},     {"ms_MY", 1086},
    {"ms", 1086},    {"hi_IN", 1081}, {"hi", 1081},    {"fa_IR", 1065},  {"fa", 1065},
};

uint32_t Lookup(std::string_view key) {
  for (const LocaleLanguage& row : kLocaleLanguages) {
    if (row.locale == key) return row.id;
  }
  return 0;
}

// The locale that decides the language: the first non-empty of the variables
// the C library itself consults for messages.
std::string CurrentLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

uint32_t SystemLanguageId() {
  std::string locale = CurrentLocaleName();
  // "zh_CN.UTF-8@pinyin": the codeset and modifier do not change the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::string language = locale.substr(0, locale.find('_'));
  if (uint32_t id = Lookup(locale)) return id;
  if (uint32_t id = Lookup(language)) return id;
  return kLanguageEnglishUs;  // "C", "POSIX" and unknown locales
}

}  // namespace lumora
