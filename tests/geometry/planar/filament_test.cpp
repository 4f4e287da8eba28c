/*
 * Checks how chains of wall edges are assembled and turned, how edge loops and triangles are
 * drawn, and how loops answer questions about owners, 3D segments and guests. The chain tests feed
 * edges to a Filament, one by one or as a finished loop, and read back its points, edges and
 * extents. The drawing tests hand loops or triangles to a RecordingGeometry and compare the
 * primitives it collected. The guest tests install a table of walls for the length of the test and
 * enter walls and guests there before asking about a loop.
 */
#include "geometry/planar/filament.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/planar/wall_edge_loop_operations.h"
#include "recording_geometry.h"
#include "test_walls.h"

namespace {

using P = OdGePoint2d;

// These must stay above kAttachCases: its edges are built from kA during static initialisation,
// which follows the order of definition within a source file.
const OdDbObjectId kA = testId(1), kB = testId(2);

struct AttachCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and free of
  // spaces and punctuation other than underscores.
  const char* name;
  WallEdge edge;
  std::vector<P> points;  // the chain's points after attaching
};

// The chain starts as (0,0)->(1,0)->(1,1).
const AttachCase kAttachCases[] = {
    {"appended", testEdge(kA, P(1, 1), P(0, 1)), {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}},
    {"appended_reversed", testEdge(kA, P(0, 1), P(1, 1)), {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}},
    {"inserted_at_front", testEdge(kA, P(0, -1), P(0, 0)), {P(0, -1), P(0, 0), P(1, 0), P(1, 1)}},
    {"inserted_reversed_at_front", testEdge(kA, P(0, 0), P(0, -1)), {P(0, -1), P(0, 0), P(1, 0), P(1, 1)}},
    {"stray_dropped", testEdge(kA, P(5, 5), P(6, 5)), {P(0, 0), P(1, 0), P(1, 1)}},
};

class FilamentAttach : public ::testing::TestWithParam<AttachCase> {};

