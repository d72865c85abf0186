// Prints what the code page conversions give, for gen_codepage_best_fit.py:
// "D <hex bytes> <code units...>" for every single byte (and, for 932, every
// lead byte with every second byte), then "E <code unit> <hex bytes>" for every
// BMP character that is not a surrogate.
#include <cstdio>
#include <cstdlib>

#include "common/codepage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codepage_dump CODEPAGE\n");
    return 2;
  }
  const int cp = std::atoi(argv[1]);
  const auto decode = [cp](const lumora::Bytes& bytes) {
    std::printf("D ");
    for (char b : bytes) std::printf("%02X", static_cast<unsigned char>(b));
    for (char16_t c : lumora::CodePageToText(bytes, cp)) std::printf(" %04X", unsigned(c));
    std::printf("\n");
  };
  for (int b = 0; b < 256; ++b) decode(lumora::Bytes(1, static_cast<char>(b)));
  if (cp == 932) {
    for (int lead = 0x81; lead < 256; ++lead) {
      for (int trail = 0; trail < 256; ++trail) {
        decode(lumora::Bytes{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  for (int u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;
    std::printf("E %04X", u);
    for (char b : lumora::TextToCodePage(std::u16string(1, char16_t(u)), cp)) {
      std::printf(" %02X", static_cast<unsigned char>(b));
    }
    std::printf("\n");
  }
  return 0;
}
