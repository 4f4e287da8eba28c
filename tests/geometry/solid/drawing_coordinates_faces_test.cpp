// Faces built from drawing geometry at drawing coordinates, of the area computed exactly on a
// 1/1024 m grid.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../planar/exact_area.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/planar_face_set.h"

namespace {

using P2 = OdGePoint2d;
using exact_area::GridLoop;
using exact_area::kOffsets;
using exact_area::rectangle;
using exact_area::steps;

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

}  // namespace
