// The chunked code-page reader gives the characters a whole decoding gives,
// also where a range starts inside the bytes and crosses chunk ends.
#include "common/codepage_char_iterator.h"

#include <gtest/gtest.h>

#include <string>

#include "common/codepage.h"

namespace lumora {
namespace {

// Every byte value, over and over, in n bytes.
Bytes Noise(size_t n) {
  Bytes bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

Text ReadAll(const Bytes& data, size_t first, size_t last, int codePage) {
  Text out;
  for (CodePageCharIterator it(data, first, last, codePage), end; it != end; ++it) {
    out.push_back(*it);
  }
  return out;
}

TEST(CodePageCharIterator, GivesWhatAWholeDecodingGives) {
  constexpr size_t kChunk = CodePageCharIterator::kChunk;
  const Bytes data = Noise(2 * kChunk + 5);
  const struct {
    const char* name;
    size_t first;
    size_t last;
  } cases[] = {
      {"nothing", 10, 10},
      {"one byte", 0, 1},
      {"exactly one chunk", 0, kChunk},
      {"one past a chunk", 0, kChunk + 1},
      {"from inside, over two chunk ends", 3, 2 * kChunk + 5},
      {"a tail of one chunk and one byte", kChunk - 1, 2 * kChunk},
  };
  for (const int codePage : {28591, 1252, 866}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", code page " + std::to_string(codePage));
      // No bytes decode to no characters (CodePageToText gives one 00h there).
      const Text expected = c.first == c.last
                                ? Text()
                                : CodePageToText(data.substr(c.first, c.last - c.first), codePage);
      EXPECT_EQ(ReadAll(data, c.first, c.last, codePage), expected);
    }
  }
}

}  // namespace
}  // namespace lumora
