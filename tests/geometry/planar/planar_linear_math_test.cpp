// Where two segments meet, in the plane and in space, for corners turned and moved to drawing
// coordinates: a point drawn onto another segment there lands a rounding error (about 1e-9 m at
// 5e6 m) off it, and must still meet it; a micrometre short must not.

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/planar_linear_math.h"
#include "od/ge/OdGeTol.h"

namespace {

using namespace vh_planar_detail;

struct Placement {
  double degrees, dx, dy;
  OdGePoint2d at(double x, double y) const {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {dx + c * x - s * y, dy + s * x + c * y};
  }
};

void PrintTo(const Placement& p, std::ostream* out) { *out << p.degrees << " degrees at (" << p.dx << ", " << p.dy << ")"; }

std::vector<Placement> everyPlacement() {
  std::vector<Placement> out;
  for (double degrees : {0.0, 30.0, 73.0})
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{512345.678, 5123456.789}, std::pair{1e7, 1e7}})
      out.push_back({degrees, dx, dy});
  return out;
}

struct MeetingCase {
  const char* name;
  OdGePoint2d a0, a1, b0, b1;
  bool meet;
  OdGePoint2d at;  // where they meet, before the placement
};

const MeetingCase kMeetings[] = {
    {"L_corner", {0, 0}, {10, 0}, {10, 0}, {10, 8}, true, {10, 0}},
    {"T_on_the_middle", {0, 0}, {10, 0}, {5, 8}, {5, 0}, true, {5, 0}},
    {"crossing", {0, 0}, {10, 0}, {3, -2}, {7, 2}, true, {5, 0}},
    {"a_micrometre_short", {0, 0}, {10, 0}, {5, 8}, {5, 1e-6}, false, {}},
    {"a_micrometre_past_the_end", {0, 0}, {10, 0}, {10 + 1e-6, -1}, {10 + 1e-6, 1}, false, {}},
};

class SegmentsMeet : public ::testing::TestWithParam<Placement> {};

TEST_P(SegmentsMeet, AsAtTheOriginInThePlaneAndInSpace) {
  const Placement& placement = GetParam();
  const double z = 3.0;
  const auto lift = [&](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  for (const MeetingCase& c : kMeetings) {
    SCOPED_TRACE(c.name);
    const OdGePoint2d a0 = placement.at(c.a0.x, c.a0.y), a1 = placement.at(c.a1.x, c.a1.y);
    const OdGePoint2d b0 = placement.at(c.b0.x, c.b0.y), b1 = placement.at(c.b1.x, c.b1.y);
    const OdGePoint2d expected = placement.at(c.at.x, c.at.y);
    OdGePoint2d p;
    ASSERT_EQ(intersect(segment2d(a0, a1), segment2d(b0, b1), p, OdGeContext::gTol), c.meet);
    if (c.meet) {
      EXPECT_LT(p.distanceTo(expected), 1e-8);
    }
    OdGePoint3d q;
    ASSERT_EQ(intersect(segment3d(lift(a0), lift(a1)), segment3d(lift(b0), lift(b1)), q, OdGeContext::gTol), c.meet);
    if (c.meet) {
      EXPECT_LT(q.distanceTo(lift(expected)), 1e-8);
    }
  }
}

// Stems standing on a wall at every quarter metre: turned at 1e7 m nearly half of them end a few
// tenths of a nanometre beyond the wall's centre line, and each still meets it.
TEST_P(SegmentsMeet, EveryStemOfATMeetsItsWall) {
  const Placement& placement = GetParam();
  const OdGePoint2d a0 = placement.at(0, 0), a1 = placement.at(10, 0);
  for (int k = 1; k < 40; ++k) {
    const double x = k / 4.0;
    const OdGePoint2d b0 = placement.at(x, 8), b1 = placement.at(x, 0);
    OdGePoint2d p;
    EXPECT_TRUE(intersect(segment2d(a0, a1), segment2d(b0, b1), p, OdGeContext::gTol)) << "stem at " << x;
    OdGePoint3d q;
    EXPECT_TRUE(intersect(segment3d({a0.x, a0.y, 3.0}, {a1.x, a1.y, 3.0}), segment3d({b0.x, b0.y, 3.0}, {b1.x, b1.y, 3.0}),
                          q, OdGeContext::gTol))
        << "stem at " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, SegmentsMeet, ::testing::ValuesIn(everyPlacement()),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                           return "turn" + std::to_string(static_cast<int>(info.param.degrees)) + "_at" +
                                  std::to_string(static_cast<long long>(info.param.dx));
                         });

// At the origin the tolerance is the platform's own: a nanometre short stays short, a tenth of
// that meets.
TEST(SegmentsMeetAtTheOrigin, KeepThePlatformsTolerance) {
  OdGePoint2d p;
  EXPECT_FALSE(intersect(segment2d({0, 0}, {10, 0}), segment2d({5, 8}, {5, 1e-9}), p, OdGeContext::gTol));
  EXPECT_TRUE(intersect(segment2d({0, 0}, {10, 0}), segment2d({5, 8}, {5, 1e-11}), p, OdGeContext::gTol));
  OdGePoint3d q;
  EXPECT_FALSE(intersect(segment3d({0, 0, 0}, {10, 0, 0}), segment3d({5, 8, 1e-9}, {5, 0, 1e-9}), q, OdGeContext::gTol));
  EXPECT_TRUE(intersect(segment3d({0, 0, 0}, {10, 0, 0}), segment3d({5, 8, 1e-11}, {5, 0, 1e-11}), q, OdGeContext::gTol));
}

}  // namespace
