// A wall's vertical faces: the face polygons of each outline piece up to the storey's top or the
// roofs' undersides, the sloped top's split, the shells with the openings cut out, the outer
// face's outline, and the roof spans, band clips and lifted polygons they are made of, with roofs
// built as data through a stand-in roof reader, at offsets as large as a drawing's coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_window_obj.h"
#include "elements_test_support.h"
#include "geometry/planar/plan_region.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "level_model_fixture.h"
#include "levels/network/level_wall_faces.h"
#include "od/base/OdError.h"
#include "structures/vh_str_trasp.h"

namespace {

constexpr double kTol = 1e-6;
constexpr double kStoreyHeight = 3.3;  // the fixture's level: 3.0 with a 0.3 slab

OdGePoint2d p2(const OdGePoint3d& p) { return {p.x, p.y}; }

// The area of a planar polygon in space, relative to its first point.
double area3d(const std::vector<OdGePoint3d>& points) {
  OdGeVector3d sum;
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    sum += (points[i] - points[0]).crossProduct(points[i + 1] - points[0]);
  return 0.5 * sum.length();
}

// Roofs as data: each id of the map answers as a roof with one plane for all its slopes (the
// underside; the top 0.3 above it).
class StandInRoofs : public VhRoofReader {
public:
  struct Roof {
    OdDbObjectId levelId;
    double elevation = 0.0;
    std::vector<OdGePoint2d> footprint;
    std::vector<RoofSlope> slopes;
    OdGePlane underside;
  };
  bool isRoof(const OdDbObjectId& id) override { return roofs.count(id) != 0; }
  OdDbObjectId levelOf(const OdDbObjectId& id) override { return roof(id).levelId; }
  double elevationOf(const OdDbObjectId& id) override { return roof(id).elevation; }
  std::vector<OdGePoint2d> footprintOf(const OdDbObjectId& id) override { return roof(id).footprint; }
  bool extentsOf(const OdDbObjectId&, OdGeExtents3d&) override { return false; }
  std::vector<RoofSlope> slopesOf(const OdDbObjectId& id) override { return roof(id).slopes; }
  void slopeSurfacePlanes(const RoofSlope&, const OdDbObjectId& id, bool, OdGePlane& bottom, OdGePlane& top) override {
    bottom = roof(id).underside;
    top = OdGePlane(bottom.pointOnPlane() + OdGeVector3d(0, 0, 0.3), bottom.normal());
  }
  std::vector<Triangle3D> slopeTopTriangles(const OdDbObjectId&, bool, const RoofSlope&, int) override { return {}; }
  bool isSlopeBelow(const RoofSlopeRecord&, const RoofSlopeRecord&, std::uint8_t, int) override { return false; }
  Roof& roof(const OdDbObjectId& id) {
    auto it = roofs.find(id);
    if (it == roofs.end()) throw OdError(eNotThatKindOfClass);
    return it->second;
  }
  std::map<OdDbObjectId, Roof> roofs;
};

// A slope over the rectangle, triangulated in two.
RoofSlope rectangleSlope(const OdGePoint2d& lo, const OdGePoint2d& hi) {
  RoofSlope s;
  const std::vector<OdGePoint2d> loop{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  s.outline.setOuterLoop(loop);
  s.triangles = {Triangle2D(loop[0], loop[1], loop[2]), Triangle2D(loop[0], loop[2], loop[3])};
  s.trianglesDirty = false;
  return s;
}

class WallFaces : public LevelModel, public ::testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    installRoofReader(&roofs);
    auto glazing = std::make_unique<VhStrTrasp>(1, 1, OdString(u"window"), 0, 1, 6, 1.1);
    glazing->referenceWidth = 1.0;
    d.host.add(std::move(glazing));
  }
  void TearDown() override {
    installRoofReader(nullptr);
    LevelModel::TearDown();
  }
  OdGePoint2d at(double x, double y) const { return {GetParam() + x, GetParam() + y}; }
  OdGePoint3d at(double x, double y, double z) const { return {GetParam() + x, GetParam() + y, z}; }
  OdDbObjectId addGuest(const char* kind, const OdDbObjectId& host, const OdGePoint2d& p) {
    vhGuestData g{};
    g.width = 1.0;
    g.height = 1.2;
    g.bottomHeight = 0.9;
    OdDbEntityPtr guest;
    if (std::string(kind) == "window") {
      vhWindowData r{};
      r.structure = 1;
      r.width = 1.0;
      r.height = 1.2;
      r.bottomHeight = 0.9;
      guest = createWindow(&r, p, level, host, OdDbObjectId());
    } else if (std::string(kind) == "slit") {
      guest = createSlit(&g, p, level, host, OdDbObjectId());
    } else {
      guest = createSmallElem(&g, p, level, host, OdDbObjectId());
    }
    const OdDbObjectId id = appendToModelSpace(d.db, guest);
    manager->addGuest(id);
    return id;
  }
  // A roof of the given storey over the rectangle, its underside the plane; listed by the manager.
  OdDbObjectId addRoof(const OdDbObjectId& on, const std::vector<RoofSlope>& slopes, const OdGePlane& underside,
                       const std::vector<OdGePoint2d>& footprint) {
    const OdDbObjectId id = addLevel(50.0);  // any entity stands in for the roof
    roofs.roofs[id] = {on, 0.0, footprint, slopes, underside};
    manager->addRoof(id);
    return id;
  }
  WallFaceSets faceSets(const OdDbObjectId& wallId, bool absolute = true) {
    WallFaceSets sets;
    manager->getWallFaceSets(sets, wallId, absolute);
    return sets;
  }
  StandInRoofs roofs;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Offsets, WallFaces, ::testing::Values(0.0, 5e6, 1e7));

