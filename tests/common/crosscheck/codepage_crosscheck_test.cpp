// The Windows conversions (the system's own tables) cell by cell against the
// table the Linux build wrote with its ICU conversions. They must agree except
// where a listed reason says why they cannot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "codepage_table.h"

namespace lumora::testing {
namespace {

// Why a cell may differ, or nullptr when it must not.
const char* KnownDifference(int codePage, char kind, int cell) {
  // Windows' table decodes a lead byte followed by 00h as the zero byte's
  // character alone (the pair is not one character); the conversions here
  // keep the two bytes as one character, the page's default, like any other
  // pair the table lacks.
  if (codePage == 932 && kind == 'D' && cell > 0xFF && (cell & 0xFF) == 0x00) {
    return "932: a lead byte followed by 00h";
  }
  return nullptr;
}

std::vector<std::string> Cells(const std::string& line, std::string& head) {
  std::istringstream in(line);
  std::string first;
  std::string second;
  std::string third;
  in >> first >> second >> third;
  head = first + " " + second + " " + third;
  std::vector<std::string> cells;
  for (std::string cell; in >> cell;) cells.push_back(cell);
  return cells;
}

TEST(CodePageCrossCheck, EveryCellAgreesWithTheLinuxTableExceptTheListedOnes) {
  const char* path = std::getenv("LUMORA_CODEPAGE_REFERENCE");
  ASSERT_TRUE(path && *path) << "LUMORA_CODEPAGE_REFERENCE names no table of the Linux build";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << path;
  std::unordered_map<std::string, std::string> reference;
  for (std::string line; std::getline(file, line);) {
    std::string head;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) reference[line.substr(0, colon + 1)] = line;
  }

  std::map<std::string, int> known;
  std::vector<std::string> unexpected;
  size_t compared = 0;
  for (int page : CatalogueCodePages()) {
    for (const std::string& line : CodePageTableLines(page)) {
      std::string head;
      const std::vector<std::string> ours = Cells(line, head);
      const auto it = reference.find(head);
      if (it == reference.end()) {
        unexpected.push_back(head + " missing from the Linux table");
        continue;
      }
      std::string theirHead;
      const std::vector<std::string> theirs = Cells(it->second, theirHead);
      ASSERT_EQ(ours.size(), theirs.size()) << head;
      const char kind = head[head.find(' ') + 1];
      const int first = std::stoi(head.substr(head.rfind(' ') + 1), nullptr, 16);
      for (size_t i = 0; i < ours.size(); ++i) {
        ++compared;
        if (ours[i] == theirs[i]) continue;
        const int cell = first + static_cast<int>(i);
        if (const char* reason = KnownDifference(page, kind, cell)) {
          ++known[reason];
          continue;
        }
        std::ostringstream text;
        text << page << ' ' << kind << ' ' << std::hex << std::uppercase << cell << ": Windows "
             << ours[i] << ", Linux " << theirs[i];
        unexpected.push_back(text.str());
      }
    }
  }
  EXPECT_GT(compared, 0u);
  for (const auto& [reason, count] : known) {
    std::cout << "known difference, " << reason << ": " << count << " cells\n";
  }
  std::string listed;
  for (size_t i = 0; i < unexpected.size() && i < 40; ++i) listed += unexpected[i] + "\n";
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " cells differ:\n" << listed;
}

}  // namespace
}  // namespace lumora::testing
