// Holed polygons keep outer loops clockwise and holes counter-clockwise about their normal;
// the drawing helpers turn them into the platform's primitives.

#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/polygon_drawing.h"
#include "geometry/planar/vh_geometric.h"
#include "recording_geometry.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using V3 = OdGeVector3d;

const std::vector<P2> kSquareCcw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The exact reverse of kSquareCcw, point for point, not just the same square run the other way
// from some other corner.
const std::vector<P2> kSquareCw = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
const std::vector<P2> kHoleCcw = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};

// Meant for normals along Z: +Z keeps the sign and -Z flips it. A counter-clockwise unit square
// gives 1 about +Z and -1 about -Z.
double areaAboutNormal(const std::vector<P2>& loop, const V3& n) { return VhGeometric::_signedPolygonAreaXY(loop) * n.z; }

TEST(HoledPolygon2d, CounterClockwiseOuterIsStoredClockwiseAboutPlusZ) {
  HoledPolygon<P2> poly;
  poly.setOuterLoop(kSquareCcw);
  EXPECT_TRUE(poly.normal.isEqualTo(V3::kZAxis));
  const std::vector<P2> expected = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  ASSERT_EQ(poly.outer.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(poly.outer[i].isEqualTo(expected[i])) << i;
  // The first hole already runs counter-clockwise about +Z and is kept as given. The second is the
  // same hole clockwise and must be turned, so both end with a positive area.
  poly.addHole(kHoleCcw);
  poly.addHole(VhGeometric::_reverseLoop(kHoleCcw));
  ASSERT_EQ(poly.holes.size(), 2u);
  EXPECT_TRUE(poly.holes[0][0].isEqualTo(kHoleCcw[0]));  // as given
  for (const auto& hole : poly.holes) EXPECT_GT(VhGeometric::_signedPolygonAreaXY(hole), 0.0);
  EXPECT_TRUE(VhGeometric::_isValidHoledPolygon(poly));
}

TEST(HoledPolygon2d, ClockwiseOuterGetsMinusZAndIsReversed) {
  HoledPolygon<P2> poly;
  poly.setOuterLoop(kSquareCw);
  // The normal is taken from the direction of the given loop, and the loop is then reversed to run
  // clockwise about it. A clockwise input thus ends up counter-clockwise from above.
  EXPECT_TRUE(poly.normal.isEqualTo(-V3::kZAxis));
  EXPECT_GT(VhGeometric::_signedPolygonAreaXY(poly.outer), 0.0);  // counter-clockwise from above
  EXPECT_LT(areaAboutNormal(poly.outer, poly.normal), 0.0);        // clockwise about -Z
  // Counter-clockwise from above is clockwise about -Z, with area -0.25, so this hole has to be
  // reversed on the way in.
  poly.addHole(kHoleCcw);
  EXPECT_GE(areaAboutNormal(poly.holes[0], poly.normal), 0.0);
}

TEST(HoledPolygon2d, InvalidLoopsChangeNothing) {
  HoledPolygon<P2> poly;
  // The last point repeats the first. Loops are closed implicitly, so the repeat makes this one
  // invalid, and the call must set neither the points nor the normal.
  poly.setOuterLoop({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  EXPECT_TRUE(poly.outer.empty());
  EXPECT_TRUE(poly.normal.isZeroLength());
  // A valid outer loop comes first, so that the two-point hole is refused for its own sake and not
  // for lack of a normal.
  poly.setOuterLoop(kSquareCcw);
  poly.addHole({{0.2, 0.2}, {0.4, 0.4}});
  EXPECT_TRUE(poly.holes.empty());
}

TEST(HoledPolygon3d, PresetNormalIsKept) {
  HoledPolygon<P3> poly;
  // Set before the outer loop, the normal serves as the reference for direction. The loop runs
  // counter-clockwise about it and is stored reversed, so its last point comes first.
  poly.normal = V3::kZAxis;
  const std::vector<P3> ccw = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  poly.setOuterLoop(ccw);
  EXPECT_TRUE(poly.normal.isEqualTo(V3::kZAxis));
  EXPECT_TRUE(poly.outer[0].isEqualTo(ccw[3]));  // stored reversed
  EXPECT_LT(VhGeometric::_signedPolygonArea3D(poly.outer, poly.normal), 0.0);
}

TEST(HoledPolygon3d, SlopedFaceDerivesItsNormalFromTheLoop) {
  HoledPolygon<P3> poly;
  // The points lie on the plane z = y / 2. The first two edges, (2,0,0) and (0,2,1), have the
  // cross product (0,-2,4), hence a normal that leans but points upwards.
  const std::vector<P3> slope = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 1}};
  poly.setOuterLoop(slope);
  EXPECT_GT(poly.normal.z, 0.0);
  EXPECT_LT(VhGeometric::_signedPolygonArea3D(poly.outer, poly.normal), 0.0);
  poly.addHole({{0.5, 0.5, 0.25}, {1.5, 0.5, 0.25}, {1.5, 1.5, 0.75}, {0.5, 1.5, 0.75}});
  // The same hole as above run backwards. Exactly one of the two needs reversing, and both must
  // end up counter-clockwise about the sloped normal.
  poly.addHole({{0.5, 1.5, 0.75}, {1.5, 1.5, 0.75}, {1.5, 0.5, 0.25}, {0.5, 0.5, 0.25}});
  for (const auto& h : poly.holes) EXPECT_GE(VhGeometric::_signedPolygonArea3D(h, poly.normal), 0.0);
}

TEST(ProjectToXY, VerticalFacesProjectToNothingOrToADegenerateLoop) {
  HoledPolygon<P3> vertical;
  vertical.normal = V3::kYAxis;
  // Assigned directly, so the points keep this order and direction. Dropping z leaves (0,0),
  // (1,0), (1,0), (0,0), whose repeated points make the projected loop invalid.
  vertical.outer = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};  // projection repeats points
  EXPECT_TRUE(projectHoledPolygonToXY(vertical).outer.empty());
  // This projects to (0,0), (1,0), (2,0). The points differ, so the loop is kept although it
  // encloses no area, and callers can receive a degenerate outline.
  vertical.outer = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}};  // distinct but collinear
  EXPECT_EQ(projectHoledPolygonToXY(vertical).outer.size(), 3u);
  HoledPolygon<P3> floor;
  floor.setOuterLoop({{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 4, 5}});
  floor.addHole({{1, 1, 5}, {2, 1, 5}, {2, 2, 5}, {1, 2, 5}});
  const HoledPolygon<P2> flat = projectHoledPolygonToXY(floor);
  EXPECT_EQ(flat.holes.size(), 1u);
  EXPECT_LT(areaAboutNormal(flat.outer, flat.normal), 0.0);
}