// Every face polygon stands on one piece of the wall's outline, and without roofs a wall of type
// 0 reaches the storey's top: its area is the piece's length times the storey's height.
TEST_P(WallFaces, EachFaceStandsOnAnOutlinePieceAndIsItsLengthTimesTheStoreyHeight) {
  addRectangle(at(0, 0), at(10, 8));
  addWall(at(5, 0), at(5, 8));  // a T at both ends: the long sides it meets are split in two
  addWall(at(20, 0), at(24, 3));
  pass();
  for (const LevelWallEntry& entry : manager->walls()) {
    WallSideCorners corners;
    manager->computeWallSideCorners(entry.wallId, corners);
    const WallFaceSets sets = faceSets(entry.wallId);
    // Outline sides -U, -V, +U, +V; face sides 3, 0, 1, 2.
    const int faceSide[4] = {3, 0, 1, 2};
    std::size_t pieces = 0, faces = 0;
    for (int s = 0; s < 4; ++s) {
      const std::vector<FacePolygon>& polygons = sets.below(faceSide[s]);
      EXPECT_TRUE(sets.above(faceSide[s]).empty());
      std::vector<std::pair<OdGePoint2d, OdGePoint2d>> sidePieces;
      for (std::size_t k = 0; k + 1 < corners[s].size(); k += 2)
        if (corners[s][k].point.distanceTo(corners[s][k + 1].point) > 0.001)
          sidePieces.emplace_back(corners[s][k].point, corners[s][k + 1].point);
      ASSERT_EQ(polygons.size(), sidePieces.size()) << "side " << s;
      for (std::size_t k = 0; k < polygons.size(); ++k) {
        const FacePolygon& face = polygons[k];
        ASSERT_EQ(face.size(), 4u);
        const double length = sidePieces[k].first.distanceTo(sidePieces[k].second);
        EXPECT_LT(p2(face.front()).distanceTo(sidePieces[k].first), kTol);
        EXPECT_LT(p2(face.back()).distanceTo(sidePieces[k].second), kTol);
        EXPECT_NEAR(face.front().z, 0.0, kTol);
        EXPECT_NEAR(face[1].z, kStoreyHeight, kTol);
        EXPECT_NEAR(area3d(face), length * kStoreyHeight, 1e-6 * std::max(1.0, GetParam() * 1e-6));
      }
      pieces += sidePieces.size();
      faces += polygons.size();
    }
    EXPECT_EQ(pieces, faces);
  }
}

// Face sets by wall: the free-standing wall's four rectangles and the sloped top's split.
TEST_P(WallFaces, FaceSetsOfAFreeWallBySlopeAndType) {
  const OdDbObjectId w = addWall(at(0, 0), at(6, 0));
  pass();
  {
    const WallFaceSets sets = faceSets(w);
    const double lengths[4] = {6.0, 0.3, 6.0, 0.3};
    for (int side = 0; side < 4; ++side) {
      ASSERT_EQ(sets.below(side).size(), 1u);
      const FacePolygon& face = sets.below(side).front();
      ASSERT_EQ(face.size(), 4u);
      EXPECT_NEAR(p2(face.front()).distanceTo(p2(face.back())), lengths[side], kTol);
      EXPECT_NEAR(face[1].z - face[0].z, kStoreyHeight, kTol);
    }
  }
  // A sloped top at 1 m: every face splits into the part below the top plane and the rest.
  {
    VhWallObjPtr ww = VhWallObj::cast(w.openObject(OdDb::kForWrite).get());
    vhWallData r{};
    r.locationLine = 1;
    r.width = 0.3;
    r.wallType = VhWallObj::kSlopedTop;
    r.startHeight = 1.0;
    r.endHeight = 2.0;
    r.structure = 1;
    r.thickness2 = 0.3;
    ww->setParams(&r);
  }
  {
    const WallFaceSets sets = faceSets(w);
    for (int side = 0; side < 4; ++side) {
      ASSERT_EQ(sets.below(side).size(), 1u) << side;
      ASSERT_EQ(sets.above(side).size(), 1u) << side;
      const double below = area3d(sets.below(side).front()), above = area3d(sets.above(side).front());
      const double length = side % 2 == 0 ? 6.0 : 0.3;
      EXPECT_NEAR(below + above, length * kStoreyHeight, 1e-5) << side;
      // The start end stands under the top at 1 m, the finishing end under 2 m; the long sides
      // under the line between them.
      const double want = side == 3 ? 0.3 * 1.0 : side == 1 ? 0.3 * 2.0 : 6.0 * 1.5;
      EXPECT_NEAR(below, want, 1e-3) << side;
    }
  }
}

