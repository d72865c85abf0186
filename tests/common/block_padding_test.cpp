/*
 * Checks padding to 16-byte blocks in both directions, and that passing true leaves the data
 * unchanged.
 */
#include "common/block_padding.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(BlockPadding, AddsOneToSixteenBytesOfTheirCount) {
  for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u}) {
    const Bytes input(length, 'x');
    const Bytes padded = AddBlockPadding(input, false);
    // A full block still gains another: length 16 adds 16 bytes, 17 adds 15 and 31 adds 1.
    const size_t n = 16 - length % 16;
    ASSERT_EQ(padded.size(), length + n) << length;
    EXPECT_EQ(padded.substr(length), Bytes(n, static_cast<char>(n))) << length;
    EXPECT_EQ(RemoveBlockPadding(padded, false), input) << length;
  }
  EXPECT_EQ(AddBlockPadding("abc", true), "abc");
}

TEST(BlockPadding, RemoveTrustsTheLastByte) {
  Bytes twenty(19, 'x');
  twenty.push_back(0x20);
  // The count, 32, exceeds the 20 bytes present, so nothing is returned.
  EXPECT_EQ(RemoveBlockPadding(twenty, false), Bytes());
  EXPECT_EQ(RemoveBlockPadding(Bytes(), false), Bytes());
  EXPECT_EQ(RemoveBlockPadding(Bytes(4, '\x04'), false), Bytes());
  EXPECT_EQ(RemoveBlockPadding("abc\x01", false), "abc");
  EXPECT_EQ(RemoveBlockPadding("abc\x01", true), "abc\x01");
  // A final zero removes nothing.
  EXPECT_EQ(RemoveBlockPadding(std::string("abc\0", 4), false), std::string("abc\0", 4));
}

}  // namespace
}  // namespace lumora