TEST(DrawPointLoop, NeedsThreePointsAndClosesThePolyline) {
  RecordingGeometry geo;
  drawPointLoop2d{geo, 2.0, true}({{0, 0}, {1, 0}});
  EXPECT_TRUE(geo.polylines.empty());
  drawPointLoop2d{geo, 2.0, true}({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(geo.circles.size(), 3u);
  ASSERT_EQ(geo.polylines.size(), 1u);
  // Three points plus the first one repeated at the end, lifted to the elevation of 2.
  EXPECT_EQ(geo.polylines[0].points.size(), 4u);
  EXPECT_TRUE(geo.polylines[0].points[3].isEqualTo(P3(0, 0, 2)));
  EXPECT_FALSE(geo.polylines[0].hasNormal);
  EXPECT_EQ(geo.polylines[0].marker, -1);
  // The 3D variant takes an offset vector in place of an elevation: z = 1 plus an offset of 1
  // gives 2. With the last argument false it adds no circles, so the count stays at three.
  drawPointLoop3d{geo, V3(0, 0, 1), false}({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  EXPECT_EQ(geo.circles.size(), 3u);
  EXPECT_TRUE(geo.polylines[1].points[1].isEqualTo(P3(1, 0, 2)));
}

TEST(DrawPolygon2d, FilledNeedsMoreThanTwoPoints) {
  RecordingGeometry geo;
  // Two points cannot be filled, so a closed polyline is drawn instead: out and back, three
  // points.
  drawPolygon2d(geo, OdArray<P2>{P2(0, 0), P2(1, 0)}, 0.5, true);
  ASSERT_EQ(geo.polylines.size(), 1u);
  EXPECT_EQ(geo.polylines[0].points.size(), 3u);
  drawPolygon2d(geo, OdArray<P2>{P2(0, 0), P2(1, 0), P2(0, 1)}, 0.5, true);
  ASSERT_EQ(geo.polygons.size(), 1u);
  EXPECT_EQ(geo.polygons[0].size(), 3u);
  drawPolygon2d(geo, OdArray<P2>(), 0.5, true);
  // One polyline and one polygon from the calls above, so the empty array must have drawn nothing.
  EXPECT_EQ(geo.polylines.size() + geo.polygons.size(), 2u);
}

TEST(DrawHoledPolygonAsShell, OuterFaceThenHoleFacesAllEdgesInvisible) {
  HoledPolygon<P2> poly;
  poly.setOuterLoop(kSquareCcw);
  poly.addHole(kHoleCcw);
  RecordingGeometry geo;
  const OdCmEntityColor red(255, 0, 0);
  // The colour travels as a packed integer, and the shell must unpack it to the same red for each
  // vertex.
  drawHoledPolygon2dAsShell(geo, poly, 3.0, static_cast<int>(red.color()));
  ASSERT_EQ(geo.shells.size(), 1u);
  const RecordedShell& s = geo.shells[0];
  EXPECT_EQ(s.vertices.size(), 8u);
  // A negative count marks a hole in the face before it: four outer corners, then -4 and the
  // hole's corners 4 to 7. With a positive count the hole would be drawn as a second face.
  EXPECT_EQ(s.faceList, (std::vector<OdInt32>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
  EXPECT_EQ(s.edgeVisibility, std::vector<OdUInt8>(8, 0));
  ASSERT_EQ(s.vertexTrueColors.size(), 8u);
  EXPECT_EQ(s.vertexTrueColors[5], red);
  ASSERT_EQ(s.faceTrueColors.size(), 1u);  // one face; the hole is part of it
  EXPECT_EQ(s.vertices[0].z, 3.0);
}

}  // namespace
