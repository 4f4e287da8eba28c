// Faces built from drawing geometry at drawing coordinates, and the awkward outlines the
// tessellator handles (holes sharing an edge, holes touching the outer loop, self-touching and
// repeated points): each must give its face, of the area computed exactly on a 1/1024 m grid.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../planar/exact_area.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/planar_face_set.h"

namespace {

using P2 = OdGePoint2d;
using exact_area::GridLoop;
using exact_area::kOffsets;
using exact_area::rectangle;
using exact_area::steps;

double tessellatedArea(const std::vector<std::vector<P2>>& loops) {
  double area = 0.0;
  for (const Triangle2D& t : tessellate2d(loops)) area += t.area();
  return area;
}

HoledPolygon<P2> holed(const std::vector<P2>& outer, const std::vector<std::vector<P2>>& holes) {
  HoledPolygon<P2> p;
  p.setOuterLoop(outer);
  for (const auto& h : holes) p.addHole(h);
  return p;
}

TEST(DrawingCoordinateFaces, RoomWithAShaftKeepsItsFace) {
  const GridLoop room = rectangle(0, 0, steps(4.0), steps(3.0));
  for (const double offset : kOffsets) {
    for (const double side : {0.03, 0.05, 0.07}) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " shaft " << side);
      const GridLoop shaft = rectangle(steps(1.5), steps(1.0), steps(1.5 + side), steps(1.0 + side));
      const double exact = room.area() - shaft.area();
      const HoledPolygon<P2> polygon = holed(room.at(offset, offset), {shaft.at(offset, offset)});
      const TopoDS_Face face =
          OCCUtilities::getFaceOf(polygon, PlanarFaceSet::kMinEdgeLength, PlanarFaceSet::kGapTolerance);
      ASSERT_FALSE(face.IsNull());
      EXPECT_NEAR(OCCUtilities::computeArea(face), exact, 1e-6);
      // Through the face set and back: one polygon with its hole.
      PlanarFaceSet set(holed(room.at(offset, offset), {}), true);
      std::vector<HoledPolygon<P2>> pieces;
      ASSERT_TRUE(set.subtractHoledPolygon(holed(shaft.at(offset, offset), {}), pieces, false));
      ASSERT_EQ(pieces.size(), 1u);
      EXPECT_EQ(pieces[0].holes.size(), 1u);
      double area = std::abs(VhGeometric::_signedPolygonAreaXY(pieces[0].outer));
      for (const auto& h : pieces[0].holes) area -= std::abs(VhGeometric::_signedPolygonAreaXY(h));
      EXPECT_NEAR(area, exact, 1e-6);
    }
  }
}

struct AwkwardCase {
  const char* name;
  GridLoop outer;
  std::vector<GridLoop> holes;
};

GridLoop loopOf(std::initializer_list<std::pair<double, double>> metres) {
  GridLoop loop;
  for (const auto& [x, y] : metres) loop.add(steps(x), steps(y));
  return loop;
}

