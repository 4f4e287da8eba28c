// Convex hulls, plane sections as one face, clipping prisms, profiles and line crossings.

#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <gp_Circ.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"
#include "win/WinDebugOutput.h"

namespace {

using occ_test::box;
using occ_test::polygon;

// Checks convex hulls, plane sections, a clipping box, a profile face and line crossings against
// shapes whose corners, areas and bounds are known. Hull cases run from a table through a
// parameterised test, where cornersOf turns the resulting wire into an ordered point list so that
// start corner and winding are tested too. The remaining tests mostly compare an area or a
// bounding box and then try an input that must give a null shape. This plane is the shared ground:
// a 2D point (x,y) lands on it at (x,y,0).
const gp_Pln kGround(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));

// The explorer walks the edges in connected order and gives the vertex where each edge begins, so
// a closed wire lists every corner once. The case without a wire relies on a null wire giving an
// empty list.
std::vector<gp_Pnt> cornersOf(const TopoDS_Wire& wire) {
  std::vector<gp_Pnt> points;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) points.push_back(BRep_Tool::Pnt(it.CurrentVertex()));
  return points;
}

struct HullCase {
  const char* name;
  std::vector<OdGePoint2d> points;
  std::vector<gp_Pnt> corners;  // empty: no wire
};

// In the first case (1,1) lies inside and (1,0) on the lower side, so both drop out. The input
// starts with (2,2), yet the corners start at (0,0), the smallest point, and run
// counter-clockwise. In the second, five points with two repeats leave three corners.
const HullCase kHullCases[] = {
    {"square_with_inner_and_edge_points",
     {{2, 2}, {0, 0}, {1, 1}, {2, 0}, {1, 0}, {0, 2}},
     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
    {"duplicates_count_once", {{0, 0}, {3, 0}, {0, 0}, {0, 3}, {3, 0}}, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}},
    // Collinear points leave the two extremes; the wire there and back passes the validity check.
    {"collinear_points", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0, 0}, {2, 0, 0}}},
    {"one_point", {{1, 1}}, {}},
};

class OccConvexHull : public ::testing::TestWithParam<HullCase> {};

TEST_P(OccConvexHull, CornersCounterClockwiseFromTheSmallest) {
  const TopoDS_Wire wire = OCCUtilities::getConvexHull(GetParam().points, kGround, 0.0, 0.001, 1e-4);
  const std::vector<gp_Pnt>& expected = GetParam().corners;
  // Both size checks are ASSERTs: they stop the test before the loop below could index past the
  // end of either list.
  ASSERT_EQ(wire.IsNull(), expected.empty());
  const std::vector<gp_Pnt> corners = cornersOf(wire);
  ASSERT_EQ(corners.size(), expected.size());
  // Points are compared index by index, so the right corners in clockwise order or from another
  // start would fail.
  for (std::size_t k = 0; k < corners.size(); ++k) EXPECT_LT(corners[k].Distance(expected[k]), 1e-9) << k;
}

