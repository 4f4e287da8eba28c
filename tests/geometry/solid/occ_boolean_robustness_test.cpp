// Booleans that leave their inputs as they were, and thin tools that do not kill the solid they
// are cut from.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"

namespace {

using occ_test::box;

// Shoelace area of a loop about its first point.
double localArea(const std::vector<OdGePoint2d>& loop) {
  double twice = 0.0;
  const OdGePoint2d o = loop.front();
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const OdGeVector2d p = loop[i] - o, q = loop[(i + 1) % loop.size()] - o;
    twice += p.x * q.y - q.x * p.y;
  }
  return twice / 2.0;
}

double volumeOf(const TopoDS_Shape& shape) {
  double volume = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    volume += OCCUtilities::computeVolume(TopoDS::Solid(it.Current()));
  }
  return volume;
}

// Every tolerance a shape's vertices, edges and faces carry, in explorer order.
std::vector<double> tolerancesOf(const TopoDS_Shape& shape) {
  std::vector<double> tolerances;
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
  }
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
  }
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Face(it.Current())));
  }
  return tolerances;
}

// A 4 x 3 x 3 m box and a 1 x 1 m slab of the given thickness, placed where the case says.
struct ThinToolCase {
  const char* name;
  double thickness;
  double bottom;  // of the slab
  double removed;  // volume the cut takes, m³
};

constexpr double kBoxTop = 3.0;

std::vector<ThinToolCase> thinToolCases() {
  std::vector<ThinToolCase> cases;
  for (const double t : {0.0005, 0.0009, 0.0011, 0.002}) {
    cases.push_back({"flush with the top", t, kBoxTop - t, t});
    cases.push_back({"on top", t, kBoxTop, 0.0});
    cases.push_back({"inside", t, 1.5, t});
  }
  return cases;
}

TEST(OccThinTool, CutKeepsTheSolid) {
  const TopoDS_Solid solid = box(0, 0, 0, 4, 3, kBoxTop);
  for (const ThinToolCase& c : thinToolCases()) {
    for (const double fuzzy : {0.0, 0.001}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.thickness * 1000 << " mm, fuzzy " << fuzzy);
      const TopoDS_Solid slab = box(1, 1, c.bottom, 1, 1, c.thickness);
      const TopoDS_Shape cut = OCCUtilities::differenceShapes(solid, slab, fuzzy);
      ASSERT_FALSE(cut.IsNull());
      EXPECT_NEAR(volumeOf(cut), 36.0 - c.removed, 1e-6);
    }
  }
}

// The inputs of a boolean are not touched: their tolerances stay, and a later boolean on the same
// shapes gives what it gives on fresh ones.
TEST(OccNonDestructive, BooleansLeaveTheirInputs) {
  for (const ThinToolCase& c : thinToolCases()) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.thickness * 1000 << " mm");
    const TopoDS_Solid solid = box(0, 0, 0, 4, 3, kBoxTop);
    const TopoDS_Solid slab = box(1, 1, c.bottom, 1, 1, c.thickness);
    const std::vector<double> solidTolerances = tolerancesOf(solid), slabTolerances = tolerancesOf(slab);
    const double fresh = volumeOf(OCCUtilities::differenceShapes(box(0, 0, 0, 4, 3, kBoxTop),
                                                                 box(1, 1, c.bottom, 1, 1, c.thickness), 0.0));
    OCCUtilities::differenceShapes(solid, slab, 0.001);
    OCCUtilities::commonShapes(solid, slab, 0.001);
    OCCUtilities::fuseSolids({solid, slab}, 0.001);
    EXPECT_EQ(tolerancesOf(solid), solidTolerances);
    EXPECT_EQ(tolerancesOf(slab), slabTolerances);
    EXPECT_NEAR(volumeOf(OCCUtilities::differenceShapes(solid, slab, 0.0)), fresh, 1e-9);
  }
}

// A fuzzy cut that merges corners lying within the fuzzy value of each other leaves faces whose
// polygons bound the faces' own areas. The corners of the second quad stray up to 0.9 mm from
// the first rectangle's corners and edges; near the origin and at drawing coordinates.
TEST(OccFuzzyMerge, PolygonsBoundTheFacesOwnArea) {
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> stray(-0.0009, 0.0009), side(1.0, 4.0);
    int faces = 0;
    for (int trial = 0; trial < 60; ++trial) {
      const double w = side(rng), h = side(rng), w2 = side(rng), h2 = side(rng);
      const OdGePoint2d o(offset, offset);
      const std::vector<OdGePoint2d> a = {o + OdGeVector2d(0, 0), o + OdGeVector2d(w, 0), o + OdGeVector2d(w, h),
                                          o + OdGeVector2d(0, h)};
      const std::vector<OdGePoint2d> b = {o + OdGeVector2d(w * 0.5 + stray(rng), -1 + stray(rng)),
                                          o + OdGeVector2d(w + stray(rng), stray(rng)),
                                          o + OdGeVector2d(w + w2, h2),
                                          o + OdGeVector2d(w * 0.5 + stray(rng), h + stray(rng))};
      const TopoDS_Face fa = OCCUtilities::getFaceOf(a, false, 0.001, 0.01);
      const TopoDS_Face fb = OCCUtilities::getFaceOf(b, false, 0.001, 0.01);
      ASSERT_FALSE(fa.IsNull());
      ASSERT_FALSE(fb.IsNull());
      for (const bool common : {true, false}) {
        const std::vector<TopoDS_Face> pieces = common ? OCCUtilities::commonPlanarFaces(fa, fb, 0.001)
                                                       : OCCUtilities::differencePlanarFaces(fa, fb, 0.001);
        for (const TopoDS_Face& face : pieces) {
          const HoledPolygon<OdGePoint2d> polygon = OCCUtilities::getHoledPolygonOf(face, 0.0);
          ASSERT_FALSE(polygon.outer.empty()) << trial;
          double area = std::fabs(localArea(polygon.outer));
          for (const auto& hole : polygon.holes) area -= std::fabs(localArea(hole));
          const double own = OCCUtilities::computeArea(face);
          EXPECT_NEAR(area, own, 1e-7 * own) << "trial " << trial << (common ? " common" : " difference");
          ++faces;
        }
      }
    }
    EXPECT_GT(faces, 100);
  }
}

}  // namespace
