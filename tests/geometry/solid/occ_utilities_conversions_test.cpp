// Wires and faces from drawing geometry, and the way back to polylines and holed polygons.

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <gp_Circ.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr double kMinEdge = 0.001;  // what the engine's callers pass
// Every wire and face call below passes this beside kMinEdge. The gaps left by dropped segments in
// the gap table are about 0.0006 and 0.0005 wide, well under 0.01, so they can be closed.
constexpr double kGapTol = 0.01;

int edgeCount(const TopoDS_Shape& shape) { return occ_test::countOf(shape, TopAbs_EDGE); }

// The explorer follows the edges in connection order and gives the vertex where the current edge
// begins. A closed wire of n edges therefore yields n points with the start not repeated; an open
// wire would lose its last point.
std::vector<gp_Pnt> wirePoints(const TopoDS_Wire& wire) {
  std::vector<gp_Pnt> points;
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) points.push_back(BRep_Tool::Pnt(it.CurrentVertex()));
  return points;
}

TEST(OccWireOfPoints, SquareWithOrWithoutRepeatedStart) {
  const std::vector<OdGePoint2d> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  std::vector<OdGePoint2d> repeated = square;
  repeated.push_back(square.front());
  // The fifth point of the second list equals the first, so the closing segment is already there.
  // Both lists must give the same four edges and no zero-length one.
  for (const auto& points : {square, repeated}) {
    const TopoDS_Wire wire = OCCUtilities::getWireOf(points, false, kMinEdge, kGapTol);
    ASSERT_FALSE(wire.IsNull());
    // For a wire this looks for vertices left without a partner, so it fails if the last edge does
    // not end on the first edge's vertex.
    EXPECT_TRUE(BRep_Tool::IsClosed(wire));
    EXPECT_EQ(edgeCount(wire), 4);
    EXPECT_NEAR(OCCUtilities::computeArea(wire), 4.0, 1e-9);
  }
}

TEST(OccWireOfPoints, ReverseRunsTheOtherWay) {
  // Three points give three edges, because the wire adds the closing segment from point 2 back to
  // point 0.
  const std::vector<OdGePoint3d> points{{0, 0, 1}, {2, 0, 1}, {2, 1, 1}};
  const auto forward = wirePoints(OCCUtilities::getWireOf(points, false, kMinEdge, kGapTol));
  const auto backward = wirePoints(OCCUtilities::getWireOf(points, true, kMinEdge, kGapTol));
  // The size checks are assertions because the lines below index into both lists; a shorter list
  // must end the test first.
  ASSERT_EQ(forward.size(), 3u);
  ASSERT_EQ(backward.size(), 3u);
  // The reversed wire starts at the end of the last segment (point 0) and runs 0, 2, 1.
  EXPECT_LT(backward[0].Distance(gp_Pnt(0, 0, 1)), 1e-9);
  // The second point tells the directions apart: point 2 comes next in the reversed wire, point 1
  // in the forward one.
  EXPECT_LT(backward[1].Distance(gp_Pnt(2, 1, 1)), 1e-9);
  EXPECT_LT(forward[1].Distance(gp_Pnt(2, 0, 1)), 1e-9);
}

TEST(OccWireOfPoints, TooFewPointsGiveNoWire) {
  // The capture has to exist before the calls whose debug output is checked.
  const DebugOutputCapture capture;
  EXPECT_TRUE(OCCUtilities::getWireOf(std::vector<OdGePoint3d>{{1, 1, 1}}, false, kMinEdge, kGapTol).IsNull());
  // The 3D overload rejects a single point silently, while the 2D one below also writes a line.
  // This check must stay between the two calls, since the second one fills the capture.
  EXPECT_TRUE(capture.text().empty());
  EXPECT_TRUE(OCCUtilities::getWireOf(std::vector<OdGePoint2d>{{1, 1}}, false, kMinEdge, kGapTol).IsNull());
  // Searching backwards from position 0 can only match at the very start, so this is a prefix test
  // that leaves the rest of the message free.
  EXPECT_EQ(capture.text().rfind(u"_buildWire failed!: ", 0), 0u);
}

// One row of the gap table. The edge count is the one expected after short segments are dropped:
// six points make six segments, and losing one leaves 5. The name becomes the test's suffix.
struct GapCase {
  const char* name;
  std::vector<OdGePoint2d> points;
  int edges;
  double area;
};