// An end whose first piece is 0.0005 long gives no face at all; on a long side only that piece
// is skipped.
TEST_P(WallFaces, ShortPiecesOfEndsEndTheEndAndAreSkippedOnLongSides) {
  const std::vector<WallCornerPoint> corners{{OdDbObjectId(), at(0, 0)},
                                             {OdDbObjectId(), at(0.0005, 0)},
                                             {OdDbObjectId(), at(1, 0)},
                                             {OdDbObjectId(), at(3, 0)}};
  std::vector<FacePolygon> end, minus, plus;
  manager->buildEndFaces({}, corners, 0.01, {1, 0}, 0.0, 3.0, true, end);
  EXPECT_TRUE(end.empty());
  manager->buildLongSideFaces({}, corners, corners, 0.15, {0, 1}, 0.0, 3.0, true, minus, plus);
  ASSERT_EQ(minus.size(), 1u);
  ASSERT_EQ(plus.size(), 1u);
  EXPECT_NEAR(area3d(minus.front()), 2.0 * 3.0, 1e-6);
}

// Two spans 0.0005 apart in plan are joined; 0.002 apart, a filler at the band top runs between.
TEST_P(WallFaces, SpanGapsAreJoinedOrFilledAtTheBandTop) {
  const OdGeLineSeg2d piece(at(0, 0), at(4, 0));
  struct Row {
    double gap;
    std::size_t points;
  };
  for (const Row& row : {Row{0.0005, 6}, Row{0.002, 8}}) {
    SCOPED_TRACE(row.gap);
    NamedFacePlane a, b;
    a.startParam = 0.0;
    a.start = at(0, 0, 2.0);
    a.endParam = 0.5;
    a.end = at(2, 0, 2.0);
    b.startParam = (2.0 + row.gap) / 4.0;
    b.start = at(2 + row.gap, 0, 2.5);
    b.endParam = 1.0;
    b.end = at(4, 0, 2.5);
    FacePolygon polygon;
    buildSideFacePolygon(piece, {{OdDbObjectId(), {a, b}}}, 0.15, {0, 1}, 0.0, 3.0, polygon);
    ASSERT_EQ(polygon.size(), row.points);
    if (row.gap < 0.001) {
      EXPECT_LT(p2(polygon[3]).distanceTo(at(2, 0)), kTol) << "the second span starts where the first ends";
      EXPECT_NEAR(polygon[3].z, 2.5, kTol);
    } else {
      EXPECT_NEAR(polygon[3].z, 3.0, kTol);
      EXPECT_NEAR(polygon[4].z, 3.0, kTol);
    }
  }
}

