// Element records: the octant and azimuth of a surface by its bearing, the nested bridge records
// of a surface made from the lengths summed for it, and the height of a wall face at a point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/entity_data.h"
#include "engine/vh_entity_data_list.h"
#include "export/element_records.h"
#include "od/db/OdDbStub.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The azimuth is the bearing less 180, so south gives 0, east -90 and west 90. Octants are 45
// degrees wide, centred on the compass directions and numbered from north: 22.4 still gives 1,
// 22.5 gives 2, and 337.6 wraps round to 1.
struct OrientationCase {
  const char* name;
  double degrees;
  std::uint8_t octant;
  double azimuth;
};

const OrientationCase kOrientations[] = {
    {"north", 0.0, 1, -180.0},          {"just_before_north_east", 22.4, 1, -157.6},
    {"north_east_from_22_5", 22.5, 2, -157.5}, {"east", 90.0, 3, -90.0},
    {"south", 180.0, 5, 0.0},           {"west", 270.0, 7, 90.0},
    {"north_west_below_337_5", 337.4, 8, 157.4}, {"north_again_above_337_5", 337.6, 1, 157.6},
    {"350_degrees", 350.0, 1, 170.0},
};

class Orientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(Orientation, OctantAndAzimuthFollowTheBearing) {
  ElementRecord record{};
  setOrientation(record, GetParam().degrees / 180.0 * kPi);
  EXPECT_EQ(record.octant, GetParam().octant);
  EXPECT_NEAR(record.azimuth, GetParam().azimuth, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Bearings, Orientation, ::testing::ValuesIn(kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OppositeOctant, TurnsEveryDirectionRound) {
  // Half a turn is four octants, wrapping after 8: 1 gives 5, and 5 gives 1 again.
  const std::uint8_t expected[] = {5, 6, 7, 8, 1, 2, 3, 4};
  for (std::uint8_t o = 1; o <= 8; ++o) EXPECT_EQ(oppositeOctant(o), expected[o - 1]) << int(o);
}

TEST(NestedBridges, ComeInAscendingNumberWithoutTheNumbersBelowOne) {
  BridgeLengthMap map;
  const OdDbObjectId element;  // no element: the records carry class code 0
  const EnvelopeFaceTag face{EnvelopeFaceKind::kCeiling, -1};
  map.add(element, face, 5, 1.0);
  // The numbers -1 and 0 go into the map too but must not come out as records. Number 5 is added
  // before 2, so the order of the calls cannot pass for the sorted one.
  map.add(element, face, -1, 2.0);
  map.add(element, face, 0, 3.0);
  map.add(element, face, 2, 4.0);
  // A second length for number 5 on the same face adds to the first: 1.0 + 0.5 is the 1.5 expected
  // as its area.
  map.add(element, face, 5, 0.5);
  map.add(element, EnvelopeFaceTag{EnvelopeFaceKind::kCeiling, 0}, 3, 9.0);  // another face
  ElementRecord parent{};
  // 9 lies outside the octants 1 to 8, so finding it in a nested record shows it was taken from
  // the parent.
  parent.octant = 9;
  parent.azimuth = 0.0;
  parent.tilt = 0.0;
  VhEntityDataList local, elements;
  appendNestedBridges(parent, element, element, map.lengthsOf(element, face), local, elements);
  // The test owns the nodes from here and frees them at the end, after the last read through first
  // and second, which refer into their payloads.
  vhEntityData* head = local.release();
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->next, nullptr);
  const auto& first = *static_cast<const ElementRecord*>(head->payload);
  const auto& second = *static_cast<const ElementRecord*>(head->next->payload);
  EXPECT_EQ(first.structure, 2);
  EXPECT_EQ(first.area, 4.0);
  EXPECT_EQ(second.structure, 5);
  EXPECT_EQ(second.area, 1.5);
  for (const ElementRecord* r : {&first, &second}) {
    EXPECT_EQ(r->structureKind, 7);
    EXPECT_EQ(r->octant, 9);
    EXPECT_EQ(r->secondNumber, 0);
    for (const double v : r->shadowValues) EXPECT_EQ(v, kNoShadowValue);
  }
  EXPECT_EQ(head->kind, VH_KIND_BOUNDING_ELEMENT);
  EXPECT_EQ(elements.getHead(), nullptr);
  freeEntityDataList(head);
  // An entry never written is made empty and gives nothing.
  EXPECT_TRUE(map.lengthsOf(element, EnvelopeFaceTag{EnvelopeFaceKind::kFloor, -1}).empty());
}

// A wall's face toward a room as the envelope gives it: starting and ending on its bottom.
std::vector<OdGePoint3d> face(double x0, double x1, double y, std::initializer_list<OdGePoint3d> top) {
  // The outline climbs from the bottom at x0 through the top points in the given order and ends on
  // the bottom at x1; the bottom edge is the closing step back to the first point.
  std::vector<OdGePoint3d> points{{x0, y, 0.0}};
  points.insert(points.end(), top);
  points.push_back({x1, y, 0.0});
  return points;
}

// side picks the group and x is measured from the offset; -1.0 means no answer. A vertical at x =
// 4 meets the bottom once and the step at both 3.0 and 4.0, which leaves no single span. At x = 12
// the point is moved back to the end at 10, where the top is 4.0.
struct HeightCase {
  const char* name;
  std::size_t side;
  double x;
  double expected;
};

// Over (0..10) at y = 2: the top 3.0 high up to x = 4, a step up at x = 4 to 4.0, then level.
const HeightCase kHeights[] = {
    {"under_the_low_top", 0, 2.0, 3.0},
    {"under_the_high_top", 0, 7.0, 4.0},
    {"at_the_step_three_crossings", 0, 4.0, -1.0},
    {"beyond_the_end_clamped_to_it", 0, 12.0, 4.0},
    {"side_not_there", 2, 2.0, -1.0},
};

class WallFaceHeight : public ::testing::TestWithParam<std::tuple<HeightCase, double>> {};

TEST_P(WallFaceHeight, IsTheVerticalSpanOfTheFaceAtThePoint) {
  const auto& [c, offset] = GetParam();
  // Fake stubs: only compared, never opened.
  const OdDbObjectId wallId(reinterpret_cast<OdDbStub*>(0x1000));
  const OdDbObjectId otherId(reinterpret_cast<OdDbStub*>(0x2000));
  // Only the first of the two groups gets an outline; side 2 is one past the last group.
  WallFaceEntry entry{wallId, std::vector<VerticalFaceGroup>(2)};
  entry.groups[0].outlines.push_back(face(offset, offset + 10.0, offset + 2.0,
                                          {{offset, offset + 2.0, 3.0},
                                           {offset + 4.0, offset + 2.0, 3.0},
                                           {offset + 4.0, offset + 2.0, 4.0},
                                           {offset + 10.0, offset + 2.0, 4.0}}));
  // Another wall without groups stands first, so the search has to go by the id.
  const std::vector<WallFaceEntry> walls{{otherId, {}}, entry};
  // The point lies 3.0 off the face in y, so only its position along the face decides the height.
  EXPECT_NEAR(wallFaceHeightAt(walls, wallId, c.side, OdGePoint2d(offset + c.x, offset + 5.0)), c.expected, 1e-6);
  EXPECT_EQ(wallFaceHeightAt(walls, OdDbObjectId(reinterpret_cast<OdDbStub*>(0x3000)), 0, OdGePoint2d(offset, offset)),
            -1.0);
}

INSTANTIATE_TEST_SUITE_P(Points, WallFaceHeight,
                         ::testing::Combine(::testing::ValuesIn(kHeights), ::testing::Values(0.0, 5e6, 1e7)),
                         [](const auto& info) {
                           const double o = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (o == 0.0 ? "_at_0" : o == 5e6 ? "_at_5e6" : "_at_1e7");
                         });

TEST(WallFaceHeightOfFewPoints, IsNoAnswer) {
  const OdDbObjectId wallId(reinterpret_cast<OdDbStub*>(0x1000));
  WallFaceEntry entry{wallId, std::vector<VerticalFaceGroup>(1)};
  // Two points give the bottom line alone, with no top to measure to.
  entry.groups[0].outlines.push_back({{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(wallFaceHeightAt({entry}, wallId, 0, OdGePoint2d(5, 1)), -1.0);
}

}  // namespace
