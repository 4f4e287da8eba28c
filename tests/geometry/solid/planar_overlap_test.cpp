// The polygon pre-test of the plan's overlap questions: hand cases at drawing coordinates, and on
// seeded random pairs it never contradicts the face boolean it stands in for.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../planar/random_polygons.h"
#include "geometry/planar/planar_overlap.h"
#include "geometry/solid/occ_utilities.h"

namespace {

constexpr double kBand = 0.05;
constexpr double kMinArea = 1e-6;
// A quarter of the boolean's fuzzy value, as the storey's links take it.
constexpr double kTouchBand = 0.00025;

HoledPolygon<OdGePoint2d> rectangle(double x0, double y0, double x1, double y1) {
  HoledPolygon<OdGePoint2d> p;
  p.setOuterLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return p;
}

HoledPolygon<OdGePoint2d> shifted(HoledPolygon<OdGePoint2d> p, const OdGeVector2d& by) {
  for (OdGePoint2d& q : p.outer) q += by;
  for (auto& hole : p.holes)
    for (OdGePoint2d& q : hole) q += by;
  return p;
}

struct OverlapCase {
  const char* name;
  HoledPolygon<OdGePoint2d> a, b;
  PlanarOverlap expected;
};

std::vector<OverlapCase> overlapCases() {
  HoledPolygon<OdGePoint2d> courtyard = rectangle(0, 0, 10, 10);
  courtyard.addHole({{3, 3}, {7, 3}, {7, 7}, {3, 7}});
  HoledPolygon<OdGePoint2d> ell, hexagon, collinear;
  ell.setOuterLoop({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}});
  hexagon.setOuterLoop({{1, 0}, {3, 0}, {4, 1.5}, {3, 3}, {1, 3}, {0, 1.5}});
  collinear.setOuterLoop({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
  return {
      {"a_metre_apart", rectangle(0, 0, 2, 2), rectangle(3, 0, 5, 2), PlanarOverlap::kApart},
      {"twelve_centimetres_apart", rectangle(0, 0, 2, 2), rectangle(2.12, 0, 4, 2), PlanarOverlap::kApart},
      {"eight_centimetres_apart", rectangle(0, 0, 2, 2), rectangle(2.08, 0, 4, 2), PlanarOverlap::kUnsure},
      {"sharing_an_edge", rectangle(0, 0, 2, 2), rectangle(2, 0, 4, 2), PlanarOverlap::kUnsure},
      {"overlapping_by_two_centimetres", rectangle(0, 0, 2, 2), rectangle(1.98, 0, 4, 2), PlanarOverlap::kUnsure},
      {"overlapping_by_a_metre", rectangle(0, 0, 2, 2), rectangle(1, 0, 3, 2), PlanarOverlap::kOverlap},
      {"one_inside_the_other", rectangle(0, 0, 10, 10), rectangle(4, 4, 5, 5), PlanarOverlap::kOverlap},
      {"in_the_courtyard", courtyard, rectangle(4, 4, 6, 6), PlanarOverlap::kApart},
      {"across_the_courtyards_edge", courtyard, rectangle(2, 4, 4, 6), PlanarOverlap::kOverlap},
      {"in_the_notch_of_an_ell", ell, rectangle(3, 3, 5, 5), PlanarOverlap::kApart},
      {"across_the_ells_corner", ell, rectangle(1, 1, 3, 3), PlanarOverlap::kOverlap},
      {"hexagon_over_a_corner", hexagon, rectangle(3, 2, 5, 4), PlanarOverlap::kOverlap},
      {"hexagon_beside_a_slanted_edge", hexagon, rectangle(4.2, 1.4, 5, 1.6), PlanarOverlap::kApart},
      {"points_along_an_edge", collinear, rectangle(1, 1, 3, 3), PlanarOverlap::kOverlap},
      {"too_thin_to_shrink", rectangle(0, 0, 2, 2), rectangle(0.5, 0.5, 0.56, 1.5), PlanarOverlap::kUnsure},
      {"no_outer_loop", HoledPolygon<OdGePoint2d>{}, rectangle(0, 0, 2, 2), PlanarOverlap::kUnsure},
  };
}

TEST(PlanarOverlap, HandCasesAtDrawingCoordinates) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    const OdGeVector2d by(offset, offset);
    for (const OverlapCase& c : overlapCases()) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << offset);
      EXPECT_EQ(classifyPlanarOverlap(shifted(c.a, by), shifted(c.b, by), kBand, kMinArea), c.expected);
      EXPECT_EQ(classifyPlanarOverlap(shifted(c.b, by), shifted(c.a, by), kBand, kMinArea), c.expected);
    }
  }
}

bool booleanSharesArea(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b);

