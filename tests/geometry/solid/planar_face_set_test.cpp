// A planar region cut step by step: which cuts become the region, what they give back, and the
// conversions of its faces to holed polygons.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/planar_face_set.h"
#include "occ_test_shapes.h"

namespace {

using Polygons = std::vector<HoledPolygon<OdGePoint2d>>;

constexpr double kAreaTol = 1e-6;

HoledPolygon<OdGePoint2d> rectangle(double x0, double y0, double x1, double y1) {
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return polygon;
}

WallEdgeLoops rectangleLoops(double x0, double y0, double x1, double y1) {
  const std::vector<OdGePoint2d> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  WallEdgeLoops loops;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    loops.outer.emplace_back(OdDbObjectId(), OdGeLineSeg2d(corners[k], corners[(k + 1) % corners.size()]), 0);
  }
  return loops;
}

TopoDS_Face rectangleFace(double x0, double y0, double x1, double y1) {
  return BRepBuilderAPI_MakeFace(occ_test::polygon({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}})).Face();
}

double areaOf(const std::vector<OdGePoint2d>& loop) { return std::fabs(VhGeometric::_signedPolygonAreaXY(loop)); }

double areaOf(const Polygons& polygons) {
  double area = 0.0;
  for (const auto& polygon : polygons) {
    area += areaOf(polygon.outer);
    for (const auto& hole : polygon.holes) area -= areaOf(hole);
  }
  return area;
}

double areaOf(const std::vector<TopoDS_Face>& faces) {
  double area = 0.0;
  for (const TopoDS_Face& face : faces) area += OCCUtilities::computeArea(face);
  return area;
}

// The region is the square (0,0)-(4,4), area 16; every operand is the rectangle (3,0)-(7,4), which
// overlaps its right-hand strip of area 4 and leaves 12 of it outside.
constexpr double kRegionArea = 16.0;
constexpr double kOverlapArea = 4.0;
constexpr double kRemainderArea = 12.0;
constexpr double kNoResult = -1.0;  // the operation hands back no polygons

using CutFn = std::function<bool(PlanarFaceSet&, Polygons&, bool oneShot)>;

struct FlagCase {
  const char* name;
  bool keepResult;
  bool oneShot;
  CutFn cut;
  bool answer;
  double returnedArea;  // of the polygons handed back, or kNoResult
  double storedArea;    // of the region afterwards
};

const CutFn kIntersectLoops = [](PlanarFaceSet& set, Polygons& out, bool oneShot) {
  return set.intersectWithEdgeLoops(rectangleLoops(3, 0, 7, 4), out, oneShot);
};
const CutFn kIntersectPolygon = [](PlanarFaceSet& set, Polygons& out, bool oneShot) {
  return set.intersectWithHoledPolygon(rectangle(3, 0, 7, 4), out, oneShot);
};
const CutFn kIntersectFace = [](PlanarFaceSet& set, Polygons& out, bool) {
  return set.intersectWithFace(rectangleFace(3, 0, 7, 4), out, PlanarFaceSet::kMinPieceArea);
};
const CutFn kSubtractPolygon = [](PlanarFaceSet& set, Polygons& out, bool oneShot) {
  return set.subtractHoledPolygon(rectangle(3, 0, 7, 4), out, oneShot);
};
const CutFn kSubtractPolygon3d = [](PlanarFaceSet& set, Polygons&, bool) {
  HoledPolygon<OdGePoint3d> polygon;
  polygon.setOuterLoop({{3, 0, 0}, {7, 0, 0}, {7, 4, 0}, {3, 4, 0}});
  set.subtractHoledPolygon3d(polygon);
  return false;
};
const CutFn kSubtractFace = [](PlanarFaceSet& set, Polygons&, bool) {
  set.subtractFace(rectangleFace(3, 0, 7, 4));
  return false;
};

