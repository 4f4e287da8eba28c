/*
 * Tests the packed transparency word, with the method in its top byte and alpha in its lowest, and
 * the conversion from a fraction to alpha.
 */
#include "od/base/OdCmTransparency.h"

#include <gtest/gtest.h>

#include <cmath>

#include "od/base/OdError.h"

namespace {

TEST(OdCmTransparency, PackedWords) {
  EXPECT_EQ(OdCmTransparency().serializeOut(), 0u);  // by layer
  EXPECT_EQ(OdCmTransparency(OdCmTransparency::kByBlock).serializeOut(), 0x01000000u);
  EXPECT_EQ(OdCmTransparency(OdUInt8(255)).serializeOut(), 0x020000FFu);
  EXPECT_EQ(OdCmTransparency(OdUInt8(77)).serializeOut(), 0x0200004Du);

  OdCmTransparency t;
  t.serializeIn(0x02000080u);
  EXPECT_TRUE(t.isByAlpha());
  EXPECT_EQ(t.alpha(), 0x80);
  t.serializeIn(0x05000000u);
  EXPECT_TRUE(t.isInvalid());
}

TEST(OdCmTransparency, AlphaAndPercent) {
  OdCmTransparency t(OdCmTransparency::kByAlpha);
  EXPECT_TRUE(t.isSolid());
  t.setAlphaPercent(0.5);
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(t.alpha(), 128);
  // Fractions outside 0 to 1 are clamped, while NaN is refused and leaves the value unchanged.
  t.setAlphaPercent(-3.0);
  EXPECT_TRUE(t.isClear());
  t.setAlphaPercent(7.0);
  EXPECT_TRUE(t.isSolid());
  EXPECT_THROW(t.setAlphaPercent(std::nan("")), OdError);
  EXPECT_TRUE(t.isSolid());
  EXPECT_EQ(OdCmTransparency(OdCmTransparency::kByLayer).alpha(), 255);
}

}  // namespace