// Bodies drawn against each other: the boolean leaves no face for an overlap under its 1 mm fuzzy
// value and keeps a deeper one whole, and the touch band says so without it; overlaps near the
// fuzzy value and slivers stay unsure.
TEST(PlanarOverlap, PairsCloserThanTheBandAreAnsweredAsTheBooleanAnswersThem) {
  struct TouchCase {
    const char* name;
    double depth;  // how far the second rectangle reaches into the first
    double width;  // the second rectangle's width across
    PlanarOverlap expected;
  };
  const TouchCase cases[] = {
      {"sharing_an_edge", 0.0, 1.6, PlanarOverlap::kApart},
      {"a_micrometre_apart", -1e-6, 1.6, PlanarOverlap::kApart},
      {"overlapping_by_a_tenth_of_a_millimetre", 1e-4, 1.6, PlanarOverlap::kApart},
      {"overlapping_by_four_tenths_of_a_millimetre", 4e-4, 1.6, PlanarOverlap::kApart},
      {"overlapping_by_a_millimetre", 1e-3, 1.6, PlanarOverlap::kUnsure},
      {"overlapping_by_three_millimetres", 3e-3, 1.6, PlanarOverlap::kOverlap},
      {"overlapping_by_two_centimetres", 2e-2, 1.6, PlanarOverlap::kOverlap},
      {"a_sliver_lying_in_it", 0.8, 3e-4, PlanarOverlap::kUnsure},
  };
  for (const double offset : {0.0, 5e6, 1e7}) {
    for (const double angle : {0.0, 0.5, 2.2}) {
      const OdGePoint2d origin(offset + 0.3, offset - 0.7);
      const OdGeVector2d u(std::cos(angle), std::sin(angle)), v(-u.y, u.x);
      const auto turned = [&](double x0, double x1, double y0, double y1) {
        HoledPolygon<OdGePoint2d> p;
        p.setOuterLoop({origin + u * x0 + v * y0, origin + u * x1 + v * y0, origin + u * x1 + v * y1,
                        origin + u * x0 + v * y1});
        return p;
      };
      for (const TouchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << offset << ", turned " << angle);
        const auto a = turned(0.0, 1.3, 0.0, 2.0);
        const auto b = turned(1.3 - c.depth, 1.3 - c.depth + c.width, 0.2, 1.6);
        EXPECT_EQ(classifyPlanarOverlap(a, b, kBand, kMinArea, kTouchBand), c.expected);
        EXPECT_EQ(classifyPlanarOverlap(b, a, kBand, kMinArea, kTouchBand), c.expected);
        // Without the touch band nothing here is decided.
        EXPECT_EQ(classifyPlanarOverlap(a, b, kBand, kMinArea), PlanarOverlap::kUnsure);
        if (c.expected != PlanarOverlap::kUnsure) {
          EXPECT_EQ(booleanSharesArea(a, b), c.expected == PlanarOverlap::kOverlap);
        }
      }
    }
  }
}

// The faces the storey's links are tested with: 1 mm shortest edge, 1 cm tolerance, 1 mm fuzzy.
bool booleanSharesArea(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b) {
  const TopoDS_Face fa = OCCUtilities::getFaceOf(a, 0.001, 0.01);
  const TopoDS_Face fb = OCCUtilities::getFaceOf(b, 0.001, 0.01);
  if (fa.IsNull() || fb.IsNull()) return false;
  for (const TopoDS_Face& f : OCCUtilities::commonPlanarFaces(fa, fb, 0.001))
    if (OCCUtilities::computeArea(f) > kMinArea) return true;
  return false;
}

TEST(PlanarOverlap, NeverContradictsTheFaceBoolean) {
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> place(-3.0, 3.0), size(0.3, 2.5), nudge(-0.06, 0.06),
      fine(-0.006, 0.001);
  for (const double offset : {0.0, 5e6, 1e7}) {
    int decided = 0;
    for (int i = 0; i < 60; ++i) {
      const OdGePoint2d ca(offset, offset);
      const double ra = size(rng), rb = size(rng);
      OdGePoint2d cb = ca + OdGeVector2d(place(rng), place(rng));
      // Every third pair is pushed to where the outlines nearly touch.
      if (i % 3 == 0) {
        const OdGeVector2d dir = (cb - ca).normal();
        cb = ca + dir * (ra + rb + nudge(rng));
      }
      HoledPolygon<OdGePoint2d> a, b;
      a.setOuterLoop(randomStarPolygon(rng, ca, ra, 16));
      b.setOuterLoop(randomStarPolygon(rng, cb, rb, 16));
      // And every third pair is two turned rectangles side by side, a few centimetres apart or
      // into each other, or (every other one) within millimetres, as bodies placed against each
      // other are.
      if (i % 3 == 1) {
        const double angle = place(rng), gap = i % 2 == 0 ? fine(rng) : nudge(rng) / 2.0;
        const OdGeVector2d u(std::cos(angle), std::sin(angle)), v(-u.y, u.x);
        const auto turned = [&](double x0, double x1) {
          return std::vector<OdGePoint2d>{ca + u * x0, ca + u * x1, ca + u * x1 + v * rb, ca + u * x0 + v * rb};
        };
        a.setOuterLoop(turned(0.0, ra));
        b.setOuterLoop(turned(ra + gap, ra + gap + rb));
      }
      const PlanarOverlap quick = classifyPlanarOverlap(a, b, kBand, kMinArea, kTouchBand);
      if (quick == PlanarOverlap::kUnsure) continue;
      ++decided;
      SCOPED_TRACE(testing::Message() << "pair " << i << " at " << offset);
      EXPECT_EQ(quick == PlanarOverlap::kOverlap, booleanSharesArea(a, b));
    }
    EXPECT_GT(decided, 30) << "offset " << offset;
  }
}

}  // namespace