// Whether a cut becomes the region: always when the set keeps results, once when the caller asks
// for it, and always for the two subtractions that hand nothing back. intersectWithFace has no
// one-shot argument and stores only in a keeping set.
const FlagCase kFlagCases[] = {
    {"intersect_loops_asks_only", false, false, kIntersectLoops, true, kOverlapArea, kRegionArea},
    {"intersect_loops_one_shot", false, true, kIntersectLoops, true, kOverlapArea, kOverlapArea},
    {"intersect_loops_keeping", true, false, kIntersectLoops, true, kOverlapArea, kOverlapArea},
    {"intersect_polygon_asks_only", false, false, kIntersectPolygon, true, kOverlapArea, kRegionArea},
    {"intersect_polygon_one_shot", false, true, kIntersectPolygon, true, kOverlapArea, kOverlapArea},
    {"intersect_polygon_keeping", true, false, kIntersectPolygon, true, kOverlapArea, kOverlapArea},
    {"intersect_face_asks_only", false, false, kIntersectFace, true, kOverlapArea, kRegionArea},
    {"intersect_face_keeping", true, false, kIntersectFace, true, kOverlapArea, kOverlapArea},
    {"subtract_polygon_asks_only", false, false, kSubtractPolygon, true, kRemainderArea, kRegionArea},
    {"subtract_polygon_one_shot", false, true, kSubtractPolygon, true, kRemainderArea, kRemainderArea},
    {"subtract_polygon_keeping", true, false, kSubtractPolygon, true, kRemainderArea, kRemainderArea},
    {"subtract_polygon3d_always_stores", false, false, kSubtractPolygon3d, false, kNoResult, kRemainderArea},
    {"subtract_face_always_stores", false, false, kSubtractFace, false, kNoResult, kRemainderArea},
};

class PlanarFaceSetFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PlanarFaceSetFlags, StoresUnderTheFlagRuleAndReturnsThePieces) {
  const FlagCase& c = GetParam();
  PlanarFaceSet set(rectangle(0, 0, 4, 4), c.keepResult);
  ASSERT_EQ(set.faces().size(), 1u);
  Polygons out{rectangle(9, 9, 10, 10)};  // stale content the cut must clear
  EXPECT_EQ(c.cut(set, out, c.oneShot), c.answer);
  if (c.returnedArea != kNoResult) {
    EXPECT_NEAR(areaOf(out), c.returnedArea, kAreaTol);
  }
  EXPECT_NEAR(areaOf(set.faces()), c.storedArea, kAreaTol);
}

INSTANTIATE_TEST_SUITE_P(Cuts, PlanarFaceSetFlags, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanarFaceSetOneShot, StoresOnceAndNeverCarriesOver) {
  PlanarFaceSet set(rectangle(0, 0, 4, 4), false);
  Polygons out;
  ASSERT_TRUE(set.intersectWithHoledPolygon(rectangle(2, 0, 6, 4), out, true));
  EXPECT_NEAR(areaOf(set.faces()), 8.0, kAreaTol);
  // The stored overlap (2,0)-(4,4) is asked against (3,0)-(7,4) without storing.
  ASSERT_TRUE(set.intersectWithHoledPolygon(rectangle(3, 0, 7, 4), out, false));
  EXPECT_NEAR(areaOf(out), 4.0, kAreaTol);
  EXPECT_NEAR(areaOf(set.faces()), 8.0, kAreaTol);
  // The always-storing subtraction sets and clears the flag itself: the face cut after it asks only.
  set.subtractFace(rectangleFace(0, 0, 2.5, 4));
  EXPECT_NEAR(areaOf(set.faces()), 6.0, kAreaTol);
  ASSERT_TRUE(set.intersectWithFace(rectangleFace(3, 0, 7, 4), out, PlanarFaceSet::kMinPieceArea));
  EXPECT_NEAR(areaOf(out), 4.0, kAreaTol);
  EXPECT_NEAR(areaOf(set.faces()), 6.0, kAreaTol);
}