// Each row drops one segment shorter than the minimum and closes the gap it leaves.
const GapCase kGapCases[] = {
    // (2,0) and (2.0005,0.0004) are 0.0006 apart: the lines of the two neighbours cross at
    // (2.0005,0), keeping both directions, so the corner moves there and the square closes.
    {"corner_moves_to_the_crossing", {{0, 0}, {2, 0}, {2.0005, 0.0004}, {2.0005, 2}, {0, 2}}, 4, 4.001},
    // Collinear neighbours: no crossing keeps the directions; the ends meet halfway.
    {"collinear_ends_meet_halfway", {{0, 0}, {1, 0}, {1.0005, 0}, {2, 0}, {2, 2}, {0, 2}}, 5, 4.0},
    {"segment_exactly_minimum_kept", {{0, 0}, {0.001, 0}, {2, 0}, {2, 2}, {0, 2}}, 5, 4.0},
};

// The fixture holds no state; it only ties the table's row type to the parameterised test.
class OccGapClosing : public ::testing::TestWithParam<GapCase> {};

TEST_P(OccGapClosing, GivesAClosedValidWire) {
  const TopoDS_Wire wire = OCCUtilities::getWireOf(GetParam().points, false, kMinEdge, kGapTol);
  ASSERT_FALSE(wire.IsNull());
  EXPECT_TRUE(BRep_Tool::IsClosed(wire));
  EXPECT_EQ(edgeCount(wire), GetParam().edges);
  // The moved corner makes the first loop 2.0005 wide and 2 high, hence 4.001. The tolerance is
  // coarser than in the plain square test because closing a gap may shift a corner slightly.
  EXPECT_NEAR(OCCUtilities::computeArea(wire), GetParam().area, 1e-3);
}

// The generator copies the rows and the lambda names each test after its row. GoogleTest accepts
// only letters, digits and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Loops, OccGapClosing, ::testing::ValuesIn(kGapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccWireOfWallEdges, DisconnectedEdgesGiveNoWireWithALine) {
  const DebugOutputCapture capture;
  // The first edge ends at (1,0) and the second starts at (5,5), about 6.4 away. That is far
  // beyond kGapTol, so the gap must not be bridged.
  const std::vector<WallEdge> edges{
      WallEdge(OdDbObjectId(), OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 0)), 0),
      WallEdge(OdDbObjectId(), OdGeLineSeg2d(OdGePoint2d(5, 5), OdGePoint2d(6, 5)), 0)};
  EXPECT_TRUE(OCCUtilities::getWireOf(edges, false, kMinEdge, kGapTol).IsNull());
  // Only the opening words are compared, so the text after them may differ from that of the
  // single-point case.
  EXPECT_EQ(capture.text().rfind(u"_buildWire failed!", 0), 0u);
}

// Both loops are listed counter-clockwise. The hole stays inside while holeAt is positive and
// holeAt + holeSize is less than size: with 4, 1 and 2 it spans 1 to 3 and leaves 16 - 4 = 12.
HoledPolygon<OdGePoint2d> holedSquare(double size, double holeAt, double holeSize) {
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop({{0, 0}, {size, 0}, {size, size}, {0, size}});
  polygon.addHole({{holeAt, holeAt}, {holeAt + holeSize, holeAt}, {holeAt + holeSize, holeAt + holeSize},
                   {holeAt, holeAt + holeSize}});
  return polygon;
}

// The hole count is that of the finished face, not of the input polygon. Each polygon below has
// one hole, yet three of the four rows expect 0.
struct HoleCase {
  const char* name;
  HoledPolygon<OdGePoint2d> polygon;
  int holes;
  double area;
};

std::vector<HoleCase> holeCases() {
  HoledPolygon<OdGePoint2d> overlapping;
  overlapping.setOuterLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Only the strip from x 3 to 4 and y 1 to 2 overlaps the square, so the area is 16 - 1 = 15. The
  // cut opens onto the right side and becomes part of the outer loop, which leaves no inner wire.
  overlapping.addHole({{3, 1}, {5, 1}, {5, 2}, {3, 2}});  // reaches out of the right side
  HoledPolygon<OdGePoint2d> splitting;
  splitting.setOuterLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Cutting this strip out would leave pieces from x 0 to 1 and from 2 to 4 with a total area of
  // 12. The expected 16 shows that the whole hole is ignored and neither piece is chosen.
  splitting.addHole({{1, -1}, {2, -1}, {2, 5}, {1, 5}});  // would cut the face in two
  HoledPolygon<OdGePoint2d> outside;
  outside.setOuterLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  outside.addHole({{6, 6}, {7, 6}, {7, 7}, {6, 7}});
  return {
      {"hole_inside", holedSquare(4, 1, 2), 1, 12.0},
      {"hole_reaching_outside_is_cut_away", overlapping, 0, 15.0},
      {"hole_that_would_split_has_no_effect", splitting, 0, 16.0},
      {"hole_outside_has_no_effect", outside, 0, 16.0},
  };
}

