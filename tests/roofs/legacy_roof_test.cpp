// The legacy roof of older drawings: the records it hands to its replacement (default ones beyond
// the stored slopes), its filing in both versions, a newer version refused, and its log fragment.
#include <gtest/gtest.h>

#include <sstream>

#include "od/db/OdDbMemoryFiler.h"
#include "roof_fixture.h"
#include "roofs/vh_roof_obj.h"

namespace {

// Five points against the three records of threeStored leave edges 3 and 4 without a stored slope,
// a gap both tests rely on.
OdArray<OdGePoint2d> pentagon() {
  OdArray<OdGePoint2d> points;
  for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(12, 6), OdGePoint2d(5, 10),
                               OdGePoint2d(-2, 6)})
    points.append(p);
  return points;
}

std::vector<RoofSlope> threeStored() {
  // Each pitch is above zero, so edgeRecords marks all three as sloped and 0.3 thick, which sets
  // them apart from the padded records.
  std::vector<RoofSlope> slopes = edgeRecords({30, 35, 40});
  slopes[1].record.attribute = 9;
  // Only this record has an outline, so the filing loop handles slopes with and without an outer
  // loop.
  slopes[2].outline.setOuterLoop({OdGePoint2d(0, 0), OdGePoint2d(1, 0), OdGePoint2d(0, 1)});
  return slopes;
}

TEST_F(RoofFixture, LegacyRoofOutlinePadsMissingSlopes) {
  OdSmartPtr<VhRoofObj> r = VhRoofObj::createObject();
  EXPECT_DOUBLE_EQ(r->elevation(), 2.0);
  r->setOutline(pentagon(), threeStored());
  OdArray<OdGePoint2d> points;
  std::vector<RoofSlopeData> records;
  r->getOutline(points, records);
  ASSERT_EQ(points.size(), 5u);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_DOUBLE_EQ(records[2].record.slopeAngle, 40.0);
  EXPECT_EQ(records[1].record.attribute, 9);
  // Indices 3 and 4 lie past the stored slopes: 0.4 thick, 20 degrees and not sloped are the
  // roof's own defaults, not values from edgeRecords.
  for (std::size_t i : {3u, 4u}) {
    EXPECT_DOUBLE_EQ(records[i].record.thickness, 0.4);
    EXPECT_DOUBLE_EQ(records[i].record.slopeAngle, 20.0);
    EXPECT_EQ(records[i].record.sloped, 0);
    EXPECT_EQ(records[i].record.name[0], u'-');
  }
}

// Version 1 as written and version 0, of the same layout, read alike; a newer version refused.
TEST_F(RoofFixture, LegacyRoofFiling) {
  OdSmartPtr<VhRoofObj> r = VhRoofObj::createObject();
  r->setLevelId(level);
  r->setElevation(2.5);
  r->setOutline(pentagon(), threeStored());
  for (OdInt16 version : {OdInt16(1), OdInt16(0), OdInt16(2)}) {
    SCOPED_TRACE(version);
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    if (version == 1) {
      r->dwgOutFields(&out);
    } else {
      // The qualified call files the base part alone; the roof's fields then follow by hand in the
      // order its reader takes them, each list preceded by its count.
      r->VhSelectableObj::dwgOutFields(&out);
      out.wrInt16(version);
      out.wrDouble(2.5);
      out.wrInt16(5);
      for (const OdGePoint2d& p : pentagon()) out.wrPoint2d(p);
      out.wrInt16(3);
      for (const RoofSlope& s : threeStored()) s.dwgOutFields(&out);
    }
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    OdSmartPtr<VhRoofObj> fresh = VhRoofObj::createObject();
    if (version > 1) {
      // The refusal ends this pass, since a refused record leaves no fields to compare.
      EXPECT_EQ(fresh->dwgInFields(&in), eMakeMeProxy);
      continue;
    }
    ASSERT_EQ(fresh->dwgInFields(&in), eOk);
    // No level is among the hand-written fields, so for version 0 it has to come back through the
    // base part.
    EXPECT_EQ(fresh->levelId(), level);
    EXPECT_DOUBLE_EQ(fresh->elevation(), 2.5);
    OdArray<OdGePoint2d> points;
    std::vector<RoofSlopeData> records;
    fresh->getOutline(points, records);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_TRUE(points[3].isEqualTo(OdGePoint2d(5, 10)));
    EXPECT_DOUBLE_EQ(records[1].record.slopeAngle, 35.0);
    EXPECT_EQ(records[1].record.attribute, 9);
    EXPECT_EQ(records[0].record.sloped, 1);
    // Only three slopes were filed, so the fifth record shows that padding also works on a roof
    // read back.
    EXPECT_DOUBLE_EQ(records[4].record.slopeAngle, 20.0);
  }
  std::ostringstream xml;
  r->writeXml(xml);
  EXPECT_NE(xml.str().find("<elevation>2.5000000000</elevation>"), std::string::npos);
}

}  // namespace
