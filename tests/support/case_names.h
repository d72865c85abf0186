#pragma once
// Names of the cases of a table test, made from each case's own name, so that
// ctest lists the same readable names in every build and every run (without a
// generator GoogleTest prints the case's bytes, pointers included).
//
//   INSTANTIATE_TEST_SUITE_P(Cases, HexToBytesTest, ::testing::ValuesIn(kCases), CaseName());
//
// GoogleTest itself fails the program on two cases of one name.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace lumora {

// `text` as a GoogleTest name: the letters and digits kept, each run of other
// characters (blanks, punctuation, bytes beyond ASCII) dropped and the next
// letter raised, so that "no answer, 3 s" becomes "NoAnswer3S".
inline std::string TestNameOf(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || !std::isalnum(byte)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}

// The fourth argument of INSTANTIATE_TEST_SUITE_P for a table whose cases
// carry a `name` member (const char*, std::string or std::string_view).
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestNameOf(info.param.name);
  }
};

}  // namespace lumora