// The shells of a wall: one outer face a face polygon without guests; a window cuts one hole in
// each long side and none in the ends; slits and small elements cut nothing; a guest beyond a
// face's extent cuts nothing from it.
TEST_P(WallFaces, ShellsCutWindowsOutOfTheLongSidesOnly) {
  struct Row {
    const char* name;
    const char* guest;  // null: none
    double x;
    int holes;  // hole faces in each long-side shell
  };
  const Row rows[] = {{"no guests", nullptr, 0, 0},
                      {"a window", "window", 3, 1},
                      {"a slit", "slit", 3, 0},
                      {"a small element", "small", 3, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    levels.managers.clear();
    manager = levels.manager(level);
    const OdDbObjectId w = addWall(at(0, 0), at(6, 0));
    if (row.guest) addGuest(row.guest, w, at(row.x, 0));
    pass();
    WallFaceGroups groups;
    manager->buildWallShells(groups, w);
    ASSERT_EQ(groups[0].size(), 4u);
    EXPECT_TRUE(groups[1].empty());
    for (std::size_t slot = 0; slot < 4; ++slot) {
      const ShellData& shell = groups[0][slot];
      int outer = 0, holes = 0;
      for (unsigned i = 0; i < shell.faceList.size(); i += static_cast<unsigned>(std::abs(shell.faceList[i])) + 1)
        (shell.faceList[i] > 0 ? outer : holes) += 1;
      EXPECT_EQ(outer, 1) << slot;
      EXPECT_EQ(holes, slot % 2 == 0 ? row.holes : 0) << slot;
      EXPECT_EQ(shell.faceNormals.size(), static_cast<unsigned>(outer + holes));
    }
  }
}

TEST_P(WallFaces, AGuestOutsideAFacesExtentCutsNothingFromIt) {
  // The wall's +V side is split at the T: the window cuts only the piece it stands on.
  const OdDbObjectId w = addWall(at(0, 0), at(10, 0));
  addWall(at(5, 0), at(5, 8));
  addGuest("window", w, at(2.5, 0));
  pass();
  WallFaceGroups groups;
  manager->buildWallShells(groups, w);
  std::vector<int> holes;
  for (const ShellData& shell : groups[0]) {
    int n = 0;
    for (unsigned i = 0; i < shell.faceList.size(); i += static_cast<unsigned>(std::abs(shell.faceList[i])) + 1)
      n += shell.faceList[i] < 0 ? 1 : 0;
    holes.push_back(n);
  }
  // -V, the two pieces of +V (the wall's side point lies on the T's side), the ends.
  EXPECT_EQ(std::count(holes.begin(), holes.end(), 1), 2);
  EXPECT_EQ(holes.size(), 5u);
}

// The outline of the outer face of a free wall (its -V side faces away from no room) is the four
// corners in order, and its height anywhere along its base is the storey's.
TEST_P(WallFaces, TheOuterFaceOutlineIsItsFourCorners) {
  const OdDbObjectId w = addWall(at(0, 0), at(6, 0));
  pass();
  const WallSideOutlines outlines = manager->getWallSideFaces(w, OdGeContext::gTol);
  ASSERT_EQ(outlines[0].size(), 4u);
  EXPECT_TRUE(outlines[1].empty());
  const OdGeVector2d perp = wall(w)->perpDir();
  OdGeVector2d normal;
  wall(w)->normalAt(wall(w)->getCenterLine().midPoint(), normal);
  const double side = normal.dotProduct(perp) < 0.0 ? -0.15 : 0.15;
  const OdGePoint2d s = at(0, 0) + perp * side, e = at(6, 0) + perp * side;
  const OdGePoint3d want[4] = {{s.x, s.y, 0.0}, {s.x, s.y, 3.3}, {e.x, e.y, 3.3}, {e.x, e.y, 0.0}};
  for (int i = 0; i < 4; ++i) EXPECT_LT(outlines[0][i].distanceTo(want[i]), kTol) << i;
  for (double x : {0.0, 1.5, 6.0}) EXPECT_NEAR(faceHeightAtPoint(outlines[0], at(x, 0)), 3.3, kTol);
  EXPECT_EQ(faceHeightAtPoint({outlines[0][0], outlines[0][1]}, at(1, 0)), -1.0);
}

// The band cases of a chord.
TEST(RoomRoofFaces, ChordsAgainstTheBand) {
  struct Row {
    const char* name;
    double za, zb;
    int band;
    double wantA, wantB;  // the heights after the clip
    bool startRest, endRest;
  };
  const Row rows[] = {
      {"inside", 1.0, 2.0, 1, 1.0, 2.0, false, false},
      {"from below into the band", -1.0, 2.0, 2, 0.0, 2.0, true, false},
      {"from the band out above", 1.0, 4.0, 3, 1.0, 3.0, false, true},
      {"across the whole band", -1.0, 4.0, 4, 0.0, 3.0, true, true},
      {"above the band", 3.5, 4.0, 0, 3.5, 4.0, false, false},
      {"snapped onto the bottom", -0.0005, 2.0, 1, 0.0, 2.0, false, false},
      {"a clipped piece of 0.01 or less", -1.0, 0.005, 0, 0.0, 0.005, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OdGePoint3d a(5e6, 5e6, row.za), b(5e6 + 1.0, 5e6, row.zb);
    const OdGePoint2d none(-1, -1);
    OdGePoint2d startRest = none, endRest = none;
    EXPECT_EQ(clipChordToBand(0.0, 3.0, a, b, startRest, endRest), row.band);
    EXPECT_NEAR(a.z, row.wantA, 1e-9);
    EXPECT_NEAR(b.z, row.wantB, 1e-9);
    EXPECT_EQ(startRest != none, row.startRest);
    EXPECT_EQ(endRest != none, row.endRest);
  }
  // Across the whole band: the rests are the clipped ends, nothing outside goes back.
  OdGePoint3d a(0, 0, -1.0), b(5, 0, 4.0);
  OdGePoint2d startRest, endRest;
  ASSERT_EQ(clipChordToBand(0.0, 3.0, a, b, startRest, endRest), 4);
  EXPECT_LT(startRest.distanceTo({a.x, a.y}), 1e-9);
  EXPECT_LT(endRest.distanceTo({b.x, b.y}), 1e-9);
}

// A polygon edge from above the band to below it keeps its direction: the upper crossing first.
TEST(RoomRoofFaces, APolygonClippedToTheBandKeepsItsEdgeDirections) {
  const double x = 1e7;
  const std::vector<OdGePoint3d> tall{{x, 0, 5.0}, {x, 0, -2.0}, {x + 2, 0, -2.0}, {x + 2, 0, 5.0}};
  std::vector<OdGePoint3d> out;
  ASSERT_TRUE(clipPolygonToBand(0.0, 3.0, tall, out, 1e-6));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NEAR(out[0].z, 3.0, 1e-9);
  EXPECT_NEAR(out[1].z, 0.0, 1e-9);
  EXPECT_NEAR(area3d(out), 6.0, 1e-6);
  EXPECT_FALSE(clipPolygonToBand(0.0, 3.0, {{x, 0, 4.0}, {x + 1, 0, 4.0}, {x + 1, 0, 5.0}}, out, 1e-6));
  EXPECT_FALSE(clipPolygonToBand(0.0, 3.0, {{x, 0, 1.0}, {x + 1, 0, 1.0}}, out, 1e-6));
}

// A polygon wholly in the band keeps every corner wherever its loop starts: a corner 7 mm from the
// loop's first point is a corner (it went when each end was merged with the loop's first point).
// Corners moved onto a band limit still merge with a neighbour closer than 1 cm.
TEST(RoomRoofFaces, APolygonInTheBandKeepsItsCornersWhereverItsLoopStarts) {
  const double x = 1e7;
  // The piece of a roof slope over a room's corner, short edge of 7 mm along the room's side.
  const std::vector<OdGePoint3d> piece{{x + 6.94, 5.68, 3.43}, {x + 4.2155, 5.68, 5.67}, {x + 4.2155, 2.2354, 5.67},
                                       {x + 6.933, -0.15, 3.435}, {x + 6.94, -0.15, 3.43}};
  const double whole = area3d(piece);
  for (std::size_t start = 0; start < piece.size(); ++start) {
    SCOPED_TRACE(start);
    std::vector<OdGePoint3d> turned(piece.begin() + static_cast<std::ptrdiff_t>(start), piece.end());
    turned.insert(turned.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(start));
    std::vector<OdGePoint3d> out;
    ASSERT_TRUE(clipPolygonToBand(0.0, 10.0, turned, out, 1e-6));
    EXPECT_EQ(out.size(), piece.size());
    EXPECT_NEAR(area3d(out), whole, 1e-9);
  }
  // A corner dipping a millimetre into the band between two cut edges: its pieces are shorter than
  // 1 cm and go, wherever the loop starts; the rest is the band's 4 x 1.
  const std::vector<OdGePoint3d> dip{{x, 0, 2.0}, {x + 4, 0, 2.0}, {x + 4, 0, 4.0}, {x + 2, 0, 2.999}, {x, 0, 4.0}};
  for (std::size_t start = 0; start < dip.size(); ++start) {
    SCOPED_TRACE(start);
    std::vector<OdGePoint3d> turned(dip.begin() + static_cast<std::ptrdiff_t>(start), dip.end());
    turned.insert(turned.end(), dip.begin(), dip.begin() + static_cast<std::ptrdiff_t>(start));
    std::vector<OdGePoint3d> out;
    ASSERT_TRUE(clipPolygonToBand(0.0, 3.0, turned, out, 1e-6));
    EXPECT_EQ(out.size(), 4u);
    EXPECT_NEAR(area3d(out), 4.0, 1e-9);
  }
}

TEST(RoomRoofFaces, LoopsLiftedOntoAPlaneAndAnElevation) {
  HoledPolygon<OdGePoint2d> square;
  square.setOuterLoop({{5e6, 5e6}, {5e6 + 4, 5e6}, {5e6 + 4, 5e6 + 4}, {5e6, 5e6 + 4}});
  square.addHole({{5e6 + 1, 5e6 + 1}, {5e6 + 2, 5e6 + 1}, {5e6 + 2, 5e6 + 2}, {5e6 + 1, 5e6 + 2}});
  std::vector<HoledPolygon<OdGePoint3d>> out;
  liftLoopsToHoledPolygons(out, {square}, 2.5);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].holes.size(), 1u);
  EXPECT_NEAR(out[0].outer.front().z, 2.5, 1e-12);
  // A plane rising 1 in 4 along x from height 1 at the square's left edge, cut to [0, 1.5]: the
  // part up to x + 2 is left.
  const OdGePlane rising(OdGePoint3d(5e6, 5e6, 1.0), OdGeVector3d(-0.25, 0.0, 1.0));
  out.clear();
  projectLoopsToPlane(out, {square}, rising, 0.0, 1.5);
  ASSERT_EQ(out.size(), 1u);
  double maxX = 0.0;
  for (const OdGePoint3d& p : out[0].outer) maxX = std::max(maxX, p.x - 5e6);
  EXPECT_NEAR(maxX, 2.0, 1e-6);
}

