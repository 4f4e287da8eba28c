// A plan region cut step by step on Clipper's grid: what a cut gives and what is left balance, a
// piece read from the region comes out of it without a sliver or a spike even where doubles are
// coarser than the grid, holes and islands keep their places, and slivers drop out.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/plan_region.h"
#include "geometry/planar/vh_geometric.h"

namespace {

using P2 = OdGePoint2d;

class PlanRegionAt : public ::testing::TestWithParam<double> {
protected:
  P2 at(double x, double y) const { return P2(GetParam() + x, GetParam() + y); }
  HoledPolygon<P2> polygon(const std::vector<P2>& local, const std::vector<std::vector<P2>>& holes = {}) const {
    const auto place = [&](const std::vector<P2>& loop) {
      std::vector<P2> out;
      for (const P2& p : loop) out.push_back(at(p.x, p.y));
      return out;
    };
    HoledPolygon<P2> p;
    p.setOuterLoop(place(local));
    for (const auto& h : holes) p.addHole(place(h));
    return p;
  }
};

// The area of the pieces, each about its own first point.
double areaOf(const std::vector<HoledPolygon<P2>>& pieces) {
  double sum = 0.0;
  for (const HoledPolygon<P2>& p : pieces) {
    const OdGeVector2d shift = p.outer.front().asVector();
    const auto area = [&](std::vector<P2> loop) {
      for (P2& q : loop) q -= shift;
      return std::fabs(VhGeometric::_signedPolygonAreaXY(loop));
    };
    sum += area(p.outer);
    for (const auto& h : p.holes) sum -= area(h);
  }
  return sum;
}

std::size_t pointCount(const std::vector<HoledPolygon<P2>>& pieces) {
  std::size_t n = 0;
  for (const HoledPolygon<P2>& p : pieces) {
    n += p.outer.size();
    for (const auto& h : p.holes) n += h.size();
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Offsets, PlanRegionAt, ::testing::Values(0.0, 5e6, 1e7));

// A square room with a square hole; a triangle over a corner whose slanted side meets the room's
// sides at points no grid holds. What the cut gives and what the subtraction leaves add up to the
// region, and the cut leaves the region as it was.
TEST_P(PlanRegionAt, WhatACutGivesAndWhatIsLeftMakeTheRegion) {
  const std::vector<std::vector<P2>> hole{{{1.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}}};
  PlanRegion region(polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, hole));
  ASSERT_NEAR(region.area(), 15.0, 1e-9);
  const HoledPolygon<P2> triangle = polygon({{-1, -1}, {3.3 + 1.0 / 3.0, -1}, {-1, 2.7 + 1.0 / 7.0}});
  const std::vector<HoledPolygon<P2>> under = region.common(triangle, PlanRegion::kMinPieceArea);
  ASSERT_EQ(under.size(), 1u);
  EXPECT_EQ(pointCount(under), 3u) << "the corner cut off by the slanted side";
  EXPECT_NEAR(region.area(), 15.0, 1e-9);
  region.subtract(under);
  const std::vector<HoledPolygon<P2>> rest = region.pieces(PlanRegion::kMinPieceArea);
  ASSERT_EQ(rest.size(), 1u);
  ASSERT_EQ(rest[0].holes.size(), 1u);
  // The rest is the square less the corner: five points (no spike where the cut's points went
  // back in), the hole's four.
  EXPECT_EQ(rest[0].outer.size(), 5u);
  EXPECT_NEAR(areaOf(under) + areaOf(rest), 15.0, 1e-9);
  // The rest taken out too leaves nothing at all.
  region.subtract(rest);
  EXPECT_TRUE(region.isEmpty());
  EXPECT_FALSE(region.hasPieceLargerThan(0.0));
}

// Seeded triangles over the corner of a room with slanted sides, their sides crossing the room's
// at points between the grid's: what is left after a cut has as many points as at the origin,
// where doubles hold every grid point (far out they do not, and a point rounded back to a
// neighbouring grid point would leave a notch or a spike).
TEST_P(PlanRegionAt, APieceTakenOutLeavesNoPointsBehind) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::vector<P2> room{{0, 0}, {4, 0}, {4, 3.3}, {3.1, 4}, {0.3, 4}, {0, 1.7}};
  for (int k = 0; k < 200; ++k) {
    const std::vector<P2> triangle{{-1 + unit(random), -1 + unit(random)}, {1 + 3 * unit(random), -1},
                                   {-1, 1 + 3 * unit(random)}};
    std::size_t counts[2] = {0, 0};
    for (const bool here : {false, true}) {
      const double offset = here ? GetParam() : 0.0;
      const auto place = [&](const std::vector<P2>& local) {
        std::vector<P2> loop;
        for (const P2& p : local) loop.emplace_back(p.x + offset, p.y + offset);
        HoledPolygon<P2> polygon;
        polygon.setOuterLoop(loop);
        return polygon;
      };
      PlanRegion region(place(room));
      region.subtract(region.common(place(triangle), PlanRegion::kMinPieceArea));
      counts[here] = pointCount(region.pieces(PlanRegion::kMinPieceArea));
    }
    ASSERT_EQ(counts[1], counts[0]) << k;
  }
}

