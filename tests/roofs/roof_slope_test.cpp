// The slope record and its geometry: defaults, the slope index coding and the look-ups past
// sub-slopes, excluded slopes and holes, the record filing by version, the chain of host records,
// planes and thicknesses, and the slope from a skeleton face.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "od/db/OdDbMemoryFiler.h"
#include "roof_fixture.h"
#include "roofs/roof_slope.h"
#include "roofs/roof_slope_construction.h"
#include "roofs/roof_surfaces.h"

namespace {

RoofSlope squareSlope(double x0, double y0, double size) {
  RoofSlope s;
  s.outline.setOuterLoop({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
  return s;
}

TEST(RoofSlopeRecord, Defaults) {
  const RoofSlope s;
  EXPECT_DOUBLE_EQ(s.record.thickness, 0.4);
  EXPECT_DOUBLE_EQ(s.record.slopeAngle, 20.0);
  EXPECT_EQ(s.getName(), OdString(u"-"));
  EXPECT_FALSE(s.isSloped());
  EXPECT_TRUE(s.getTriangles().empty());
  EXPECT_FALSE(s.trianglesDirty);
  EXPECT_TRUE(s.getLabelPoint().isEqualTo(OdGePoint2d(0, 0)));
}

TEST(RoofSlopeRecord, IndexCodingAndLookups) {
  std::vector<RoofSlope> slopes = {squareSlope(0, 0, 10), squareSlope(0, 0, 10), squareSlope(20, 0, 10)};
  slopes[0].subSlopes = {squareSlope(0, 0, 5), squareSlope(5, 0, 5)};
  for (int k = 2; k < 100; ++k) slopes[1].subSlopes.push_back(squareSlope(100 + k, 0, 1));
  struct Case {
    int index;
    const RoofSlope* want;
  };
  const std::vector<Case> cases = {
      {0, &slopes[0]},     {1, &slopes[1]},     {2, &slopes[2]},     {3, nullptr},
      {100, &slopes[0].subSlopes[0]}, {101, &slopes[0].subSlopes[1]}, {102, nullptr},
      {200, &slopes[1].subSlopes[0]}, {297, &slopes[1].subSlopes[97]}, {298, nullptr},
      {400, nullptr},      {-1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(slopeByIndex(slopes, c.index), c.want) << c.index;

  int index = 0;
  // Inside slope 0 but in none of its sub-slopes: a miss, although slope 1 holds the point.
  EXPECT_FALSE(findSlopeIndexAtPoint({5, 7}, slopes, index, false, OdGeContext::gTol));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(findSlopeIndexAtPoint({5, 7}, slopes, index, true, OdGeContext::gTol));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(findSlopeIndexAtPoint({7, 2}, slopes, index, false, OdGeContext::gTol));
  EXPECT_EQ(index, 101);
  // An excluded slope is passed over; a point in a hole is not in the slope, one on the hole's
  // edge is.
  slopes[0].record.excluded = 1;
  EXPECT_TRUE(findSlopeIndexAtPoint({5, 7}, slopes, index, true, OdGeContext::gTol));
  EXPECT_EQ(index, 1);
  RoofSlope holed = squareSlope(0, 0, 10);
  holed.outline.addHole({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  EXPECT_FALSE(holed.containsPoint({5, 5}, OdGeContext::gTol));
  EXPECT_TRUE(holed.containsPoint({4, 5}, OdGeContext::gTol));
  EXPECT_TRUE(holed.containsPoint({0, 5}, OdGeContext::gTol));
  EXPECT_TRUE(holed.hasEdge(OdGeLineSeg2d(OdGePoint2d(10, 0), OdGePoint2d(0, 0))));
  EXPECT_FALSE(holed.hasEdge(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(10, 10))));
}

// The record layout by filing version: what a version holds and what keeps its default.
TEST(RoofSlopeRecord, RecordFilingByVersion) {
  RoofSlope s;
  s.record.structureNumber = 4;
  s.record.thickness = 0.25;
  s.setName(OdString(u"South"));
  s.record.extraFlag = 3;
  s.setExtraText(OdString(u"note"));
  s.record.secondStructureNumber = 9;
  s.record.secondThickness = 0.05;
  s.record.excluded = 1;
  RoofSlope sub;
  sub.anchorPoint = OdGePoint2d(1, 2);
  sub.record.secondStructureNumber = 6;
  s.subSlopes = {sub};
  struct Case {
    int version;
    const char16_t* name;
    std::size_t subs;
    int second;
    bool excluded;
  };
  for (const Case& c : {Case{1, u"-", 0, 0, false}, Case{2, u"South", 0, 0, false}, Case{3, u"South", 1, 0, false},
                        Case{4, u"South", 1, 9, false}, Case{6, u"South", 1, 9, true}}) {
    SCOPED_TRACE(c.version);
    // Write what the version held, in its order.
    OdDbMemoryFiler out(OdDb::kCopyFiler, nullptr);
    out.wrInt32(4);
    out.wrDouble(0.25);
    out.wrInt32(0);
    out.wrDouble(30.0);
    out.wrBool(true);
    if (c.version > 1) out.wrString(OdString(u"South"));
    if (c.version > 2) {
      out.wrUInt8(3);
      out.wrString(OdString(u"note"));
      out.wrInt16(1);
      out.wrInt32(1);
      out.wrDouble(0.4);
      out.wrInt32(0);
      out.wrDouble(30.0);
      out.wrBool(true);
      out.wrString(OdString(u"sub"));
      if (c.version > 4) out.wrBool(false);
      if (c.version > 5) {
        out.wrInt32(6);
        out.wrDouble(0.0);
      }
      out.wrPoint2d(OdGePoint2d(1, 2));
    }
    if (c.version > 3) {
      out.wrInt32(9);
      out.wrDouble(0.05);
    }
    if (c.version > 4) out.wrBool(true);
    OdDbMemoryFiler in(OdDb::kCopyFiler, nullptr);
    in.attach(out.buffer());
    RoofSlope read;
    read.dwgInData(&in, c.version, true);
    EXPECT_EQ(read.getName(), OdString(c.name));
    EXPECT_EQ(read.subSlopes.size(), c.subs);
    EXPECT_EQ(read.record.secondStructureNumber, c.second);
    EXPECT_EQ(read.isExcluded(), c.excluded);
    if (c.subs) {
      EXPECT_TRUE(read.subSlopes[0].anchorPoint.isEqualTo(OdGePoint2d(1, 2)));
    }
  }
  // The current layout reads back whole.
  OdDbMemoryFiler out(OdDb::kCopyFiler, nullptr);
  s.dwgOutData(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, nullptr);
  in.attach(out.buffer());
  RoofSlope read;
  read.dwgInData(&in, 6, true);
  EXPECT_EQ(read.getExtraText(), OdString(u"note"));
  EXPECT_EQ(read.record.extraFlag, 3);
  ASSERT_EQ(read.subSlopes.size(), 1u);
  EXPECT_EQ(read.subSlopes[0].record.secondStructureNumber, 6);
  EXPECT_TRUE(read.isExcluded());
}

TEST(RoofSlopeRecord, AssignDataFollowsTheSubSlopeChainOnce) {
  RoofSlope s;
  s.subSlopes.resize(2);
  vhRoofSlopeData parent = s.record;
  vhRoofSlopeData a = s.subSlopes[0].record, b = a, past = a, negative = a;
  a.slopeIndex = 1;
  a.structureNumber = 11;
  b.slopeIndex = 0;
  b.structureNumber = 12;
  past.slopeIndex = 2;  // the sub-slope count: out of range
  past.structureNumber = 13;
  negative.slopeIndex = -1;
  negative.structureNumber = 14;
  vhEntityData ea{}, eb{}, ep{}, en{};
  ea.payload = &a;
  eb.payload = &b;
  ep.payload = &past;
  en.payload = &negative;
  ea.next = &eb;
  eb.next = &ep;
  ep.next = &en;
  en.next = &ea;  // loops back
  parent.subSlopeChain = &ea;
  parent.structureNumber = 10;
  s.assignData(&parent);
  EXPECT_EQ(s.record.structureNumber, 10);
  EXPECT_EQ(s.record.subSlopeChain, nullptr);
  EXPECT_EQ(s.subSlopes[0].record.structureNumber, 12);
  EXPECT_EQ(s.subSlopes[1].record.structureNumber, 11);
  // A deep copy: changing the copy's sub-slope leaves the source.
  RoofSlope copy = s;
  copy.subSlopes[0].record.structureNumber = 1;
  EXPECT_EQ(s.subSlopes[0].record.structureNumber, 12);
}

TEST(RoofSlopeGeometry, PlanesAndThickness) {
  // A face rising 30 degrees from a horizontal eave.
  const double t = std::tan(std::numbers::pi / 6.0);
  double points[] = {0, 0, 0, 10, 0, 0, 10, 4, 4 * t, 0, 4, 4 * t};
  ss_output_face face{};
  face.pointCount = 4;
  face.points = points;
  RoofSlope s = makeRoofSlopeFromFace(face);
  EXPECT_TRUE(s.isSloped());
  EXPECT_NEAR(s.record.slopeAngle, 30.0, 1e-9);
  EXPECT_NEAR(s.record.lowHeight, 0.0, 1e-12);
  EXPECT_NEAR(s.record.highHeight, 4 * t, 1e-9);
  s.record.thickness = 0.4;
  EXPECT_NEAR(s.getVerticalThickness(), 0.4619, 1e-4);
  EXPECT_NEAR(slopeVerticalThickness(s, 1), 0.4 / std::cos(std::numbers::pi / 6.0), 1e-12);
  const OdGeVector2d up = s.getUphillDirection();
  EXPECT_NEAR(up.x, 0.0, 1e-12);
  EXPECT_NEAR(up.y, 1.0, 1e-12);
  // Two lowest vertices 1e-12 apart in height: no eave, the outline alone.
  points[5] = 1e-12;
  const RoofSlope none = makeRoofSlopeFromFace(face);
  EXPECT_FALSE(none.isSloped());
  EXPECT_TRUE(none.hasOutline());

  // The footprint's mono-pitch slope: the fall line across from edge 0's midpoint.
  const OdGePoint2d square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const RoofSlope mono = makeSingleSlopeFromFootprint(square, 4, false, 0);
  EXPECT_TRUE(mono.fallLine.startPoint().isEqualTo(OdGePoint2d(5, 0)));
  EXPECT_TRUE(mono.fallLine.endPoint().isEqualTo(OdGePoint2d(5, 10)));
  EXPECT_FALSE(mono.isSloped());
  EXPECT_FALSE(makeSingleSlopeFromFootprint(square, 4, false, 4).hasOutline());

  // A level plane: no uphill direction, the thickness as it is, the fall line's ends kept.
  RoofSlope level = squareSlope(0, 0, 10);
  level.planePoints[0] = {0, 0};
  level.planePoints[1] = {1, 0};
  level.planePoints[2] = {0, 1};
  level.record.planePointHeights[0] = level.record.planePointHeights[1] = level.record.planePointHeights[2] = 2.0;
  level.fitFallLineToPlanePoints();
  EXPECT_TRUE(level.fallLine.startPoint().isEqualTo(OdGePoint2d(0, 0)));
  EXPECT_DOUBLE_EQ(level.record.lowHeight, 2.0);
  EXPECT_DOUBLE_EQ(level.record.highHeight, 2.0);
  EXPECT_TRUE(level.isSloped());
  EXPECT_TRUE(level.getUphillDirection().isZeroLength());
  EXPECT_DOUBLE_EQ(level.getVerticalThickness(), level.record.thickness);
}

}  // namespace