// The footprints of polygons, at whatever height, come out of a plan region.
TEST(RoomRoofFaces, FootprintsComeOutOfAPlanRegionUntilItIsUsedUp) {
  HoledPolygon<OdGePoint2d> region;
  region.setOuterLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  PlanRegion set(region);
  HoledPolygon<OdGePoint3d> left, all;
  left.setOuterLoop({{0, 0, 2}, {2, 0, 2}, {2, 4, 2}, {0, 4, 2}});
  all.setOuterLoop({{-1, -1, 1}, {5, -1, 1}, {5, 5, 1}, {-1, 5, 1}});
  appendLoopFaces({left}, set);
  ASSERT_TRUE(set.hasPieceLargerThan(1e-6));
  EXPECT_NEAR(set.area(), 8.0, 1e-12);
  appendLoopFaces({all, left}, set);
  EXPECT_FALSE(set.hasPieceLargerThan(1e-6));
}

// The slopes over an outline: sub-slopes give entries 100 (i + 1) + j with their own overlaps, a
// slope without sub-slopes the footprint's overlap, even after another slope's sub-slopes.
TEST_P(WallFaces, SlopesOverAnOutlineWithSubSlopes) {
  RoofSlope withSubs = rectangleSlope(at(0, 0), at(10, 5));
  withSubs.subSlopes = {rectangleSlope(at(0, 0), at(3, 5)), rectangleSlope(at(3, 0), at(10, 5))};
  RoofSlope plain = rectangleSlope(at(0, 5), at(10, 10));
  RoofSlope skipped = rectangleSlope(at(0, 5), at(10, 10));
  skipped.record.excluded = 1;
  const std::vector<OdGePoint2d> footprint{at(0, 0), at(10, 0), at(10, 10), at(0, 10)};
  addRoof(level, {withSubs, plain, skipped}, OdGePlane(at(0, 0, 4.0), OdGeVector3d::kZAxis), footprint);
  const std::vector<OdGePoint2d> outline{at(2, 2), at(8, 2), at(8, 8), at(2, 8)};
  std::vector<RoofSlopeRecord> found;
  findRoofSlopesOverOutline(*manager, found, outline, 1, OdGeContext::gTol);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].slopeIndex, 100);
  EXPECT_EQ(found[1].slopeIndex, 101);
  EXPECT_EQ(found[2].slopeIndex, 1);
  const auto area = [&](const RoofSlopeRecord& o) {
    double sum = 0.0;
    for (const auto& loop : o.coverLoops) {
      std::vector<OdGePoint2d> local;
      for (const OdGePoint2d& p : loop) local.emplace_back(p.x - GetParam(), p.y - GetParam());
      sum += std::fabs(VhGeometric::_signedPolygonAreaXY(local));
    }
    return sum;
  };
  EXPECT_NEAR(area(found[0]), 1.0 * 3.0, 1e-6);
  EXPECT_NEAR(area(found[1]), 5.0 * 3.0, 1e-6);
  EXPECT_NEAR(area(found[2]), 36.0, 1e-6) << "the roof footprint's overlap, not the last sub-slope's";
}

