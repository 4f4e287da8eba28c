// What a window type's parts reflect for an opening of a given area, with structures that carry
// their reflectance and without (the surfaces' defaults).
#include <gtest/gtest.h>

#include <map>

#include "export/daylight/reflectance_sums.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

namespace {

struct Walls {
  std::map<int, std::unique_ptr<VhThermStructure>> byNumber;
  void add(int number, std::optional<double> reflectance) {
    auto s = std::make_unique<VhThermStructure>(number, number, OdString(u"wall"), 0, 1, 1, 0.5);
    s->daylightReflectance = reflectance;
    byNumber[number] = std::move(s);
  }
  const VhThermStructure* find(int number) const {
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second.get();
  }
};

TEST(Reflectance, AStructureGivesItsValueElseTheSurfacesDefault) {
  Walls walls;
  walls.add(1, 0.6);
  walls.add(2, std::nullopt);
  EXPECT_EQ(reflectanceOf(walls.find(1), kWallReflectance), 0.6);
  EXPECT_EQ(reflectanceOf(walls.find(2), kFloorReflectance), 0.5);
  EXPECT_EQ(reflectanceOf(nullptr, kCeilingReflectance), 0.0);
}

TEST(Reflectance, TheWindowTypesPartsScaleWithTheOpening) {
  Walls walls;
  walls.add(1, 0.6);  // a wall structure with its value
  walls.add(2, std::nullopt);  // one without: 0.8
  const auto find = [&](int number) { return walls.find(number); };
  // Sized for 2 m2: a sill of structure 1 (1.0 x 0.2), a flagged frame part of its own 0.3 m2 at
  // 0.5, the glazing 1.2 m2 at 0.1, a flagged part 4 of structure 2 (0.4 m2), a head of a missing
  // structure (nothing).
  TransparentDaylightParts parts;
  parts.referenceArea = 2.0;
  parts.part1 = {1, 1.0, 0.2};
  parts.part2 = {true, 1.0, 0, 0.3, 0.5};
  parts.part3 = {false, 0.0, 0, 1.2, 0.1};
  parts.part4 = {true, 1.0, 2, 0.4, 0.9};
  parts.part5 = {7, 1.0, 0.3};
  // An opening of 3 m2: everything 1.5 times.
  double counted = 0.0;
  const double v = transparentReflectanceSum(parts, 3.0, counted, find);
  EXPECT_NEAR(counted, 1.5 * (0.2 + 0.3 + 1.2 + 0.4), 1e-12);
  EXPECT_NEAR(v, 1.5 * (0.2 * 0.6 + 0.3 * 0.5 + 1.2 * 0.1 + 0.4 * 0.8), 1e-12);

  // Unflagged parts 2 and 4 and a part 4 of its own reflectance.
  parts.part2.flag = false;
  parts.part4.structure = 0;
  counted = 0.0;
  EXPECT_NEAR(transparentReflectanceSum(parts, 2.0, counted, find), 0.2 * 0.6 + 1.2 * 0.1 + 0.4 * 0.9, 1e-12);
  EXPECT_NEAR(counted, 0.2 + 1.2 + 0.4, 1e-12);
  parts.part4.size = 0.0;
  counted = 0.0;
  EXPECT_NEAR(transparentReflectanceSum(parts, 2.0, counted, find), 0.2 * 0.6 + 1.2 * 0.1, 1e-12);

  // A reference area of 0 (what every host record gives for now): nothing, not a division by 0.
  parts.referenceArea = 0.0;
  counted = 0.0;
  EXPECT_EQ(transparentReflectanceSum(parts, 3.0, counted, find), 0.0);
  EXPECT_EQ(counted, 0.0);
}

}  // namespace