// An edge joins where one of its ends meets the chain's first or last point, and is turned round
// if it runs the wrong way. In "appended_reversed" the edge (0,1)->(1,1) ends at the chain's end
// (1,1), so it is stored as (1,1)->(0,1). The stray edge touches neither end and leaves the three
// points as they were.
TEST_P(FilamentAttach, KeepsTheChainConnected) {
  Filament f;
  f.addEdge(testEdge(kB, P(0, 0), P(1, 0)));
  f.addEdge(testEdge(kB, P(1, 0), P(1, 1)));
  f.addEdge(GetParam().edge);
  EXPECT_EQ(f.getPoints(), GetParam().points);
  // Written as k + 1 < size because size() - 1 would wrap to a huge number on an empty chain.
  for (std::size_t k = 0; k + 1 < f.edges.size(); ++k) {
    EXPECT_TRUE(f.edges[k].getSegment().endPoint().isEqualTo(f.edges[k + 1].getSegment().startPoint()));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilamentAttach, ::testing::ValuesIn(kAttachCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Filament, ReversedEdgeKeepsOwnerGraphEdgeAndFlag) {
  auto graph = std::make_shared<GraphWallEdge>();
  graph->wallId = kB;
  Filament f;
  f.addEdge(testEdge(kA, P(0, 0), P(1, 0)));
  // The edge is given kA as owner but its graph edge names kB, and ownerId() must answer with the
  // graph edge's wall. It ends at the chain's end (1,0), so addEdge has to reverse it without
  // losing the graph edge or the 7.
  f.addEdge(WallEdge(graph, kA, OdGeLineSeg2d(P(2, 0), P(1, 0)), 7));
  ASSERT_EQ(f.edges.size(), 2u);
  EXPECT_EQ(f.edges[1].graphEdge(), graph);
  EXPECT_EQ(f.edges[1].ownerId(), kB);
  EXPECT_EQ(f.edges[1].flag(), 7);
  EXPECT_EQ(f.edges[1].getSegment().startPoint(), P(1, 0));
}

TEST(Filament, EmptyChain) {
  Filament f;
  EXPECT_TRUE(f.getPoints().empty());
  // Filled with recognisable values beforehand, so that the check after the failed call shows the
  // output was left untouched.
  OdGeExtents3d ext(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(f.getExtents(ext, 0.0), eInvalidExtents);
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(1, 2, 3));
  f.makeCounterClockwise();
  EXPECT_TRUE(f.edges.empty());
}

TEST(Filament, MakeCounterClockwiseReversesOnlyClockwiseChains) {
  // The signed area is -4, so the first call reverses the chain: the edges change both order and
  // direction, and (2,0)->(0,0) becomes the leading (0,0)->(2,0). The point list has five entries
  // for four edges because it ends with the last edge's end point.
  const std::vector<P> cw = {P(0, 0), P(0, 2), P(2, 2), P(2, 0)};
  Filament f(testLoop(cw, {kA, kB}));
  f.makeCounterClockwise();
  EXPECT_EQ(f.getPoints(), (std::vector<P>{P(0, 0), P(2, 0), P(2, 2), P(0, 2), P(0, 0)}));
  EXPECT_EQ(f.edges.front().ownerId(), kB);  // the last edge, reversed, now comes first
  const std::vector<WallEdge> before = f.edges;
  // The chain now has area +4, so a second call must leave it as it is.
  f.makeCounterClockwise();
  EXPECT_EQ(f.getPoints(), Filament(before).getPoints());
}

TEST(Filament, ExtentsAtDrawingCoordinates) {
  const std::vector<P> pts = {P(5e5, 5e6), P(5e5 + 3, 5e6), P(5e5 + 3, 5e6 + 2)};
  Filament f(testLoop(pts, {}));
  OdGeExtents3d ext;
  ASSERT_EQ(f.getExtents(ext, 2.5), eOk);
  // Both corners take the given elevation as z, so the box is flat. Exact comparison works because
  // these coordinates are whole numbers that doubles hold exactly.
  EXPECT_EQ(ext.minPoint(), OdGePoint3d(5e5, 5e6, 2.5));
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(5e5 + 3, 5e6 + 2, 2.5));
}

TEST(WallEdgeLoopDrawing, PolylinePerLoopAndCirclesWhenMarked) {
  WallEdgeLoops loops;
  loops.outer = {testEdge(kA, P(0, 0), P(1, 0))};
  // The empty hole draws nothing, which leaves two polylines. The open one-edge outer loop gives
  // two points, and the three-edge hole gives four because its start is repeated at the end.
  loops.holes = {{}, testLoop({P(0, 0), P(1, 0), P(0, 1)}, {})};
  RecordingGeometry g;
  drawWallEdgeLoops(g, loops, 2.0, false);
  ASSERT_EQ(g.polylines.size(), 2u);
  EXPECT_EQ(g.polylines[0].points, (std::vector<OdGePoint3d>{OdGePoint3d(0, 0, 2), OdGePoint3d(1, 0, 2)}));
  EXPECT_EQ(g.polylines[1].points.size(), 4u);
  EXPECT_TRUE(g.circles.empty());
  RecordingGeometry marked;
  // One edge has two points and gets a circle at each of them.
  drawWallEdgeLoops(marked, WallEdgeLoops{loops.outer, {}}, 0.0, true);
  ASSERT_EQ(marked.circles.size(), 2u);
  EXPECT_DOUBLE_EQ(marked.circles[0].radius, 0.005);
  EXPECT_EQ(marked.circles[1].normal, OdGeVector3d::kZAxis);
}

TEST(WallEdgeLoopDrawing, TrianglesAsOneShell) {
  const OdCmEntityColor colour(10, 20, 30);
  RecordingGeometry g;
  drawTrianglesAsShell(g, {Triangle2D(P(0, 0), P(1, 0), P(0, 1)), Triangle2D(P(1, 0), P(1, 1), P(0, 1))}, 3.0,
                       colour);
  ASSERT_EQ(g.shells.size(), 1u);
  const RecordedShell& s = g.shells[0];
  EXPECT_EQ(s.vertices.size(), 6u);  // no shared vertices
  // Each face is a corner count followed by vertex indices. The second triangle starts at index 3
  // although it shares two corners with the first, since every triangle brings its own three
  // vertices.
  EXPECT_EQ(s.faceList, (std::vector<OdInt32>{3, 0, 1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(s.edgeVisibility, std::vector<OdUInt8>(6, 0));
  EXPECT_FALSE(s.hasFaceData);
  EXPECT_EQ(s.orientation, kOdGiCounterClockwise);
  ASSERT_EQ(s.vertexTrueColors.size(), 6u);
  EXPECT_EQ(s.vertexTrueColors[5].color(), colour.color());
  EXPECT_EQ(s.vertexNormals[0], OdGeVector3d::kZAxis);
  EXPECT_DOUBLE_EQ(s.vertices[4].z, 3.0);
  RecordingGeometry none;
  drawTrianglesAsShell(none, {}, 0.0, colour);
  EXPECT_TRUE(none.shells.empty());
}

TEST(WallEdgeLoopQueries, OwnerSegmentsSkipInvalidHolesButNotAnInvalidOuterLoop) {
  WallEdgeLoops loops;
  loops.outer = {testEdge(kA, P(0, 0), P(4, 0)), testEdge(kB, P(4, 0), P(4, 4))};  // open, invalid
  loops.holes = {{testEdge(kA, P(1, 1), P(2, 1)), testEdge(kA, P(2, 1), P(1, 1))},  // two edges: invalid
                 testLoop({P(1, 1), P(2, 1), P(2, 2)}, {kA, kB})};
  const std::vector<OdGeLineSeg2d> segs = collectSegmentsOfObject(loops, kA);
  // One segment comes from the open outer loop and one from the second hole. The first hole
  // belongs to kA as well, but with two edges it is not a valid loop and adds nothing.
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_TRUE(segs[0].isEqualTo(OdGeLineSeg2d(P(0, 0), P(4, 0))));
  EXPECT_TRUE(segs[1].isEqualTo(OdGeLineSeg2d(P(1, 1), P(2, 1))));
  EXPECT_TRUE(loops.containsObject(kB));
  EXPECT_FALSE(loops.containsObject(testId(3)));
  WallEdgeLoops onlyInvalidHole{{}, {loops.holes[0]}};
  EXPECT_FALSE(onlyInvalidHole.containsObject(kA));
}

TEST(WallEdgeLoopQueries, SegmentsIn3dPerLoopWithEdges) {
  WallEdgeLoops loops;
  loops.outer = testLoop({P(0, 0), P(1, 0), P(0, 1)}, {});
  loops.holes = {{}, {testEdge(kA, P(5, 5), P(6, 5))}};
  const auto segs = loopsToSegments3d(loops, 1.5);
  // The empty hole gets no entry, so index 1 is the second hole and not the first. A hole of a
  // single edge is still converted, as validity plays no part here.
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].size(), 3u);
  EXPECT_EQ(segs[1][0].endPoint(), OdGePoint3d(6, 5, 1.5));
}

TEST(GuestOnLoop, TableOfGuests) {
  TestWallTable::Installed walls;
  const OdDbObjectId wall = walls->addWall(0.3);
  const OdDbObjectId window = testId(100), door = testId(101), offWall = testId(102), unassigned = testId(103);
  walls->addGuest(wall, {window, 4, P(2, 0)});
  walls->addGuest(wall, {door, 0, P(1, 0)});        // structure number 0: never on the loop
  walls->addGuest(wall, {offWall, 4, P(9, 0)});     // beyond the edge's end
  // At (3,0) this guest lies on the wall's edge, as the door does at (1,0), so the number alone
  // keeps either of them off the loop.
  walls->addGuest(wall, {unassigned, -1, P(3, 0)});
  const std::vector<WallEdge> loop = testLoop({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, {wall, OdDbObjectId()});
  EXPECT_TRUE(isGuestOnLoop(loop, window));
  EXPECT_FALSE(isGuestOnLoop(loop, door));
  EXPECT_FALSE(isGuestOnLoop(loop, offWall));
  EXPECT_FALSE(isGuestOnLoop(loop, unassigned));
  // Without a manager the answer is false, even for the window that was found a moment ago, and
  // nothing is raised.
  walls->setHasManager(false);
  EXPECT_FALSE(isGuestOnLoop(loop, window));
}

TEST(GuestOnLoop, NonWallOwnerOrNonGuestRaises) {
  TestWallTable::Installed walls;
  const OdDbObjectId wall = walls->addWall(0.3);
  EXPECT_THROW(isGuestOnLoop({testEdge(TestWallTable::notAWall(), P(0, 0), P(1, 0))}, testId(100)),
               OdError_NotThatKindOfClass);
  // The listed guest is not the one asked for, yet its wrong class still raises: the class is
  // checked even when the id does not match.
  walls->addGuest(wall, {TestWallTable::notAWall(), 4, P(0.5, 0)});
  EXPECT_THROW(isGuestOnLoop({testEdge(wall, P(0, 0), P(1, 0))}, testId(100)), OdError_NotThatKindOfClass);
}

}  // namespace