TEST_P(WallFaces, TheRoomTopHasNoLimitForARoofOfItsOwnStorey) {
  const OdDbObjectId other = addLevel(3.3);
  EXPECT_EQ(manager->getRoomTopElevation(false, level, nullptr), std::numeric_limits<double>::max());
  EXPECT_NEAR(manager->getRoomTopElevation(true, other, nullptr), 3.3, kTol);
}

// A roof of the wall's storey: the long sides follow its underside above the storey's top; the
// same roof on another storey is cut at the band top.
TEST_P(WallFaces, LongSidesFollowTheRoofUnderside) {
  const OdDbObjectId w = addWall(at(0, 0), at(6, 0));
  pass();
  // Rising from 3 at x = 0 to 6 at x = 6.
  const OdGePlane underside(at(0, 0, 3.0), OdGeVector3d(-0.5, 0.0, 1.0));
  const OdDbObjectId roof =
      addRoof(level, {rectangleSlope(at(-1, -1), at(7, 1))}, underside, {at(-1, -1), at(7, -1), at(7, 1), at(-1, 1)});
  const WallFaceSets own = faceSets(w);
  ASSERT_EQ(own.below(0).size(), 1u);
  double top = 0.0;
  for (const OdGePoint3d& p : own.below(0).front()) top = std::max(top, p.z);
  EXPECT_NEAR(top, 6.0, 1e-6);
  const OdDbObjectId other = addLevel(0.0);
  roofs.roofs[roof].levelId = other;
  const WallFaceSets cut = faceSets(w);
  ASSERT_EQ(cut.below(0).size(), 1u);
  top = 0.0;
  for (const OdGePoint3d& p : cut.below(0).front()) top = std::max(top, p.z);
  EXPECT_NEAR(top, kStoreyHeight, 1e-6);
}

