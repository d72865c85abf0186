/*
 * Holds the rows of the display's choices and finds them by number or by name. The number lookups
 * pass through IndexOfNumber, which gets the field to compare as a member pointer; the name
 * lookups pass through FindByName, which compares against NameOf. Both answer with a row index or
 * -1, so the order of the rows matters to callers that keep or show an index.
 */
#include "settings/catalogue.h"

#include <algorithm>

namespace lumora {

// A row added to a table also needs its array size and its highest-index constant in the header
// raised. With the old constant the lookups by number would stop before the new row, while
// FindByName and JoinNames, which go by the array size, would reach it.
const std::array<TBaudRates, 5> BaudRates = {{
    {"9600", 0, 9600},
    {"19200", 1, 19200},
    {"38400", 2, 38400},
    {"57600", 3, 57600},
    {"115200", 4, 115200},
}};

// Command sets of other customer displays that the display can emulate.
const std::array<TCommandModes, 15> CommandModes = {{
    {"LD220", 0},
    {"EPSON Esc/POS", 1},
    {"AEDEX", 2},
    {"UTC/S", 3},
    {"UTC/E", 4},
    {"ADM788", 5},
    {"DSP800", 6},
    {"CD5220", 7},
    {"EMAX", 8},
    {"LOGIC CONTROL", 9},
    {"ICD2002", 10},
    {"EZ-202", 11},
    {"PL-200", 12},
    {"HV4100", 13},
    {"AUTO", kCommandModeAuto},  // automatic detection of the command set
}};

// Each row's comment names the code page the character set selects.
const std::array<TInterChars, 20> InterChars = {{
    {"USA", "美国", 0, 0, 0},                       // CP437
    {"France", "法国", 1, 19, 19},                  // CP858
    {"Germany", "德国", 2, 19, 19},                 // CP858
    {"U.K.", "英国", 3, 19, 19},                    // CP858
    {"Denmark I", "丹麦I", 4, 19, 19},              // CP858
    {"Sweden", "瑞典", 5, 19, 19},                  // CP858
    {"Italy", "意大利", 6, 19, 19},                 // CP858
    {"Spain", "西班牙语系", 7, 19, 19},             // CP858
    {"Japan", "日本", 8, 1, 1},                     // Katakana
    {"Norway", "挪威", 9, 19, 19},                  // CP858
    {"Denmark II", "丹麦II", 10, 2, 2},             // CP850
    {"Slavonic", "斯拉夫语系", 11, 18, 18},         // CP852
    {"Russia", "俄罗斯", 12, 17, 17},               // CP866
    {"Greek", "希腊语系", 13, 21, 21},              // CP737
    {"Czech", "捷克语系", 14, 18, 18},              // CP852
    {"Lithuania", "立陶宛", 15, 51, 51},            // WCP1257
    {"Portugal", "葡萄牙语系", 16, 3, 3},           // CP860
    {"Turkey", "土耳其", 17, 9, 9},                 // CP857
    {"Baltic States", "波罗的海国家", 18, 51, 51},  // WCP1257
    {"Other", "其他", 255, 0, 0},                   // CP437
}};

// CodePageNoOld 0 stands both for CP437 and for the pages that firmware below
// version 30 does not know; the old numbering then sends 0.
const std::array<TCodePages, 25> CodePages = {{
    {u"CP437", 437, 0, 0},       {u"CP737", 737, 17, 21},    {u"CP737_S", 737, 0, 23},
    {u"CP737_S1", 28597, 0, 54},  // typed text converted as ISO-8859-7
    {u"CP850", 850, 2, 2},       {u"CP852", 852, 16, 18},    {u"CP857", 857, 9, 9},
    {u"CP858", 858, 18, 19},     {u"CP860", 860, 3, 3},      {u"CP863", 863, 4, 4},
    {u"CP864", 864, 19, 22},     {u"CP865", 865, 5, 5},      {u"CP866", 866, 15, 17},
    {u"CP866_AT", 866, 0, 15},   {u"CP874", 874, 0, 55},     {u"Katakana", 932, 1, 1},
    {u"WCP1250", 1250, 11, 11},  {u"WCP1251", 1251, 14, 14}, {u"WCP1252", 1252, 8, 16},
    {u"WCP1253", 1253, 12, 47},  {u"WCP1255", 1255, 13, 49}, {u"WCP1256", 1256, 0, 24},
    {u"WCP1257", 1257, 21, 51},  {u"WCP1257S", 1257, 0, 53}, {u"WCP1258", 1258, 0, 52},
}};

namespace {

// One scan serves the four row types: field points to the member that is compared, and the first
// match wins.
template <typename Row, typename Field>
int32_t IndexOfNumber(std::span<const Row> table, int32_t highest, int32_t number, Field field) {
  // The size is made signed before 1 is taken away, so an empty table gives -1 and the loop does
  // not run. With 5 rows, highest 4 gives last 4, highest 9 is cut to 4, and highest -1 stays -1.
  const int64_t last = std::min<int64_t>(highest, static_cast<int64_t>(table.size()) - 1);
  for (int64_t i = 0; i <= last; ++i) {
    if (table[static_cast<size_t>(i)].*field == number) return static_cast<int32_t>(i);
  }
  return -1;
}

// Changes only the bytes A to Z, so the bytes of multi-byte UTF-8 characters pass unchanged and
// the locale has no say.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Control characters count as blanks too, since everything up to 20h is cut. The casts matter
// where char is signed: without them bytes from 80h up would be negative and UTF-8 text would be
// cut away. The result points into the caller's characters.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// Names as UTF-8, for matching and listing.
std::string_view NameOf(const TBaudRates& row) { return row.BaudRateName; }
// Only the English name takes part, so a Chinese name finds no row.
std::string_view NameOf(const TInterChars& row) { return row.DisplayNameEn; }
// Returns a string of its own because the table holds UTF-16. Callers must use it within the same
// expression, or store it, before viewing it as a string_view.
std::string NameOf(const TCodePages& row) { return CodePageDisplayNameUtf8(row); }

// The wanted name is trimmed once, the table's names are taken as they are: " russia " becomes
// "russia" and finds row 12 of InterChars.
template <typename Row, size_t N>
int32_t FindByName(const std::array<Row, N>& table, std::string_view name) {
  const std::string_view wanted = TrimBlanks(name);
  for (size_t i = 0; i < N; ++i) {
    if (SameNameIgnoringCase(NameOf(table[i]), wanted)) return static_cast<int32_t>(i);
  }
  return -1;
}

template <typename Row, size_t N>
std::string JoinNames(const std::array<Row, N>& table) {
  std::string list;
  for (const Row& row : table) {
    // The separator goes in front of every name but the first, so the list does not end in a
    // comma.
    if (!list.empty()) list += ", ";
    list += NameOf(row);
  }
  return list;
}

}  // namespace

// Compares the display's number, not the speed: 4 finds the row of 115200, while 115200 itself
// finds none.
int32_t IndexOfBaudRate(std::span<const TBaudRates> table, int32_t highest, int32_t number) {
  return IndexOfNumber(table, highest, number, &TBaudRates::BaudRateNo);
}
int32_t IndexOfCommandMode(std::span<const TCommandModes> table, int32_t highest, int32_t number) {
  return IndexOfNumber(table, highest, number, &TCommandModes::CommandNo);
}
// Number and row index can differ: 255 finds "Other" at row 19.
int32_t IndexOfInterChar(std::span<const TInterChars> table, int32_t highest, int32_t number) {
  return IndexOfNumber(table, highest, number, &TInterChars::InterCharNo);
}
// The two numberings overlap, so a number must be a new one: 18 finds CP852 at row 5, although 18
// is also the old number of CP858.
int32_t IndexOfCodePage(std::span<const TCodePages> table, int32_t highest, int32_t number) {
  return IndexOfNumber(table, highest, number, &TCodePages::CodePageNoNew);
}

int32_t IndexOfBaudRate(int32_t number) {
  return IndexOfBaudRate(BaudRates, kBaudRatesHigh, number);
}
int32_t IndexOfCommandMode(int32_t number) {
  return IndexOfCommandMode(CommandModes, kCommandModesHigh, number);
}
int32_t IndexOfInterChar(int32_t number) {
  return IndexOfInterChar(InterChars, kInterCharsHigh, number);
}
int32_t IndexOfCodePage(int32_t number) {
  return IndexOfCodePage(CodePages, kCodePagesHigh, number);
}

int32_t FindBaudRateByName(std::string_view name) { return FindByName(BaudRates, name); }
int32_t FindInterCharByName(std::string_view name) { return FindByName(InterChars, name); }
int32_t FindCodePageByName(std::string_view name) { return FindByName(CodePages, name); }

std::string InterCharNameList() { return JoinNames(InterChars); }
std::string CodePageNameList() { return JoinNames(CodePages); }

std::string CodePageDisplayNameUtf8(const TCodePages& row) {
  return TextToUtf8(Text(row.DisplayName));
}

}  // namespace lumora
