#include "transfer/device_auth.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "common/block_padding.h"
#include "common/hex.h"

namespace lumora {
namespace {

// NIST SP 800-38A, F.2.1 / F.2.2 (CBC-AES128), first two blocks.
const Bytes kNistKey = HexToBytes("2B7E151628AED2A6ABF7158809CF4F3C");
const Bytes kNistIv = HexToBytes("000102030405060708090A0B0C0D0E0F");
const Bytes kNistPlain =
    HexToBytes("6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51");
const char* kNistCipher = "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2";

TEST(DeviceAuth, AesMatchesTheKnownVectorBothWays) {
  EXPECT_EQ(AESEncryptToHex(kNistPlain, kNistKey, kNistIv), kNistCipher);
  EXPECT_EQ(AESDecryptFromHex(kNistCipher, kNistKey, kNistIv), kNistPlain);
}

// The key is the first 16 bytes of the key text, a shorter text filled up
// with 00h; the cipher adds no padding of its own.
TEST(DeviceAuth, KeyTextIsCutOrFilledTo16Bytes) {
  const Bytes block(16, 'p');
  const std::string iv(16, '\x01');
  EXPECT_EQ(AESEncryptToHex(block, "shortkey", iv),
            AESEncryptToHex(block, std::string("shortkey") + std::string(8, '\0'), iv));
  EXPECT_EQ(AESEncryptToHex(block, "0123456789ABCDEFextra", iv),
            AESEncryptToHex(block, "0123456789ABCDEF", iv));
  EXPECT_EQ(AESEncryptToHex(block, "0123456789ABCDEF", iv).size(), 32u);
}

TEST(DeviceAuth, InputThatCannotBeEncryptedGivesEmpty) {
  EXPECT_EQ(AESEncryptToHex(Bytes(17, 'x'), "k", Bytes(16, '\0')), "");  // not whole blocks
  EXPECT_EQ(AESEncryptToHex(Bytes(16, 'x'), "k", Bytes(8, '\0')), "");   // short IV
  EXPECT_EQ(AESDecryptFromHex("ZZ", "k", Bytes(16, '\0')), "");          // not hex
}

// The challenge exchange as the display sees it: the padded challenge comes
// back unchanged after decryption and padding removal.
TEST(DeviceAuth, PaddedChallengeSurvivesTheRoundTrip) {
  const std::string challenge = RandomString(16, true, true, true);
  const Bytes padded = AddBlockPadding(challenge, false);
  ASSERT_EQ(padded.size(), 32u);
  EXPECT_EQ(padded.substr(16), Bytes(16, '\x10'));
  const Bytes iv(16, '\x5A');
  const Bytes plain = AESDecryptFromHex(AESEncryptToHex(padded, "key-one", iv), "key-one", iv);
  EXPECT_EQ(RemoveBlockPadding(plain, false), challenge);
  // Decrypted under the wrong key it does not come back.
  EXPECT_NE(RemoveBlockPadding(
                AESDecryptFromHex(AESEncryptToHex(padded, "key-one", iv), "key-two", iv), false),
            challenge);
}

TEST(RandomString, DrawsEveryCharacterOfThePool) {
  std::set<char> seen;
  for (int i = 0; i < 400; ++i) {
    const std::string s = RandomString(16, true, true, true);
    ASSERT_EQ(s.size(), 16u);
    for (char c : s) {
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << "not in the pool: " << int(c);
      seen.insert(c);
    }
  }
  // 6400 draws over 62 characters: a missing one (the last digit '9' above
  // all) means the draw is not uniform over the pool.
  EXPECT_EQ(seen.size(), 62u);
  EXPECT_TRUE(seen.count('9'));
}

TEST(RandomString, PoolFollowsTheFlags) {
  struct Case {
    bool lower, digits, upper;
    const char* pool;
  };
  const Case cases[] = {
      {false, true, false, "0123456789"},
      {true, false, false, "abcdefghijklmnopqrstuvwxyz"},
      {false, false, true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const Case& c : cases) {
    const std::string s = RandomString(200, c.lower, c.digits, c.upper);
    ASSERT_EQ(s.size(), 200u);
    EXPECT_EQ(s.find_first_not_of(c.pool), std::string::npos) << c.pool;
  }
  EXPECT_EQ(RandomString(16, false, false, false), "");
  EXPECT_EQ(RandomString(0, true, true, true), "");
  EXPECT_NE(RandomString(16, true, true, true), RandomString(16, true, true, true));
}

}  // namespace
}  // namespace lumora