TEST(PlanarFaceSetCuts, EmptyingCutsAndCutsOfAnEmptySet) {
  Polygons out;
  PlanarFaceSet keeping(rectangle(0, 0, 4, 4), true);
  EXPECT_FALSE(keeping.intersectWithHoledPolygon(rectangle(10, 10, 12, 12), out, false));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(keeping.faces().empty());

  out = {rectangle(0, 0, 1, 1)};
  EXPECT_FALSE(keeping.subtractHoledPolygon(rectangle(0, 0, 1, 1), out, true));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(keeping.intersectWithFace(rectangleFace(0, 0, 4, 4), out, 0.0));
  keeping.subtractFace(rectangleFace(0, 0, 4, 4));
  EXPECT_TRUE(keeping.faces().empty());

  PlanarFaceSet asking(rectangle(0, 0, 4, 4), false);
  asking.subtractFace(rectangleFace(-1, -1, 5, 5));
  EXPECT_TRUE(asking.faces().empty());
}

TEST(PlanarFaceSetCuts, SubtractionSplitsAFaceInTwo) {
  PlanarFaceSet set(rectangle(0, 0, 4, 4), true);
  Polygons out;
  ASSERT_TRUE(set.subtractHoledPolygon(rectangle(1, -1, 2, 5), out, false));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(set.faces().size(), 2u);
  EXPECT_NEAR(areaOf(out), 12.0, kAreaTol);
  // A hole strictly inside stays a hole of its face, never a face of its own.
  ASSERT_TRUE(set.subtractHoledPolygon(rectangle(2.5, 1, 3.5, 2), out, false));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].holes.size() + out[1].holes.size(), 1u);
  EXPECT_NEAR(areaOf(out), 11.0, kAreaTol);
}

// An operand that cannot be made a face (two points) takes nothing away: the region survives a
// stored subtraction of it. An intersection with it is empty, as the overlap with nothing is.
TEST(PlanarFaceSetCuts, OperandThatIsNoRegion) {
  HoledPolygon<OdGePoint2d> line;
  line.outer = {{1, 1}, {2, 2}};
  HoledPolygon<OdGePoint3d> line3d;
  line3d.outer = {{1, 1, 0}, {2, 2, 0}};
  PlanarFaceSet set(rectangle(0, 0, 4, 4), true);
  Polygons out;
  EXPECT_TRUE(set.subtractHoledPolygon(line, out, false));
  EXPECT_NEAR(areaOf(out), kRegionArea, kAreaTol);
  set.subtractHoledPolygon3d(line3d);
  set.subtractFace(TopoDS_Face());
  EXPECT_NEAR(areaOf(set.faces()), kRegionArea, kAreaTol);
  EXPECT_FALSE(set.intersectWithHoledPolygon(line, out, false));
  EXPECT_TRUE(set.faces().empty());
}

// A square with a hole (1,1)-(3.5,3); the strip y in [1.5, 2.5] crosses it and overlaps the square
// in two pieces: x in [0, 1] (area 1) and x in [3.5, 4] (area 0.5).
TEST(PlanarFaceSetCuts, IntersectWithFaceLeavesOutPiecesNotLargerThanTheMinimum) {
  HoledPolygon<OdGePoint2d> region = rectangle(0, 0, 4, 4);
  region.addHole({{1, 1}, {3.5, 1}, {3.5, 3}, {1, 3}});
  PlanarFaceSet set(region, false);
  Polygons out;
  ASSERT_TRUE(set.intersectWithFace(rectangleFace(-1, 1.5, 5, 2.5), out, 0.5));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(areaOf(out), 1.0, kAreaTol);
  ASSERT_TRUE(set.intersectWithFace(rectangleFace(-1, 1.5, 5, 2.5), out, 0.4));
  EXPECT_EQ(out.size(), 2u);
  EXPECT_FALSE(set.intersectWithFace(rectangleFace(3.6, 0.5, 3.9, 0.7), out, 0.06));
}

TEST(PlanarFaceSetRegions, BuiltFromWallEdgeLoopsWithAHole) {
  WallEdgeLoops loops = rectangleLoops(0, 0, 4, 4);
  loops.holes.push_back(rectangleLoops(1, 1, 2, 2).outer);
  PlanarFaceSet set(loops, false);
  ASSERT_EQ(set.faces().size(), 1u);
  EXPECT_NEAR(areaOf(set.faces()), 15.0, kAreaTol);
  EXPECT_TRUE(PlanarFaceSet(WallEdgeLoops(), false).faces().empty());
}