// Two roofs over one stretch: where the first covers the strip behind the piece it keeps the
// stretch; where it does not, the second takes the stretch it spans. A marked slope counts for
// nothing.
TEST_P(WallFaces, TwoRoofsOverOneStretch) {
  const OdGeLineSeg2d piece(at(0, 0), at(4, 0));
  const auto spanOf = [&](double x0, double x1, double z) {
    NamedFacePlane s;
    s.startParam = x0 / 4.0;
    s.start = at(x0, 0, z);
    s.endParam = x1 / 4.0;
    s.end = at(x1, 0, z);
    return s;
  };
  const OdGePlane flat(at(0, 0, 2.0), OdGeVector3d::kZAxis);
  struct Row {
    const char* name;
    bool firstCovers;
    bool skipFirst;
    double firstFrom;  // the second stretch's start
  };
  for (const Row& row : {Row{"the first covers", true, false, 1.0}, Row{"the first does not", false, false, 1.0},
                         Row{"the first is marked", true, true, 1.0}}) {
    SCOPED_TRACE(row.name);
    RoofSlope first = rectangleSlope(at(0, row.firstCovers ? -1 : 0.05), at(4, 1));
    first.record.excluded = row.skipFirst ? 1 : 0;
    const OdDbObjectId a = addRoof(level, {first}, flat, {at(0, -1), at(4, -1), at(4, 1), at(0, 1)});
    const OdDbObjectId b = addRoof(level, {rectangleSlope(at(0, -1), at(4, 1))}, flat,
                                   {at(0, -1), at(4, -1), at(4, 1), at(0, 1)});
    const std::vector<WallTopSpan> merged =
        mergeRoofSpans(piece, {{a, {spanOf(0, 4, 2.0)}}, {b, {spanOf(row.firstFrom, 3, 2.5)}}}, -0.15, {0, 1});
    if (row.firstCovers && !row.skipFirst) {
      ASSERT_EQ(merged.size(), 1u);
      EXPECT_EQ(merged[0].roofId, a);
      EXPECT_TRUE(merged[0].covered);
    } else {
      ASSERT_EQ(merged.size(), 3u);
      EXPECT_EQ(merged[0].roofId, a);
      EXPECT_EQ(merged[1].roofId, b);
      EXPECT_NEAR(merged[1].span.start.z, 2.5, kTol);
      EXPECT_EQ(merged[2].roofId, a);
      EXPECT_NEAR(merged[2].span.startParam, 0.75, kTol);
    }
  }
}

// A later roof's span whose ends meet is not inserted: the stretch it falls in stays the first
// roof's, whole, even where it is cut there.
TEST_P(WallFaces, DegeneratePiecesAreNotMerged) {
  const OdGeLineSeg2d piece(at(0, 0), at(4, 0));
  NamedFacePlane whole, point;
  whole.startParam = 0.0;
  whole.start = at(0, 0, 2.0);
  whole.endParam = 1.0;
  whole.end = at(4, 0, 2.0);
  point.startParam = 0.5;
  point.start = at(2, 0, 2.0);
  point.endParam = 0.5;
  point.end = at(2, 0, 2.0);
  const std::vector<WallTopSpan> merged =
      mergeRoofSpans(piece, {{OdDbObjectId(), {whole}}, {OdDbObjectId(), {point}}}, 0.15, {0, 1});
  ASSERT_FALSE(merged.empty());
  double reached = 0.0;
  for (const WallTopSpan& r : merged) {
    EXPECT_GT(r.span.start.distanceTo(r.span.end), 1e-6);
    EXPECT_NEAR(r.span.startParam, reached, kTol);
    EXPECT_TRUE(r.roofId.isNull());
    reached = r.span.endParam;
  }
  EXPECT_NEAR(reached, 1.0, kTol);
}