// A ring cut by a frame around its hole: the island in the hole of the result is a piece of its
// own, and pieces of no more than the given area are left out.
TEST_P(PlanRegionAt, IslandsAreTheirOwnPiecesAndSliversDropOut) {
  PlanRegion region(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  region.subtract({polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}})});
  std::vector<HoledPolygon<P2>> pieces = region.pieces(PlanRegion::kMinPieceArea);
  ASSERT_EQ(pieces.size(), 2u);
  const bool ringFirst = !pieces[0].holes.empty();
  const HoledPolygon<P2>& ring = pieces[ringFirst ? 0 : 1];
  const HoledPolygon<P2>& island = pieces[ringFirst ? 1 : 0];
  EXPECT_EQ(ring.holes.size(), 1u);
  EXPECT_TRUE(island.holes.empty());
  EXPECT_NEAR(areaOf({ring}), 64.0, 1e-9);
  EXPECT_NEAR(areaOf({island}), 4.0, 1e-9);
  EXPECT_EQ(region.pieces(5.0).size(), 1u) << "the island is below the given area";
  EXPECT_TRUE(region.hasPieceLargerThan(63.0));
  EXPECT_FALSE(region.hasPieceLargerThan(64.5));

  // A strip a ten-thousandth of a millimetre wide (under a square millimetre) leaves the cut, and the region, once it is all that is
  // left.
  PlanRegion thin(polygon({{0, 0}, {5, 0}, {5, 1}, {0, 1}}));
  EXPECT_TRUE(thin.common(polygon({{-1, 0.9999999}, {6, 0.9999999}, {6, 2}, {-1, 2}}), PlanRegion::kMinPieceArea).empty());
  thin.subtract({polygon({{-1, -1}, {6, -1}, {6, 0.9999999}, {-1, 0.9999999}})});
  EXPECT_TRUE(thin.isEmpty());
  // Apart from the region, nothing is cut.
  PlanRegion square(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_TRUE(square.common(polygon({{2, 2}, {3, 2}, {3, 3}}), PlanRegion::kMinPieceArea).empty());
}

}  // namespace

namespace {

// A square turned by many angles and cut across by a strip that reaches past two of its sides:
// the cut leaves exactly two pieces, each a plain four-point loop, their areas the square's less
// the strip's, at every turn and offset. Rounded to the grid where the sides run askew to it, the
// strip's pieces would otherwise leave a band a fraction of a unit wide along the far side that
// joins the two into one loop touching itself.
TEST_P(PlanRegionAt, AStripAcrossATurnedSquareLeavesTwoPlainPieces) {
  for (int step = 0; step < 90; ++step) {
    const double a = (step + 0.37) * M_PI / 90.0, c = std::cos(a), s = std::sin(a);
    const auto turned = [&](const std::vector<P2>& local) {
      std::vector<P2> out;
      for (const P2& p : local) out.emplace_back(c * p.x - s * p.y, s * p.x + c * p.y);
      return polygon(out);
    };
    SCOPED_TRACE(step);
    PlanRegion region(turned({{0.15, 0.15}, {9.85, 0.15}, {9.85, 9.85}, {0.15, 9.85}}));
    // The strip in three pieces, as the slopes of a roof across the square cut it.
    for (const auto& part : {std::vector<P2>{{3, 0.06}, {3.05, 0.06}, {3.05, 9.9}, {3, 9.9}},
                             std::vector<P2>{{3.05, 0.06}, {6.35, 0.06}, {6.35, 9.9}, {3.05, 9.9}},
                             std::vector<P2>{{6.35, 0.06}, {6.4, 0.06}, {6.4, 9.9}, {6.35, 9.9}}})
      region.subtract(region.common(turned(part), PlanRegion::kMinPieceArea));
    const std::vector<HoledPolygon<P2>> rest = region.pieces(PlanRegion::kMinPieceArea);
    ASSERT_EQ(rest.size(), 2u);
    for (const HoledPolygon<P2>& piece : rest) {
      EXPECT_EQ(piece.outer.size(), 4u);
      EXPECT_TRUE(piece.holes.empty());
    }
    EXPECT_NEAR(areaOf(rest), 9.7 * 9.7 - 3.4 * 9.7, 1e-7);
  }
}

}  // namespace