// A wall face in the plane x = 2, its outer loop running (2,0,0) (2,5,0) (2,5,3) (2,0,3).
HoledPolygon<OdGePoint3d> wallFace() {
  HoledPolygon<OdGePoint3d> polygon;
  polygon.setOuterLoop({{2, 0, 0}, {2, 5, 0}, {2, 5, 3}, {2, 0, 3}});
  return polygon;
}

TEST(PlanarFaceSetRegions, SpatialPolygonKeepsItsPlane) {
  const HoledPolygon<OdGePoint3d> polygon = wallFace();
  PlanarFaceSet set(polygon, false);
  ASSERT_EQ(set.faces().size(), 1u);
  EXPECT_TRUE(set.plane().pointOnPlane().isEqualTo(polygon.outer.front()));
  EXPECT_TRUE(set.plane().normal().isParallelTo(OdGeVector3d::kXAxis));

  HoledPolygon<OdGePoint3d> window;
  window.setOuterLoop({{2, 1, 1}, {2, 2, 1}, {2, 2, 2}, {2, 1, 2}});
  set.subtractHoledPolygon3d(window);
  const std::vector<HoledPolygon<OdGePoint3d>> back = set.toHoledPolygons3d();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].outer.size(), 4u);
  ASSERT_EQ(back[0].holes.size(), 1u);
  for (const OdGePoint3d& p : back[0].outer) EXPECT_NEAR(p.x, 2.0, 1e-9);
  for (const OdGePoint3d& p : back[0].holes[0]) EXPECT_NEAR(p.x, 2.0, 1e-9);
}

TEST(PlanarFaceSetRegions, CollinearSpatialOutlineGivesAnEmptySetOnTheDefaultPlane) {
  HoledPolygon<OdGePoint3d> polygon;
  polygon.outer = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}};
  PlanarFaceSet set(polygon, true);
  EXPECT_TRUE(set.faces().empty());
  EXPECT_TRUE(set.plane().pointOnPlane().isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_TRUE(set.plane().normal().isParallelTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(set.toHoledPolygons3d().empty());
}

TEST(PlanarFaceSetQueries, HasFaceLargerThanIsStrict) {
  const PlanarFaceSet set(rectangle(0, 0, 4, 4), false);
  EXPECT_TRUE(set.hasFaceLargerThan(15.9));
  EXPECT_FALSE(set.hasFaceLargerThan(16.0));
  EXPECT_FALSE(PlanarFaceSet(HoledPolygon<OdGePoint2d>(), false).hasFaceLargerThan(0.0));
}

// Pieces of 1e-6 m² or less drop out of the 3D conversion: a square of side 0.0009 m (8.1e-7 m²)
// beside one of 0.0011 m (1.21e-6 m²).
TEST(PlanarFaceSetConversions, SpatialPolygonsLeaveOutTinyFaces) {
  const std::vector<TopoDS_Face> faces{rectangleFace(0, 0, 0.0009, 0.0009), rectangleFace(1, 1, 1.0011, 1.0011)};
  const std::vector<HoledPolygon<OdGePoint3d>> polygons = facesToHoledPolygons3d(faces, OdGePlane());
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_NEAR(polygons[0].outer[0].x, 1.0, 0.01);
  EXPECT_EQ(facesToHoledPolygons2d(faces, PlanarFaceSet::kMinPieceArea).size(), 1u);
  EXPECT_EQ(facesToHoledPolygons2d(faces, 0.0).size(), 2u);
}

TEST(PlanarFaceSetConversions, CommonOfTwoFacesAsPolygons) {
  const Polygons overlap = commonFacesAsHoledPolygons(rectangleFace(0, 0, 4, 4), rectangleFace(3, 3, 5, 5), 0.0);
  ASSERT_EQ(overlap.size(), 1u);
  EXPECT_NEAR(areaOf(overlap), 1.0, kAreaTol);
  EXPECT_TRUE(commonFacesAsHoledPolygons(rectangleFace(0, 0, 4, 4), rectangleFace(3, 3, 5, 5), 1.0).empty());
  EXPECT_TRUE(commonFacesAsHoledPolygons(rectangleFace(0, 0, 1, 1), rectangleFace(3, 3, 5, 5), 0.0).empty());
}

}  // namespace
