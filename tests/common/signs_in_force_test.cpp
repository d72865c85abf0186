// Texts converted for a display whose code page has signs put into its font.
#include "common/signs_in_force.h"

#include <gtest/gtest.h>

#include "common/hex.h"
#include "common/text_fit.h"

namespace lumora {
namespace {

class SignsInForceTest : public ::testing::Test {
 protected:
  SignsInForceTest() { SetSignsInForce({{866, {{U'₽', 0xFF}, {U'€', 0x7F}}}}); }
  ~SignsInForceTest() override { SetSignsInForce({}); }
};

TEST_F(SignsInForceTest, ASignBecomesItsCellAndTheRestGoesThroughTheCodePage) {
  EXPECT_EQ(BytesToHex(TextToDisplayBytes(u"Цена 100 ₽, 5 €", 866)),
            "96A5ADA02031303020FF2C2035207F");
  // Another code page keeps "?" for the sign.
  EXPECT_EQ(BytesToHex(TextToDisplayBytes(u"100 ₽", 437)), "313030203F");
  EXPECT_EQ(DisplayBytesToText(HexToBytes("96A5ADA02031303020FF"), 866), u"Цена 100 ₽");
  EXPECT_EQ(DisplayBytesToText(HexToBytes("FF"), 437), u"\u00A0");
}

TEST_F(SignsInForceTest, APutSignIsNoLongerNamedAsLacking) {
  EXPECT_EQ(FitText(u"5 € or 100 ₽ or 3 £", 866, 40).lacking, u"£");
  EXPECT_EQ(FitText(u"5 € or 100 ₽", 437, 40).lacking, u"€₽");
  SetSignsInForce({});
  EXPECT_EQ(FitText(u"5 € or 100 ₽", 866, 40).lacking, u"€₽");
}

}  // namespace
}  // namespace lumora
