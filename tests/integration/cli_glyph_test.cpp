// glyph list and glyph cells: what the program can put into a code page's
// font, without a display.
#include <gtest/gtest.h>

#include <string>

#include "cli_runner.h"
#include "temp_dir.h"

namespace lumora {
namespace {

using clitest::RunCli;

TEST(CliGlyph, ListNamesEachSignAndWithACodePageOnlyTheOnesItLacks) {
  const testing::TempDir home;
  const auto all = RunCli({"glyph", "list"}, home.path());
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(all.out.find("U+20BD  ₽  RUBLE SIGN\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("U+00A3  £  POUND SIGN\n"), std::string::npos) << all.out;
  // CP437 has "£" (9C) and "¥" (9D) but no "€".
  const auto cp437 = RunCli({"glyph", "list", "--codepage", "CP437"}, home.path());
  ASSERT_EQ(cp437.exitCode, 0) << cp437.err;
  EXPECT_EQ(cp437.out.find("POUND SIGN"), std::string::npos) << cp437.out;
  EXPECT_EQ(cp437.out.find("YEN SIGN"), std::string::npos) << cp437.out;
  EXPECT_NE(cp437.out.find("U+20AC  €  EURO SIGN\n"), std::string::npos) << cp437.out;
}

TEST(CliGlyph, CellsListTheBlankOnesFirstWithWhatEachHolds) {
  const testing::TempDir home;
  const auto cells = RunCli({"glyph", "cells", "--codepage", "CP866"}, home.path());
  ASSERT_EQ(cells.exitCode, 0) << cells.err;
  const size_t blank = cells.out.find("  FF  blank, U+00A0\n");
  const size_t second = cells.out.find("Second choice");
  const size_t box = cells.out.find("  C4  ─  U+2500\n");
  ASSERT_NE(blank, std::string::npos) << cells.out;
  ASSERT_NE(box, std::string::npos) << cells.out;
  EXPECT_LT(blank, second);
  EXPECT_LT(second, box);
}

TEST(CliGlyph, AnUnknownCodePageIsAUsageErrorNamingTheChoices) {
  const testing::TempDir home;
  const auto wrong = RunCli({"glyph", "cells", "--codepage", "CP999"}, home.path());
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("Unknown code page \"CP999\"; choose one of: "), std::string::npos)
      << wrong.err;
  EXPECT_NE(wrong.err.find("CP866"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace lumora
