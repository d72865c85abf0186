/*
 * Checks exact, case-sensitive lookup in a string list and the joining of its elements.
 */
#include "common/string_list.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(IndexOfString, FirstExactMatchOrMinusOne) {
  // The explicit length keeps the embedded zero byte; "a" must not match this element, as whole
  // strings are compared.
  const std::vector<std::string> list = {"HV520-MK", "ab", std::string("a\0b", 3), "ab"};
  EXPECT_EQ(IndexOfString(list, "ab"), 1);
  EXPECT_EQ(IndexOfString(list, "AB"), -1);
  EXPECT_EQ(IndexOfString(list, std::string("a\0b", 3)), 2);
  EXPECT_EQ(IndexOfString(list, "a"), -1);
  EXPECT_EQ(IndexOfString({}, "ab"), -1);
}

TEST(JoinStrings, SeparatorOnlyBetweenElements) {
  EXPECT_EQ(JoinStrings({}), "");
  EXPECT_EQ(JoinStrings({"CP850"}), "CP850");
  // An empty element still gets its separators.
  EXPECT_EQ(JoinStrings({"a", "", "c"}), "a, , c");
  EXPECT_EQ(JoinStrings({"a", "b"}, " / "), "a / b");
}

}  // namespace
}  // namespace lumora