class OccFaceOfHoledPolygon : public ::testing::TestWithParam<HoleCase> {};

TEST_P(OccFaceOfHoledPolygon, BuildsTheFaceWithItsHoles) {
  const TopoDS_Face face = OCCUtilities::getFaceOf(GetParam().polygon, kMinEdge, kGapTol);
  ASSERT_FALSE(face.IsNull());
  // One wire of the face is its outer boundary; the remaining ones are holes.
  EXPECT_EQ(occ_test::countOf(face, TopAbs_WIRE) - 1, GetParam().holes);
  EXPECT_NEAR(OCCUtilities::computeArea(face), GetParam().area, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Polygons, OccFaceOfHoledPolygon, ::testing::ValuesIn(holeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OccFaceOfWallEdgeLoops, OuterLoopWithAHole) {
  const auto loopOf = [](const std::vector<OdGePoint2d>& points) {
    std::vector<WallEdge> loop;
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The modulo joins the last point to the first: with four points, k = 3 gives the segment
      // from point 3 to point 0. Without it the loop would stay open.
      loop.emplace_back(OdDbObjectId(), OdGeLineSeg2d(points[k], points[(k + 1) % points.size()]), 0);
    }
    return loop;
  };
  WallEdgeLoops loops;
  loops.outer = loopOf({{0, 0}, {5, 0}, {5, 5}, {0, 5}});
  loops.holes.push_back(loopOf({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  const TopoDS_Face face = OCCUtilities::getFaceOf(loops, kMinEdge, kGapTol);
  ASSERT_FALSE(face.IsNull());
  // The outer square covers 25 and the hole 1.
  EXPECT_NEAR(OCCUtilities::computeArea(face), 24.0, 1e-6);
  // Loops without any edges must give a null face.
  EXPECT_TRUE(OCCUtilities::getFaceOf(WallEdgeLoops(), kMinEdge, kGapTol).IsNull());
}

TEST(OccPolylineOfWire, TriangleStartsAtItsSecondVertex) {
  const TopoDS_Wire triangle = occ_test::polygon({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}});
  // Each edge contributes its end point, so the list begins at the second vertex (3,0) and
  // finishes at the start (0,0), which is not repeated.
  const OdArray<OdGePoint2d> points = OCCUtilities::getPolyline2dArrayOf(triangle, OdGeContext::gTol);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint2d(3, 0)));
  EXPECT_TRUE(points[2].isEqualTo(OdGePoint2d(0, 0)));
  EXPECT_TRUE(OCCUtilities::getPolyline2dArrayOf(occ_test::polygon({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, false),
                                                 OdGeContext::gTol).empty());
  // A null wire is valid input and gives an empty array.
  EXPECT_TRUE(OCCUtilities::getPolylineArrayOf(TopoDS_Wire(), OdGeContext::gTol).empty());
}

TEST(OccPolylineOfWire, FullCircleEveryNineDegrees) {
  // The circle is a single edge, so the points in between have to come from sampling the curve,
  // not from its vertices.
  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0)).Edge();
  const OdArray<OdGePoint3d> points = OCCUtilities::getPolylineArrayOf(BRepBuilderAPI_MakeWire(circle).Wire(),
                                                                       OdGeContext::gTol);
  // 360 / 9 = 40 points, with the start not repeated at the end.
  ASSERT_EQ(points.size(), 40u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_NEAR(OdGeVector3d(points[k].x, points[k].y, points[k].z).length(), 2.0, 1e-9);
    // The modulo also compares the last point with the first, which proves that the closing step
    // is as long as the others.
    const OdGePoint3d& next = points[(k + 1) % points.size()];
    // A chord of a circle with radius r over an angle a is 2 r sin(a / 2). Here a is 2 pi / 40,
    // which gives about 0.314.
    EXPECT_NEAR(points[k].distanceTo(next), 2 * 2.0 * std::sin(std::numbers::pi / 40), 1e-6);
  }
}

TEST(OccUVPolyline, PlainDotProducts) {
  // The axes are used as given, without normalising: (1,5,3) · (2,0,0) = 2 and (1,5,3) · (0,0,1) =
  // 3. A unit-length first axis would give 1 instead of 2.
  const OdArray<OdGePoint2d> uv = OCCUtilities::getUVPolylineArrayOf(OdArray<OdGePoint3d>{{1, 5, 3}}, gp_XYZ(2, 0, 0),
                                                                     gp_XYZ(0, 0, 1));
  ASSERT_EQ(uv.size(), 1u);
  EXPECT_TRUE(uv[0].isEqualTo(OdGePoint2d(2, 3)));
}