INSTANTIATE_TEST_SUITE_P(Points, OccConvexHull, ::testing::ValuesIn(kHullCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccConvexHull, EqualPointsGiveNoWireWithALine) {
  // Must exist before the call below, so that the line written during it is caught.
  const DebugOutputCapture capture;
  EXPECT_TRUE(OCCUtilities::getConvexHull(std::vector<OdGePoint2d>{{1, 1}, {1, 1}}, kGround, 0.0, 0.001, 1e-4).IsNull());
  // rfind with position 0 can match at the very beginning only, which makes this a starts-with
  // test; the rest of the message is left open.
  EXPECT_EQ(capture.text().rfind(u"_buildWire failed!", 0), 0u);
}

TEST(OccConvexHull, WiresMergeSharedCornersAndFollowArcs) {
  // Together the squares cover x from 0 to 2. The shared corners (1,0) and (1,1) lie on the long
  // straight sides, so four corners remain of the eight put in.
  const std::vector<TopoDS_Wire> wires{occ_test::square(0, 0, 1), occ_test::square(1, 0, 1)};
  EXPECT_EQ(cornersOf(OCCUtilities::getConvexHull(wires, kGround, 1e-6, 0.001, 1e-4)).size(), 4u);
  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge();
  const TopoDS_Wire hull = OCCUtilities::getConvexHull(BRepBuilderAPI_MakeWire(circle).Wire(), kGround, 1e-6, 0.001, 1e-4);
  // Forty corners around a full turn correspond to one for every 9 degrees.
  EXPECT_EQ(cornersOf(hull).size(), 40u);
  EXPECT_TRUE(OCCUtilities::getConvexHull(TopoDS_Wire(), kGround, 1e-6, 0.001, 1e-4).IsNull());
}

TEST(Occ2dConvexHull, BoxFootprintAtGroundLevel) {
  // The box starts at (1,2,5) and measures 3 x 4 x 2, so its footprint is 3 * 4 = 12. The face has
  // to lie at z = 0 although the box begins at z = 5, which the upper bound below confirms.
  const TopoDS_Face face = OCCUtilities::get2dConvexHull({box(1, 2, 5, 3, 4, 2)}, 1e-6);
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(OCCUtilities::computeArea(face), 12.0, 1e-9);
  Bnd_Box bounds;
  BRepBndLib::Add(face, bounds);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_NEAR(zmax, 0.0, 1e-6);
  EXPECT_TRUE(OCCUtilities::get2dConvexHull({}, 1e-6).IsNull());
  EXPECT_TRUE(OCCUtilities::get2dConvexHull({box(0, 0, 0, 1, 1, 1)}, 100.0).IsNull());  // all points merge
}

TEST(OccPlaneSectionOfSolids, ConcaveSectionIsTheOutlineNotTheHull) {
  // The cutter reaches from z = -1 to 3, beyond both ends of the 2 m cube, so it removes a
  // full-height 1 x 1 corner. The section is then 4 - 1 = 3, whereas the hull of that L would
  // measure 3.5.
  const TopoDS_Shape l = BRepAlgoAPI_Cut(box(0, 0, 0, 2, 2, 2), box(1, 1, -1, 2, 2, 4)).Shape();
  std::vector<TopoDS_Solid> solids;
  OCCUtilities::retrieveSolidsOfShape(l, solids);
  const gp_Pln plane(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1));
  const TopoDS_Face face = OCCUtilities::computePlaneSectionOfSolids(solids, plane, 1e-6, 0.001, 0.01);
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(OCCUtilities::computeArea(face), 3.0, 1e-6);
  // Two separate boxes: one face cannot hold both, so the hull of their corners covers them.
  const TopoDS_Face apart =
      OCCUtilities::computePlaneSectionOfSolids({box(0, 0, 0, 1, 1, 2), box(3, 0, 0, 1, 1, 2)}, plane, 1e-6, 0.001, 0.01);
  // The hull runs from x = 0 to 4 with depth 1, giving 4, although the two sections themselves add
  // up to 2.
  EXPECT_NEAR(OCCUtilities::computeArea(apart), 4.0, 1e-6);
  EXPECT_TRUE(OCCUtilities::computePlaneSectionOfSolids(solids, gp_Pln(gp_Pnt(0, 0, 9), gp_Dir(0, 0, 1)), 1e-6, 0.001,
                                                        0.01).IsNull());
}

TEST(OccClippingSolid, BoxBelowThePoint) {
  // The sign of the height gives the direction: from z = 3 the solid goes down to 3 - 10000 =
  // -9997. In plan it is a 10000 square centred on the point, hence the bounds of 5000 either way.
  // Zero height gives a null solid.
  const TopoDS_Solid solid = OCCUtilities::createXYclippingSolid(gp_Pnt(0, 0, 3), -10000);
  ASSERT_FALSE(solid.IsNull());
  Bnd_Box bounds;
  BRepBndLib::Add(solid, bounds);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const double slack = 1e-3;  // the box grows by the shape tolerance
  EXPECT_NEAR(xmin, -5000, slack);
  EXPECT_NEAR(ymin, -5000, slack);
  EXPECT_NEAR(zmin, -9997, slack);
  EXPECT_NEAR(xmax, 5000, slack);
  EXPECT_NEAR(ymax, 5000, slack);
  EXPECT_NEAR(zmax, 3, slack);
  // 10000 cubed is 1e12; the allowance of 1e3 is one part in 1e9.
  EXPECT_NEAR(OCCUtilities::computeVolume(solid), 1e12, 1e3);
  EXPECT_TRUE(OCCUtilities::createXYclippingSolid(gp_Pnt(0, 0, 3), 0.0).IsNull());
}