// The break points of the opposite side: a span of the -V side takes the ends of the +V side's
// span of the same roof.
TEST_P(WallFaces, LongSidesBreakWhereTheOtherSidesSpansBeginAndEnd) {
  const OdDbObjectId roofId = addLevel(40.0);
  WallSidePiece minus, plus;
  minus.piece = OdGeLineSeg2d(at(0, 0), at(6, 0));
  plus.piece = OdGeLineSeg2d(at(0, 0.3), at(6, 0.3));
  NamedFacePlane s;
  s.startParam = 0.0;
  s.start = at(0, 0, 3.0);
  s.endParam = 1.0;
  s.end = at(6, 0, 6.0);
  minus.lists = {{roofId, {s}}};
  NamedFacePlane o;
  o.startParam = 2.0 / 6.0;
  o.start = at(2, 0.3, 4.0);
  o.endParam = 4.0 / 6.0;
  o.end = at(4, 0.3, 5.0);
  plus.lists = {{roofId, {o}}};
  std::vector<WallSidePiece> pieces{minus};
  splitSpansAtOppositeSide(pieces, {plus});
  const std::vector<NamedFacePlane>& faces = pieces[0].lists[0].faces;
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_NEAR(faces[0].endParam, 2.0 / 6.0, kTol);
  EXPECT_NEAR(faces[1].endParam, 4.0 / 6.0, kTol);
  EXPECT_NEAR(faces[1].start.z, 4.0, kTol);
  EXPECT_NEAR(faces[2].end.z, 6.0, kTol);
}

// An outline segment under a flat slope over part of it: a span named after the slope for each
// triangle it crosses, the rest of the segment left for the next slopes; a slope above the band
// takes nothing.
TEST_P(WallFaces, AnOutlineSegmentIsCutUnderASlope) {
  const RoofSlope slope = rectangleSlope(at(2, -1), at(6, 1));
  const OdDbObjectId roof = addRoof(level, {slope}, OdGePlane(at(0, 0, 2.0), OdGeVector3d::kZAxis),
                                    {at(2, -1), at(6, -1), at(6, 1), at(2, 1)});
  const OdGeLineSeg2d base(at(0, 0), at(10, 0));
  struct Row {
    const char* name;
    double high;
    std::size_t spans;
  };
  for (const Row& row : {Row{"under the slope", 3.0, 2}, Row{"the slope above the band", 1.5, 0}}) {
    SCOPED_TRACE(row.name);
    std::vector<OdGeLineSeg2d> remaining{base};
    std::vector<NamedFacePlane> spans;
    cutOutlineUnderSlope(*manager, roof, 0, slope, 0, base, remaining, spans, 0.0, row.high, false);
    ASSERT_EQ(spans.size(), row.spans);
    double covered = 0.0;
    for (const NamedFacePlane& s : spans) {
      EXPECT_EQ(s.tag, (EnvelopeFaceTag{EnvelopeFaceKind::kSlope, 0}));
      EXPECT_EQ(s.objectId, roof);
      EXPECT_NEAR(s.start.z, 2.0, kTol);
      covered += s.endParam - s.startParam;
    }
    EXPECT_NEAR(covered, row.spans ? 0.4 : 0.0, kTol);
    double left = 0.0;
    for (const OdGeLineSeg2d& piece : remaining) left += piece.length();
    EXPECT_NEAR(left, row.spans ? 6.0 : 10.0, kTol);
  }
  // Through the slopes over the segment's outline, with an explicit band top.
  std::vector<RoofSlopeRecord> overlaps;
  findRoofSlopesOverOutline(*manager, overlaps, {at(0, -0.5), at(10, -0.5), at(10, 0.5), at(0, 0.5)}, 1,
                            OdGeContext::gTol);
  ASSERT_EQ(overlaps.size(), 1u);
  std::vector<OdGeLineSeg2d> remaining{base};
  std::vector<NamedFacePlane> spans;
  manager->collectRoofFacesOverRoom(base, remaining, spans, 0.0, overlaps, nullptr, false, 0, 3.0);
  EXPECT_EQ(spans.size(), 2u);
  EXPECT_EQ(remaining.size(), 2u);
}

// An entity a storey lists as a roof that is no roof is refused by the look-ups, not read.
TEST_F(LevelModel, AListedEntityThatIsNoRoofIsRefused) {
  const OdDbObjectId w = addWall({0, 0}, {6, 0});
  pass();
  manager->addRoof(addLevel(30.0));
  WallFaceSets sets;
  try {
    manager->getWallFaceSets(sets, w, true);
    FAIL() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}