TEST(OccHoledPolygonOf, OrientationFollowsTheOuterWire) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    const TopoDS_Face face = OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 2, clockwise));
    const HoledPolygon<OdGePoint2d> polygon = OCCUtilities::getHoledPolygonOf(face, 0.0);
    ASSERT_EQ(polygon.outer.size(), 4u);
    const double wireSense = clockwise ? -1.0 : 1.0;
    // The normal follows the wire: up for a counter-clockwise square, down for a clockwise one.
    EXPECT_NEAR(polygon.normal.z, wireSense, 1e-12);
    // The outer loop is clockwise about its own normal, so in both cases its points run against
    // the wire they came from.
    EXPECT_LT(VhGeometric::_signedPolygonAreaXY(polygon.outer) * wireSense, 0.0);
  }
  const TopoDS_Face unit = OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 1));
  EXPECT_TRUE(OCCUtilities::getHoledPolygonOf(unit, 1.0).outer.empty());  // must be strictly larger
  EXPECT_FALSE(OCCUtilities::getHoledPolygonOf(unit, 0.999).outer.empty());
}

TEST(OccHoledPolygon3dOf, ProjectsOntoThePlane) {
  const TopoDS_Face face = OCCUtilities::getFaceOf(holedSquare(4, 1, 2), kMinEdge, kGapTol);
  const HoledPolygon<OdGePoint3d> polygon =
      OCCUtilities::getHoledPolygon3dOf(face, OdGePlane(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, 1)), 0.0);
  ASSERT_EQ(polygon.outer.size(), 4u);
  ASSERT_EQ(polygon.holes.size(), 1u);
  // The face is built from 2D points and the target plane lies at height 5, so each outer corner
  // must take the plane's height.
  for (const OdGePoint3d& p : polygon.outer) EXPECT_NEAR(p.z, 5.0, 1e-9);
}

// Star-shaped loops around the origin: an outer one of radius 5 to 10 and a hole of radius 1 to 2,
// so the hole always lies inside.
std::vector<OdGePoint2d> starLoop(std::mt19937& random, int corners, double rmin, double rmax) {
  // Evenly spaced angles with one radius each keep the loop from crossing itself. The tightest
  // outer loop is a triangle of radius 5, whose sides pass 5 · cos(60°) = 2.5 from the origin,
  // still beyond the hole's largest radius of 2.
  std::uniform_real_distribution<double> radius(rmin, rmax);
  std::vector<OdGePoint2d> loop;
  for (int k = 0; k < corners; ++k) {
    const double angle = 2 * std::numbers::pi * k / corners;
    const double r = radius(random);
    loop.emplace_back(r * std::cos(angle), r * std::sin(angle));
  }
  return loop;
}

// The loop b equals a as a cycle of points, in either direction and from any start.
bool sameCycle(const std::vector<OdGePoint2d>& a, const std::vector<OdGePoint2d>& b, double tol) {
  // Rejecting empty loops here protects the access to a[0] and the modulo by b.size() below.
  if (a.size() != b.size() || a.empty()) return false;
  const OdGeTol t(tol);
  for (std::size_t start = 0; start < b.size(); ++start) {
    // Each point of b that matches a[0] is tried as a start; a failed attempt moves on to the next
    // candidate.
    if (!a[0].isEqualTo(b[start], t)) continue;
    for (const int step : {1, -1}) {
      bool all = true;
      for (std::size_t k = 0; k < a.size() && all; ++k) {
        // The remainder is taken on signed values and may be negative, so b.size() is added before
        // the final modulo. With start 1, four points, step -1 and k = 3, this is (1 + 4 - 3) % 4
        // = 2, the third point back from 1.
        const std::size_t j = (start + b.size() + step * std::ptrdiff_t(k) % std::ptrdiff_t(b.size())) % b.size();
        all = a[k].isEqualTo(b[j], t);
      }
      if (all) return true;
    }
  }
  return false;
}

