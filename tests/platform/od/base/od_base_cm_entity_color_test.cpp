/*
 * Tests entity colours: the fixed palette that maps an index to RGB, the search back from RGB to
 * the nearest index, and the packed 32-bit word that holds a colour method in its top byte and an
 * index or RGB value below it. The last test covers OdCmColor, which adds names to a true colour.
 * Expected palette values are packed by one helper, in the same layout that the lookup returns.
 */
#include "od/base/OdCmEntityColor.h"

#include <gtest/gtest.h>

#include "od/base/OdCmColor.h"
#include "od/base/OdError.h"

namespace {

// Packs red into bits 16-23, green into 8-15 and blue into 0-7, so rgb(255, 127, 0) is 0xFF7F00.
// Each part must be 0 to 255, or it would spill into its neighbour.
OdUInt32 rgb(int r, int g, int b) { return (OdUInt32(r) << 16) | (OdUInt32(g) << 8) | OdUInt32(b); }

struct PaletteCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  int index;
  OdUInt32 rgb;
};

class OdCmPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(OdCmPalette, StandardEntries) {
  EXPECT_EQ(OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(GetParam().index)), GetParam().rgb);
}

// Fixed colours, one hue column through its ten shades, the pastel and dark ends of other hues,
// and the greys.
INSTANTIATE_TEST_SUITE_P(
    Table, OdCmPalette,
    ::testing::Values(PaletteCase{"Red", 1, rgb(255, 0, 0)}, PaletteCase{"Yellow", 2, rgb(255, 255, 0)},
                      PaletteCase{"Green", 3, rgb(0, 255, 0)}, PaletteCase{"Cyan", 4, rgb(0, 255, 255)},
                      PaletteCase{"Blue", 5, rgb(0, 0, 255)}, PaletteCase{"Magenta", 6, rgb(255, 0, 255)},
                      PaletteCase{"White", 7, rgb(255, 255, 255)}, PaletteCase{"DarkGrey", 8, rgb(128, 128, 128)},
                      PaletteCase{"LightGrey", 9, rgb(192, 192, 192)}, PaletteCase{"Red10", 10, rgb(255, 0, 0)},
                      PaletteCase{"Red11", 11, rgb(255, 127, 127)}, PaletteCase{"Red12", 12, rgb(204, 0, 0)},
                      PaletteCase{"Red13", 13, rgb(204, 102, 102)}, PaletteCase{"Red14", 14, rgb(153, 0, 0)},
                      PaletteCase{"Red15", 15, rgb(153, 76, 76)}, PaletteCase{"Red16", 16, rgb(127, 0, 0)},
                      PaletteCase{"Red17", 17, rgb(127, 63, 63)}, PaletteCase{"Red18", 18, rgb(76, 0, 0)},
                      PaletteCase{"Red19", 19, rgb(76, 38, 38)}, PaletteCase{"Orange30", 30, rgb(255, 127, 0)},
                      PaletteCase{"Yellow50", 50, rgb(255, 255, 0)}, PaletteCase{"Green90", 90, rgb(0, 255, 0)},
                      PaletteCase{"Azure140", 140, rgb(0, 191, 255)}, PaletteCase{"Blue170", 170, rgb(0, 0, 255)},
                      PaletteCase{"Rose249", 249, rgb(76, 38, 47)}, PaletteCase{"Grey250", 250, rgb(51, 51, 51)},
                      PaletteCase{"Grey254", 254, rgb(190, 190, 190)}, PaletteCase{"White255", 255, rgb(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// Every index's colour leads back to an index of exactly that colour (duplicates such as 1 and 10
// give the lowest index).
TEST(OdCmEntityColor, NearestIndexRoundTripsEveryIndex) {
  // Starts at 1 because index 0 means by block, and stops at 255 because 256 means by layer;
  // neither is a palette colour.
  for (int i = 1; i < 256; ++i) {
    const OdUInt32 c = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(i));
    // Each cast keeps the low eight bits, which picks red, green and blue out of the shifted word.
    const OdUInt8 back = OdCmEntityColor::lookUpACI(static_cast<OdUInt8>(c >> 16), static_cast<OdUInt8>(c >> 8),
                                                    static_cast<OdUInt8>(c));
    EXPECT_EQ(OdCmEntityColor::lookUpRGB(back), c) << "index " << i;
    EXPECT_LE(back, i);
  }
  // Colours that are not in the palette go to the closest entry: this one is near pure red, and
  // the next differs from entry 254 by one step of blue, while light grey 9 is further off.
  EXPECT_EQ(OdCmEntityColor::lookUpACI(250, 5, 3), 1);
  EXPECT_EQ(OdCmEntityColor::lookUpACI(190, 190, 191), 254);
}

TEST(OdCmEntityColor, MethodsAndPackedWords) {
  OdCmEntityColor byLayer;
  EXPECT_TRUE(byLayer.isByLayer());
  // The top byte 0xC0 is the by-layer method, and the low bits 0x100 are index 256. Below, 0xC1
  // marks by block, 0xC2 by colour and 0xC3 by index.
  EXPECT_EQ(byLayer.color(), 0xC0000100u);
  EXPECT_EQ(byLayer.colorIndex(), 256);

  OdCmEntityColor c(255, 128, 1);
  EXPECT_EQ(c.colorMethod(), OdCmEntityColor::kByColor);
  EXPECT_EQ(c.color(), 0xC2FF8001u);  // red in bits 16-23
  EXPECT_EQ(c.red(), 255);
  EXPECT_EQ(c.green(), 128);
  EXPECT_EQ(c.blue(), 1);

  c.setColorIndex(1);
  EXPECT_TRUE(c.isByACI());
  EXPECT_EQ(c.color(), 0xC3000001u);
  // With an index stored, red comes from the palette: the word holds 1, yet the answer is 255.
  EXPECT_EQ(c.red(), 255);
  c.setColorIndex(256);
  EXPECT_TRUE(c.isByLayer());
  c.setColorIndex(0);
  EXPECT_TRUE(c.isByBlock());
  EXPECT_EQ(c.color() >> 24, 0xC1u);
  EXPECT_THROW(c.setColorIndex(300), OdError);
  EXPECT_THROW(c.setColorIndex(-1), OdError);
  EXPECT_TRUE(c.isByBlock());  // a refused index changes nothing

  // Switching between by colour and by index keeps the look.
  OdCmEntityColor aci = OdCmEntityColor::fromColorIndex(30);
  // Index 30 is replaced by its palette colour, giving 0xC2FF7F00. Switching back searches the
  // palette for that colour and finds 30 again.
  aci.setColorMethod(OdCmEntityColor::kByColor);
  EXPECT_EQ(aci.color(), 0xC2000000u | rgb(255, 127, 0));
  aci.setColorMethod(OdCmEntityColor::kByACI);
  EXPECT_EQ(aci.colorIndex(), 30);

  OdCmEntityColor stored;
  stored.setColor(0x12345678u);  // unknown method byte
  EXPECT_TRUE(stored.isNone());
}

TEST(OdCmColor, NamesBelongToTrueColours) {
  OdCmColor c;
  // A default colour is not a true colour, so names are refused with false; after setRGB the same
  // call succeeds.
  EXPECT_FALSE(c.setNames("Sky", "Book"));
  c.setRGB(10, 20, 30);
  EXPECT_TRUE(c.setNames("Sky", "Book"));
  EXPECT_TRUE(c.isByColorBook());
  EXPECT_EQ(c.colorName(), "Sky");
  // The cast makes the copy go through the base class reference instead of the ordinary copy
  // constructor.
  OdCmColor copy(static_cast<const OdCmColorBase&>(c));
  EXPECT_EQ(copy, c);
  c.setColorIndex(3);  // a new colour drops the book names
  EXPECT_TRUE(c.colorName().isEmpty());
  EXPECT_EQ(c.entityColor().colorIndex(), 3);
}

}  // namespace