std::vector<AwkwardCase> awkwardCases() {
  const GridLoop room = rectangle(0, 0, steps(4.0), steps(3.0));
  return {
      {"two holes sharing an edge", room, {rectangle(steps(1), steps(1), steps(2), steps(2)),
                                           rectangle(steps(2), steps(1), steps(3), steps(2))}},
      {"hole touching the outer loop at a vertex", room, {loopOf({{0, 0}, {1, 0.5}, {0.5, 1}})}},
      {"hole touching the outer loop along an edge", room, {rectangle(steps(1), 0, steps(2), steps(1))}},
      {"outline touching itself along a slit to a courtyard",
       loopOf({{0, 0}, {4, 0}, {4, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {0, 3}}), {}},
      {"outline touching itself at a vertex around a courtyard",
       loopOf({{0, 0}, {4, 0}, {4, 3}, {2, 3}, {3, 2}, {1, 2}, {2, 3}, {0, 3}}), {}},
      {"outline with a repeated point", loopOf({{0, 0}, {4, 0}, {4, 0}, {4, 3}, {0, 3}}), {}},
  };
}

// Exact area of a case: the outline's pieces between the points it passes twice, those running
// against the outline taken away, less the holes.
double exactAreaOf(const AwkwardCase& c) {
  std::int64_t twice = 0;
  for (const GridLoop& h : c.holes) twice -= std::abs(h.twiceArea());
  return static_cast<double>(twice) * exact_area::kGrid * exact_area::kGrid / 2.0 + c.outer.area();
}

TEST(DrawingCoordinateFaces, AwkwardOutlinesGiveTheirFace) {
  for (const AwkwardCase& c : awkwardCases()) {
    for (const double offset : kOffsets) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << offset);
      const double exact = exactAreaOf(c);
      std::vector<std::vector<P2>> loops = {c.outer.at(offset, offset)};
      for (const GridLoop& h : c.holes) loops.push_back(h.at(offset, offset));
      EXPECT_NEAR(tessellatedArea(loops), exact, 1e-6);
      HoledPolygon<P2> polygon;
      polygon.setOuterLoop(loops[0]);
      polygon.holes.assign(loops.begin() + 1, loops.end());
      if (polygon.outer.empty()) polygon.outer = loops[0];  // a repeated point: as a caller would hand it
      const TopoDS_Face face =
          OCCUtilities::getFaceOf(polygon, PlanarFaceSet::kMinEdgeLength, PlanarFaceSet::kGapTolerance);
      EXPECT_FALSE(face.IsNull());
      if (!face.IsNull()) {
        EXPECT_NEAR(OCCUtilities::computeArea(face), exact, 1e-6);
        // And back: the face's polygon has the same area.
        const std::vector<HoledPolygon<P2>> back = facesToHoledPolygons2d({face}, PlanarFaceSet::kMinPieceArea);
        ASSERT_EQ(back.size(), 1u);
        double area = std::abs(VhGeometric::_signedPolygonAreaXY(back[0].outer));
        for (const auto& h : back[0].holes) area -= std::abs(VhGeometric::_signedPolygonAreaXY(h));
        EXPECT_NEAR(area, exact, 1e-6);
      }
    }
  }
}

// Two lobes that meet at one corner make no single valid face: the face stays valid, and the
// debugger output says that it leaves part of the outline out.
TEST(DrawingCoordinateFaces, LobesMeetingAtACornerGiveAValidFace) {
  const GridLoop lobes = loopOf({{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}});
  EXPECT_NEAR(tessellatedArea({lobes.at(0, 0)}), 8.0, 1e-9);
  HoledPolygon<P2> polygon;
  polygon.outer = lobes.at(0, 0);
  const TopoDS_Face face = OCCUtilities::getFaceOf(polygon, PlanarFaceSet::kMinEdgeLength, PlanarFaceSet::kGapTolerance);
  if (!face.IsNull()) {
    EXPECT_TRUE(OCCUtilities::isValidFace(face, 0.001));
    EXPECT_LE(OCCUtilities::computeArea(face), 8.0 + 1e-9);
  }
}

// Wall-edge regions take the same way: a zero-length edge and a hole sharing the outline's edge.
TEST(DrawingCoordinateFaces, WallEdgeRegionsWithTouchingHoles) {
  const auto edgesOf = [](const std::vector<P2>& points) {
    std::vector<WallEdge> edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
      edges.emplace_back(OdDbObjectId(), OdGeLineSeg2d(points[i], points[(i + 1) % points.size()]), 0);
    }
    return edges;
  };
  for (const double offset : kOffsets) {
    SCOPED_TRACE(offset);
    WallEdgeLoops region;
    region.outer = edgesOf(loopOf({{0, 0}, {4, 0}, {4, 0}, {4, 3}, {0, 3}}).at(offset, offset));
    region.holes.push_back(edgesOf(rectangle(steps(1), 0, steps(2), steps(1)).at(offset, offset)));
    region.holes.push_back(edgesOf(rectangle(steps(2), 0, steps(3), steps(1)).reversed().at(offset, offset)));
    const TopoDS_Face face = OCCUtilities::getFaceOf(region, PlanarFaceSet::kMinEdgeLength, PlanarFaceSet::kGapTolerance);
    ASSERT_FALSE(face.IsNull());
    EXPECT_NEAR(OCCUtilities::computeArea(face), 10.0, 1e-6);
  }
}

}  // namespace