TEST(OccHoledPolygonRoundTrip, SeededRandomPolygonsComeBackWithTheirAreas) {
  constexpr unsigned kSeed = 20261215;
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> corners(3, 12);
  for (int round = 0; round < 40; ++round) {
    // A failure prints the seed and the round, which is enough to find the failing polygon again.
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
    HoledPolygon<OdGePoint2d> polygon;
    // Both loops draw from the same engine, so the order of these two calls is part of what the
    // seed determines. Swapping them changes the polygons of this round and those after it.
    polygon.setOuterLoop(starLoop(random, corners(random), 5, 10));
    polygon.addHole(starLoop(random, corners(random), 1, 2));
    const TopoDS_Face face = OCCUtilities::getFaceOf(polygon, kMinEdge, kGapTol);
    ASSERT_FALSE(face.IsNull());
    // Absolute values make the expected area independent of the direction in which the polygon
    // stores its loops.
    const double area = std::fabs(VhGeometric::_signedPolygonAreaXY(polygon.outer)) -
                        std::fabs(VhGeometric::_signedPolygonAreaXY(polygon.holes[0]));
    EXPECT_NEAR(OCCUtilities::computeArea(face), area, 1e-9 * area);

    const HoledPolygon<OdGePoint2d> back = OCCUtilities::getHoledPolygonOf(face, 0.0);
    // The loop may come back with another start and direction, so the points are compared as a
    // cycle.
    EXPECT_TRUE(sameCycle(polygon.outer, back.outer, 1e-9));
    ASSERT_EQ(back.holes.size(), 1u);
    EXPECT_TRUE(sameCycle(polygon.holes[0], back.holes[0], 1e-9));
    // The holed polygon's own rule: outer clockwise about the normal, holes counter-clockwise.
    const double sense = back.normal.z;
    // Multiplying by the normal's z lets the same rule hold whether the face looks up or down.
    EXPECT_LT(VhGeometric::_signedPolygonAreaXY(back.outer) * sense, 0.0);
    EXPECT_GT(VhGeometric::_signedPolygonAreaXY(back.holes[0]) * sense, 0.0);
  }
}

TEST(OccPointInsideFace, ConcaveFacesGiveAPointInside) {
  // A C shape: its centre of mass lies in the notch, outside the face.
  const TopoDS_Face c = OCCUtilities::buildFaceFrom(
      occ_test::polygon({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {4, 3, 0}, {4, 4, 0}, {0, 4, 0}}));
  // The C has area 16 - 6 = 10 and its centre of mass at x = (16 · 2 - 6 · 2.5) / 10 = 1.7, y = 2.
  // The notch spans x 1 to 4 and y 1 to 3, so returning the centre would fail; the plain square is
  // the easy case.
  for (const TopoDS_Face& face : {OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 2)), c}) {
    gp_Pnt point;
    ASSERT_TRUE(OCCUtilities::getPointInsideFace(face, point));
    EXPECT_TRUE(OCCUtilities::isPointInside(face, point, 1e-7));
  }
}

TEST(OccFirstLastParam, LinesCirclesAndArcsAcrossZero) {
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  const opencascade::handle<Geom_Circle> full = new Geom_Circle(circle);
  // Neither -1 is an expected result, so a call that leaves them untouched fails the first checks.
  double first = -1, last = -1;
  // The points are passed with the larger parameter first, and the results must still come out in
  // ascending order. On this circle the parameter is the angle in radians.
  OCCUtilities::getFirstLastParam(full, full->Value(5.0), full->Value(1.0), first, last);
  EXPECT_NEAR(first, 1.0, 1e-9);
  EXPECT_NEAR(last, 5.0, 1e-9);

  // The arc from 5.5 through 0 to 0.5 keeps its own range instead of becoming [0.5, 5.5].
  const opencascade::handle<Geom_TrimmedCurve> arc = new Geom_TrimmedCurve(full, 5.5, 2 * std::numbers::pi + 0.5);
  // Again the points are swapped. Taken on the full circle they would give 0.5 and 5.5, the long
  // way round; the arc's own range ends at 2 pi + 0.5, about 6.78.
  OCCUtilities::getFirstLastParam(arc, full->Value(0.5), full->Value(5.5), first, last);
  EXPECT_NEAR(first, 5.5, 1e-9);
  EXPECT_NEAR(last, 2 * std::numbers::pi + 0.5, 1e-9);

  const opencascade::handle<Geom_Line> line = new Geom_Line(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0));
  // A line's parameter is the distance from its origin along its unit direction. From x = 1, the
  // points at x = 4 and x = 2 lie at 3 and 1, which come back sorted.
  OCCUtilities::getFirstLastParam(line, gp_Pnt(4, 0, 0), gp_Pnt(2, 0, 0), first, last);
  EXPECT_NEAR(first, 1.0, 1e-9);
  EXPECT_NEAR(last, 3.0, 1e-9);
}

}  // namespace