TEST(OccBoxValidity, VoidAndOpenBoxesAreInvalid) {
  Bnd_Box box;
  EXPECT_FALSE(OCCUtilities::isValid(box));
  // One point makes a box of zero size, which still counts as valid: having finite bounds matters,
  // not having volume.
  box.Add(gp_Pnt(1, 2, 3));
  EXPECT_TRUE(OCCUtilities::isValid(box));
  box.OpenZmax();
  EXPECT_FALSE(OCCUtilities::isValid(box));
}

TEST(OccProfile, SpansTwoParallelEdges) {
  // The face fills the gap between the edges: 2 long and 3 high makes 6. One null edge is enough
  // to get a null face.
  const TopoDS_Face face = OCCUtilities::buildProfile(occ_test::segment({0, 0, 0}, {2, 0, 0}),
                                                      occ_test::segment({0, 0, 3}, {2, 0, 3}));
  ASSERT_FALSE(face.IsNull());
  EXPECT_NEAR(OCCUtilities::computeArea(face), 6.0, 1e-9);
  EXPECT_TRUE(OCCUtilities::buildProfile(TopoDS_Edge(), occ_test::segment({0, 0, 0}, {1, 0, 0})).IsNull());
}

TEST(OccEdgeQueries, DirectionIgnoresOrientation) {
  const TopoDS_Edge edge = occ_test::segment({0, 0, 0}, {0, 4, 0});
  const gp_Dir forward = OCCUtilities::computeEdgeDirection(edge);
  const gp_Dir backward = OCCUtilities::computeEdgeDirection(TopoDS::Edge(edge.Reversed()));
  EXPECT_TRUE(forward.IsEqual(gp_Dir(0, 1, 0), 1e-12));
  EXPECT_TRUE(backward.IsEqual(forward, 1e-12));
  EXPECT_LT(OCCUtilities::computeMiddlePoint(edge).Distance(gp_Pnt(0, 2, 0)), 1e-12);
  // A null edge yields +X instead of an error, so a caller that needs to know the difference must
  // test for null first.
  EXPECT_TRUE(OCCUtilities::computeEdgeDirection(TopoDS_Edge()).IsEqual(gp_Dir(1, 0, 0), 1e-12));
}

TEST(OccLineIntersections, SolidHitsInFaceOrderParallelMisses) {
  const TopoDS_Solid solid = box(0, 0, 0, 2, 2, 2);
  const gp_Lin alongX(gp_Pnt(-5, 1, 1), gp_Dir(1, 0, 0));
  // The line runs parallel to the other four faces and meets just the two across X. Hits are
  // listed in the order of the faces, so callers must not take them as sorted along the line.
  const std::vector<gp_Pnt> hits = OCCUtilities::lineIntersectSolid(alongX, solid, 1e-6);
  ASSERT_EQ(hits.size(), 2u);
  // A box lists its x = min face first, then x = max.
  EXPECT_LT(hits[0].Distance(gp_Pnt(0, 1, 1)), 1e-9);
  EXPECT_LT(hits[1].Distance(gp_Pnt(2, 1, 1)), 1e-9);

  const TopoDS_Face floor = OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 2));
  gp_Pnt point(7, 7, 7);
  EXPECT_FALSE(OCCUtilities::lineIntersectFace(gp_Lin(gp_Pnt(0, 0, 1), gp_Dir(1, 0, 0)), floor, point, 1e-6));
  // The wire is treated as the area it encloses: the hit (1,1,0) lies in the middle of the square,
  // not on its edges. It is also behind the line's origin at z = 5, so the line extends both ways.
  EXPECT_TRUE(OCCUtilities::lineIntersectWire(gp_Lin(gp_Pnt(1, 1, 5), gp_Dir(0, 0, 1)), occ_test::square(0, 0, 2),
                                              point, 1e-6));
  EXPECT_LT(point.Distance(gp_Pnt(1, 1, 0)), 1e-9);
}

}  // namespace
