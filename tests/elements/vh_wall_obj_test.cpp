/*
 * Tests the wall object through its host records, its filing, its plan geometry and its look-ups
 * in the storey and the structure catalogue. Most tests start from centreLineRecord(), change a
 * few fields and pass it to createWall with two end points. A wall that is just created has no
 * catalogue and, unless one is given, no storey; tests that need the catalogue append the wall to
 * the drawing first. Many checks cover what then takes the place of a missing storey, structure,
 * layer or length.
 */
#include "elements/vh_wall_obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_level_obj.h"
#include "elements_test_support.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "structures/vh_str_opaque.h"

namespace {

constexpr double kTol = 1e-9;

// The rest of the record is zero, so a test shows in its own lines the fields it depends on. Equal
// start and end heights of 1.0 give a level top.
vhWallData centreLineRecord() {
  vhWallData r{};
  r.locationLine = 1;
  r.width = 0.3;
  r.height = 2.7;
  r.structure = 1;
  r.startHeight = 1.0;
  r.endHeight = 1.0;
  r.thickness2 = 0.3;
  return r;
}

class Walls : public ::testing::Test {
protected:
  // A wall of the record from a to b on the storey (appended when the drawing should hold it).
  VhWallObjPtr wall(const OdGePoint2d& a, const OdGePoint2d& b, const vhWallData& r = centreLineRecord(),
                    const OdDbObjectId& level = OdDbObjectId()) {
    return createWall(&r, a, b, level, d.db);
  }
  // Height and slab thickness add up for the wall's extents: 2.7 + 0.3 on an elevation of 3.0 puts
  // the top at 6.0.
  OdDbObjectId addLevel(double elevation, double height, double ceiling) {
    OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
    level->setElevation(elevation);
    level->setHeight(height);
    level->setSlabThickness(ceiling);
    return appendToModelSpace(d.db, level);
  }
  // The object stays open as long as the returned pointer lives, so tests use it in a single
  // statement or let it go before opening the wall otherwise.
  static VhWallObjPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhWallObj::cast(id.openObject(mode).get());
  }

  HostedDrawing d;
};

// Gives the id under which the drawing holds the name, to compare with the id that a wall stored.
OdDbObjectId symbolIdOf(const OdDbObjectId& tableId, const char16_t* name) {
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(tableId.openObject().get());
  return table->getAt(OdString(name));
}

void expectPoint(const OdGePoint2d& got, double x, double y) {
  EXPECT_NEAR(got.x, x, kTol);
  EXPECT_NEAR(got.y, y, kTol);
}

// The wall's own block as a version of it files it, after the base block of the wall.
std::vector<OdUInt8> wallBlock(const VhWallObj& w, OdInt16 version, const OdGePoint2d& sidePoint) {
  // The fields are written by hand and not by the wall's own writer, so that older layouts and an
  // unknown version can be fed to the reader. The reader goes by position: order and integer
  // widths must match it.
  OdDbMemoryFiler out(OdDb::kCopyFiler, w.database());
  // The qualified call writes the base block alone; a virtual call would write the wall's block as
  // well.
  w.VhSelectableObj::dwgOutFields(&out);
  out.wrInt16(version);
  out.wrSoftPointerId(OdDbObjectId());
  out.wrInt32(5);                        // structure
  out.wrDouble(0.4);                     // width
  out.wrPoint2d(OdGePoint2d(0.0, 0.0));  // location line
  out.wrPoint2d(OdGePoint2d(4.0, 0.0));
  out.wrInt8(1);  // centre line
  out.wrPoint2d(sidePoint);
  out.wrInt8(2);      // side code
  out.wrDouble(3.1);  // host height
  // Only pair 2 is marked as overridden and the numbers run 60, 61, 62, 63, so a reader that mixes
  // up the pairs or the order within one gets a wrong value.
  for (int i = 0; i < 4; ++i) {
    out.wrBool(i == 2);
    out.wrInt32(60 + i);
  }
  out.wrInt32(11);  // shadow
  out.wrInt8(1);    // wall type
  out.wrDouble(1.5);
  out.wrDouble(2.5);
  out.wrInt32(9);
  out.wrDouble(0.2);
  out.wrInt32(12);
  // Version 2 adds its fields behind those of version 1, and version 3 behind those of version 2,
  // so a reader of version 1 stops here.
  if (version >= 2) {
    out.wrInt32(3);
    out.wrInt32(4);
    out.wrDouble(1.25);
    for (OdInt32 code : {7, 8, 9}) out.wrInt32(code);
  }
  if (version >= 3) {
    out.wrString(OdString(u"Façade & <Nord>"));
    out.wrInt32(4);
    out.wrDouble(2.25);
    out.wrString(OdString(u"N1"));
  }
  return out.takeBuffer();
}

// Reads the block as versions 1 to 4. Fields that a version lacks keep their starting values, and
// version 4, newer than the reader knows, is turned down with eMakeMeProxy.
TEST_F(Walls, FilingVersionsAndTheObliqueSidePoint) {
  VhWallObjPtr source = wall({0, 0}, {4, 0});
  struct Row {
    OdInt16 version;
    OdResult result;
    OdInt32 rightSide;
    double carried;
    const char16_t* firstText;
  };
  for (const Row& row : {Row{1, eOk, 0, 0.0, u""}, Row{2, eOk, 3, 1.25, u""},
                         Row{3, eOk, 3, 1.25, u"Façade & <Nord>"}, Row{4, eMakeMeProxy, 0, 0.0, u""}}) {
    SCOPED_TRACE(row.version);
    const std::vector<OdUInt8> bytes = wallBlock(*source, row.version, OdGePoint2d(1.0, 2.0));
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhWallObjPtr fresh = VhWallObj::createObject();
    ASSERT_EQ(fresh->dwgInFields(&in), row.result);
    // These three checks also run for version 4, where they show that the fields were left at zero
    // and empty.
    EXPECT_EQ(fresh->rightSideStructure(), row.rightSide);
    EXPECT_EQ(fresh->carriedValue(), row.carried);
    EXPECT_EQ(fresh->getFirstText(), OdString(row.firstText));
    if (row.result != eOk) {
      EXPECT_EQ(fresh->structureNumber(), 0);  // nothing read past the version
      continue;
    }
    EXPECT_EQ(fresh->structureNumber(), 5);
    EXPECT_EQ(fresh->junctionPair(2).overridden, 1);
    EXPECT_EQ(fresh->junctionPair(3).number, 63);
    EXPECT_EQ(fresh->secondShadowStructureNumber(), 12);
    EXPECT_EQ(fresh->carriedCodes()[2], row.version >= 2 ? 9 : 0);
    EXPECT_EQ(fresh->secondText(), OdString(row.version >= 3 ? u"N1" : u""));
    // (1, 2) lies 1 along the wall: it is put on the perpendicular at half the width.
    expectPoint(fresh->sidePoint(), 0.0, 0.2);
  }
}

TEST_F(Walls, SidePointOnThePerpendicularOrOnTheLineIsReadAsFiled) {
  VhWallObjPtr source = wall({0, 0}, {4, 0});
  // (0, -1) lies straight across from the start and keeps its distance of 1 instead of being
  // brought to half the width; (2, 0) lies on the line and gives no side to put it on.
  for (const OdGePoint2d side : {OdGePoint2d(0.0, -1.0), OdGePoint2d(2.0, 0.0)}) {
    const std::vector<OdUInt8> bytes = wallBlock(*source, 3, side);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhWallObjPtr fresh = VhWallObj::createObject();
    ASSERT_EQ(fresh->dwgInFields(&in), eOk);
    expectPoint(fresh->sidePoint(), side.x, side.y);
  }
}

TEST_F(Walls, RoundTripThroughTheDrawingKeepsEveryField) {
  vhWallData r = centreLineRecord();
  r.option = 2;
  r.wallType = 1;
  // An own bridge flag of 1 with number 66: getJunctionBridge1 and its like return such a number
  // without asking the storey.
  r.junctions[1] = {1, {}, 66};
  r.value112 = 1.5;
  r.value120 = 7;
  r.side1Structure = 1;
  r.side2Structure = 9;
  OdString(u"Façade & <Nord>").copyTo(r.text1, VH_NAME_UNITS);
  OdString(u"N1").copyTo(r.text2, VH_WALL_TEXT2_UNITS);
  r.value656 = 4;
  r.value664 = 2.25;
  const OdDbObjectId id = appendToModelSpace(d.db, wall({2, 3}, {8, 3}, r));
  VhWallObjPtr w = open(id);
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  w->dwgOutFields(&out);
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
  in.attach(bytes);
  VhWallObjPtr copy = VhWallObj::createObject();
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  // Both records start zeroed, so fields that fillWallDataRecord leaves alone cannot make the
  // comparison fail.
  vhWallData a{}, b{};
  fillWallDataRecord(&a, w.get());
  fillWallDataRecord(&b, copy.get());
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // The comparison of the records would also pass if a field were lost on both sides, so some
  // values are checked against what was put in.
  EXPECT_EQ(copy->getFirstText(), OdString(u"Façade & <Nord>"));
  EXPECT_EQ(copy->junctionBridge(1), 66);
  EXPECT_EQ(copy->sideCode(), 2);
  expectPoint(copy->sidePoint(), w->sidePoint().x, w->sidePoint().y);
}

TEST_F(Walls, RecordCodesAreDecoded) {
  struct Row {
    std::uint8_t locationLine, side, type;
    OdInt32 wantLocation, wantSide, wantType, wantKind;
  };
  for (const Row& row : {Row{0, 1, 0, 0, 1, 0, 1}, Row{7, 9, 5, 1, 0, 0, 1}, Row{2, 2, 2, 2, 2, 2, 9},
                         Row{1, 0, 1, 1, 0, 1, 1}}) {
    vhWallData r = centreLineRecord();
    r.locationLine = row.locationLine;
    r.option = row.side;
    r.wallType = row.type;
    VhWallObjPtr w = wall({0, 0}, {5, 0}, r);
    EXPECT_EQ(w->locationLineType(), row.wantLocation);
    EXPECT_EQ(w->sideCode(), row.wantSide);
    EXPECT_EQ(w->wallType(), row.wantType);
    EXPECT_EQ(w->structureKind(), row.wantKind);
  }
}

TEST_F(Walls, HostRecordsAreBoundedAndKeepNumbers) {
  VhWallObjPtr w = wall({0, 0}, {5, 0});
  vhWallData r = centreLineRecord();
  // A full field without a terminator must not be read past its end: the last unit is given up, so
  // text1 comes out VH_NAME_UNITS - 1 long and text2 as seven letters.
  for (vhChar& c : r.text1) c = u'x';  // no NUL in the field
  for (vhChar& c : r.text2) c = u'y';
  // Numbers that are not finite are not taken over: the width becomes the minimum, while the start
  // height and value664 read 1.0 and 0.0, as they did after creation.
  r.width = std::nan("");
  r.startHeight = std::numeric_limits<double>::infinity();
  r.value664 = std::nan("");
  w->setParams(&r);
  EXPECT_EQ(w->getFirstText().getLength(), VH_NAME_UNITS - 1);
  EXPECT_EQ(w->secondText(), OdString(u"yyyyyyy"));
  EXPECT_EQ(w->width(), VhWallObj::kMinWidth);
  EXPECT_EQ(w->startHeight(), 1.0);
  EXPECT_EQ(w->extraValue(), 0.0);
  w->setParams(nullptr);  // nothing
  vhEntityData other{};
  // The kind is looked at before the payload. Under the window kind the same wall record is
  // ignored and the structure stays 1; under the wall kind it becomes 42.
  other.kind = VH_KIND_WINDOW;
  other.payload = &r;
  r.structure = 42;
  w->setFromHostRecord(&other);
  EXPECT_EQ(w->structureNumber(), 1);
  other.kind = VH_KIND_WALL;
  w->setFromHostRecord(&other);
  EXPECT_EQ(w->structureNumber(), 42);
  // A width of zero is raised to 1e-6, so the wall keeps two distinct faces.
  w->setWidth(0.0);
  EXPECT_EQ(w->width(), 1e-6);
}

TEST_F(Walls, CreationPutsTheSidePointAndTheLayers) {
  struct Row {
    std::uint8_t code;
    double sideY;
  };
  // The side point lies 1 from the start whatever the width: below the line for codes 0 and 1,
  // above it for 2. Code 5 is out of range and is treated as 1.
  for (const Row& row : {Row{0, -1.0}, Row{1, -1.0}, Row{2, 1.0}, Row{5, -1.0}}) {
    vhWallData r = centreLineRecord();
    r.locationLine = row.code;
    VhWallObjPtr w = wall({0, 0}, {5, 0}, r);
    expectPoint(w->sidePoint(), 0.0, row.sideY);
    expectPoint(w->getLocationLine().endPoint(), 5.0, 0.0);
  }
  // Without the element layers and the dashed linetype.
  VhWallObjPtr plain = wall({0, 0}, {5, 0});
  EXPECT_EQ(plain->layerId(), d.db->getLayerZeroId());
  EXPECT_TRUE(plain->centerLineLinetypeId().isNull());
  // With them.
  OdSmartPtr<OdDbSymbolTable> layers = OdDbSymbolTable::cast(d.db->getLayerTableId().openObject(OdDb::kForWrite).get());
  for (const char16_t* name : {u"VhWallsLayerName", u"VhCurtainWallsLayerName"}) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(name));
    layers->add(layer.get());
  }
  OdSmartPtr<OdDbSymbolTable> linetypes =
      OdDbSymbolTable::cast(d.db->getLinetypeTableId().openObject(OdDb::kForWrite).get());
  OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::createObject();
  dashed->setName(OdString(u"VhDashedLine"));
  const OdDbObjectId dashedId = linetypes->add(dashed.get());
  // Both tables are let go before the next walls are made, because the look-ups, here and in
  // symbolIdOf, open them again.
  layers.release();
  linetypes.release();
  vhWallData curtain = centreLineRecord();
  curtain.wallType = 2;
  // Layer and linetype are looked up when a wall is created, so new walls are made here; the one
  // made before the names existed would not show them.
  EXPECT_EQ(wall({0, 0}, {5, 0})->layerId(), symbolIdOf(d.db->getLayerTableId(), u"VhWallsLayerName"));
  EXPECT_EQ(wall({0, 0}, {5, 0}, curtain)->layerId(), symbolIdOf(d.db->getLayerTableId(), u"VhCurtainWallsLayerName"));
  EXPECT_EQ(wall({0, 0}, {5, 0})->centerLineLinetypeId(), dashedId);
}

TEST_F(Walls, LocationLineTypeChangesKeepTheWallInPlace) {
  // A wall of width 0.4 along +X with its side below the line (toward -Y).
  struct Row {
    OdInt32 from, to;
    double lineY, sideY;
  };
  // A change of type moves the line across the width and leaves the wall's body where it is. From
  // 0 to 1 the line goes 0.2 toward the side, to -0.2, and the side point goes along, from -1 to
  // -1.2. From 0 to 2 it goes the full 0.4, and the side point lands 1 on the other side of it, at
  // 0.6. To or from type 7 nothing moves.
  for (const Row& row : {Row{0, 1, -0.2, -1.2}, Row{0, 2, -0.4, 0.6}, Row{1, 0, 0.2, -0.8}, Row{1, 2, -0.2, 0.8},
                         Row{2, 0, -0.4, 0.6}, Row{2, 1, -0.2, 0.8}, Row{0, 7, 0.0, -1.0}, Row{7, 0, 0.0, -1.0},
                         Row{1, 1, 0.0, -1.0}}) {
    SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
    VhWallObjPtr w = VhWallObj::createObject();
    w->setWidth(0.4);
    w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(5, 0)));
    w->setSidePoint(OdGePoint2d(0, -1));
    w->setLocationLineType(row.from);  // from the default centre line
    // Setting the starting type may already have moved the line and the side point, so both are
    // put back before the change that is measured.
    w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(5, 0)));
    w->setSidePoint(OdGePoint2d(0, -1));
    w->setLocationLineType(row.to);
    EXPECT_EQ(w->locationLineType(), row.to);
    expectPoint(w->getLocationLine().startPoint(), 0.0, row.lineY);
    expectPoint(w->getLocationLine().endPoint(), 5.0, row.lineY);
    expectPoint(w->sidePoint(), 0.0, row.sideY);
  }
  // A wall shorter than the minimum keeps its line and side point, and takes the type.
  VhWallObjPtr tiny = VhWallObj::createObject();
  // A line without length has no direction to shift across.
  tiny->setLocationLine(OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(0, 0)));
  tiny->setLocationLineType(2);
  EXPECT_EQ(tiny->locationLineType(), 2);
  expectPoint(tiny->getLocationLine().startPoint(), 0.0, 0.0);
}

// The wall runs up along x = 1, so its right is +X and its left -X. The direction across depends
// on which side the point is on, not on its exact place: the oblique point (3, 2) gives the unit
// vector (1, 0).
TEST_F(Walls, PerpendicularAndCentreLine) {
  VhWallObjPtr w = VhWallObj::createObject();
  w->setWidth(0.4);
  w->setLocationLine(OdGeLineSeg2d(OdGePoint2d(1, 1), OdGePoint2d(1, 5)));
  w->setSidePoint(OdGePoint2d(3, 2));  // oblique, right of the line
  EXPECT_NEAR(w->perpDir().x, 1.0, kTol);
  w->setSidePoint(OdGePoint2d(1, 3));  // on the line: the left normal
  EXPECT_NEAR(w->perpDir().x, -1.0, kTol);
  w->setSidePoint(OdGePoint2d(3, 1));
  // Centre line type: the line itself; face types shift by half the width toward the side.
  expectPoint(w->getCenterLine().startPoint(), 1.0, 1.0);
  w->setLocationLineType(0);
  expectPoint(w->getLocationLine().startPoint(), 0.8, 1.0);
  expectPoint(w->getCenterLine().startPoint(), 1.0, 1.0);
  const OdGeLineSeg2d zero(OdGePoint2d(2, 2), OdGePoint2d(2, 2));
  // A line without length comes back unchanged.
  EXPECT_TRUE(offsetToCenterLine(zero, 0, OdGeVector2d(1, 0), 1.0).isEqualTo(zero));
}

TEST_F(Walls, HeightsAndTopPlane) {
  vhWallData r = centreLineRecord();
  r.wallType = 1;
  r.startHeight = 2.0;
  r.endHeight = 3.0;
  const OdDbObjectId level = addLevel(3.0, 2.7, 0.3);
  VhWallObjPtr w = wall({0, 0}, {4, 0}, r, level);
  // The point is projected onto the line and held to its ends: x = -2 gives the start height 2.0,
  // x = 1 gives 2 + 1/4 = 2.25, and x = 9 gives the end height 3.0. The distance from the line
  // plays no part.
  EXPECT_NEAR(w->heightAt({-2, 1}), 2.0, kTol);
  EXPECT_NEAR(w->heightAt({1, 5}), 2.25, kTol);
  EXPECT_NEAR(w->heightAt({9, 0}), 3.0, kTol);
  const OdGePlane top = w->getTopPlane(false);
  // The top rises by 1 over 4 metres: a point at x = 4 at elevation 3 + 3 lies on it.
  EXPECT_NEAR(top.signedDistanceTo(OdGePoint3d(4.0, 0.0, 6.0)), 0.0, 1e-9);
  // At the start the top is at 3 + 2 = 5, and the plane is level across the wall, so a point 7 to
  // the side lies on it too.
  EXPECT_NEAR(top.signedDistanceTo(OdGePoint3d(0.0, 7.0, 5.0)), 0.0, 1e-9);
  // Type 0 has a level top, even though the record still holds the unequal heights 2.0 and 3.0.
  r.wallType = 0;
  EXPECT_NEAR(wall({0, 0}, {4, 0}, r)->getTopPlane(false).normal().z, 1.0, kTol);
  EXPECT_NEAR(getEntityLevelHeight(w.get()), 3.0, kTol);
  // Without a storey the answer is 0 and not an error.
  EXPECT_EQ(getEntityLevelHeight(wall({0, 0}, {4, 0}).get()), 0.0);
}

TEST_F(Walls, LocationNormalExtentsAndLineHitsOnTheStorey) {
  // The same checks run far from the origin, where rounding in plan is coarser than kTol; heights
  // stay small and keep the finer tolerance.
  for (const double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const OdDbObjectId level = addLevel(3.0, 2.7, 0.3);
    VhWallObjPtr w = wall({offset, offset}, {offset + 4, offset}, centreLineRecord(), level);
    OdGeLineSeg3d seg;
    ASSERT_EQ(w->locationSegment3d(seg), eOk);
    EXPECT_NEAR(seg.startPoint().z, 3.0, kTol);
    OdGePoint3d mid;
    ASSERT_EQ(w->locationPoint3d(mid), eOk);
    EXPECT_NEAR(mid.x, offset + 2.0, 1e-6);
    OdGeVector3d normal;
    // The vector is filled in although the result is not eOk, so a caller that stops at the result
    // would lose it. It points to +Y, away from the side point below the line.
    EXPECT_EQ(w->outwardNormal(normal), eNotApplicable204);
    EXPECT_NEAR(normal.y, 1.0, kTol);
    OdGeExtents3d ext;
    ASSERT_EQ(w->getGeomExtents(ext), eOk);
    EXPECT_NEAR(ext.minPoint().y, offset - 0.15, 1e-6);
    // The top is the storey's elevation and both of its heights: 3.0 + 2.7 + 0.3 = 6.0.
    EXPECT_NEAR(ext.maxPoint().z, 6.0, kTol);
    // A ray toward the wall hits its near face; one pointing away misses; one above the storey
    // misses.
    const OdGeLine3d toward(OdGePoint3d(offset + 1, offset - 5, 4.0), OdGeVector3d(0, 1, 0));
    OdGePoint3d hit;
    ASSERT_EQ(w->intersectWithLine(OdGePoint3d(offset + 1, offset - 5, 4.0), &toward, hit), eOk);
    EXPECT_NEAR(hit.y, offset - 0.15, 1e-6);
    // The line object itself runs both ways, so this miss shows that the direction from the given
    // point counts.
    const OdGeLine3d away(OdGePoint3d(offset + 1, offset - 5, 4.0), OdGeVector3d(0, -1, 0));
    EXPECT_EQ(w->intersectWithLine(OdGePoint3d(offset + 1, offset - 5, 4.0), &away, hit), eNotApplicable149);
    // At z = 7 the line passes over the top at 6.0; the hits above are at z = 4, between 3.0 and
    // 6.0.
    const OdGeLine3d above(OdGePoint3d(offset + 1, offset - 5, 7.0), OdGeVector3d(0, 1, 0));
    EXPECT_EQ(w->intersectWithLine(OdGePoint3d(offset + 1, offset - 5, 7.0), &above, hit), eNotApplicable149);
  }
  OdGeExtents3d ext;
  // Without a storey the wall has no elevation to give its extents.
  EXPECT_EQ(wall({0, 0}, {4, 0})->getGeomExtents(ext), eInvalidExtents);
  // A wall without length has no normal of its own and gives +Y.
  VhWallObjPtr point = wall({1, 1}, {1, 1});
  OdGeVector3d normal;
  point->outwardNormal(normal);
  EXPECT_NEAR(normal.y, 1.0, kTol);
}

TEST_F(Walls, TransformMovesLineAndSide) {
  VhWallObjPtr w = wall({0, 0}, {4, 0});
  w->transformBy(OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0))));
  expectPoint(w->sidePoint(), 0.0, 1.0);  // the side is mirrored too
  // Scaling by zero would bring both ends together; the wall drops such a line and keeps the one
  // it had.
  w->transformBy(OdGeMatrix3d::scaling(0.0));
  expectPoint(w->getLocationLine().endPoint(), 4.0, 0.0);  // a degenerate result keeps the line
  EXPECT_TRUE(w->isOutlineDirty());
}

TEST_F(Walls, JunctionBridgesFallBackToTheStorey) {
  vhWallData r = centreLineRecord();
  // The first number of a pair says whether the wall uses its own bridge. Pair 0 does, with 66;
  // pair 1 does not, and its 67 counts just as long as there is no storey to ask.
  r.junctions[0] = {1, {}, 66};
  r.junctions[1] = {0, {}, 67};
  VhWallObjPtr alone = wall({0, 0}, {4, 0}, r);
  EXPECT_EQ(alone->getJunctionBridge1(), 66);
  EXPECT_EQ(alone->getJunctionBridge2(), 67);  // no storey: its own number
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  vhLevelData ld{};
  ld.height = 2.7;
  // The storey's numbers are 61 to 64, so bridge 2 gives 62 and bridge 4 gives 64, and a wrong
  // index would show.
  for (int i = 0; i < 4; ++i) ld.junctionBridge[i] = 61 + i;
  level->setData(&ld);
  const OdDbObjectId levelId = appendToModelSpace(d.db, level);
  // The storey is closed before the walls open it to read its bridges.
  level.release();
  VhWallObjPtr onLevel = wall({0, 0}, {4, 0}, r, levelId);
  EXPECT_EQ(onLevel->getJunctionBridge1(), 66);
  EXPECT_EQ(onLevel->getJunctionBridge2(), 62);
  EXPECT_EQ(onLevel->getJunctionBridge4(), 64);
  vhWallData back{};
  fillWallDataRecord(&back, onLevel.get());
  // The record carries the number in force, 62, and not the wall's stored 67, while its flag stays
  // 0 to show that the storey supplied it.
  EXPECT_EQ(back.junctions[1].bridgeStructure, 62);
  EXPECT_EQ(back.junctions[1].ownBridge, 0);
  EXPECT_NEAR(back.height, 2.7, 1e-9);  // the storey's shown height
}

TEST_F(Walls, CurtainWallsTakeOnlyCurtainStructures) {
  vhWallData r = centreLineRecord();
  r.wallType = 2;
  VhWallObjPtr curtain = wall({0, 0}, {4, 0}, r);
  appendToModelSpace(d.db, curtain);  // the catalogue is the drawing's
  // The error code is checked as well as the throw, so this is written out instead of using
  // EXPECT_THROW; the failure line is reached only when nothing was thrown.
  try {
    curtain->changeStructure(1, 4, 0);
    ADD_FAILURE() << "kind 1 taken";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
  }
  curtain->changeStructure(9, 4, 0);
  // The kind fits but number 4 is not in the catalogue yet: that is no error, and the wall is left
  // without a structure. The same call works once the structure has been added.
  EXPECT_EQ(curtain->structureNumber(), -1);  // the catalogue lacks it
  d.host.add(plainStructure(4, 9, 3));
  curtain->changeStructure(9, 4, 0);
  EXPECT_EQ(curtain->structureNumber(), 4);
  VhWallObjPtr plain = wall({0, 0}, {4, 0});
  // The rule holds the other way round too: a plain wall refuses kind 9.
  EXPECT_THROW(plain->changeStructure(9, 4, 0), OdError);
}

TEST_F(Walls, CatalogueReapplicationAndMonthMask) {
  auto opaque = std::make_unique<VhStrOpaque>(1, 1, OdString(u"wall"), 0, 1, 1, 0.3);
  // Differs from the 0.3 given to the constructor, so the width check below shows which of the two
  // thicknesses the wall takes.
  opaque->declaredThickness = 0.365;
  d.host.add(std::move(opaque));
  vhWallData r = centreLineRecord();
  // Numbers 77, 78 and 61 are not in the catalogue and become -1 when the structures are applied;
  // side 1 refers to structure 1, which is, and keeps it.
  r.structure2 = 77;
  r.side1Structure = 1;
  r.side2Structure = 78;
  r.junctions[0].bridgeStructure = 61;
  VhWallObjPtr w = wall({0, 0}, {4, 0}, r);
  EXPECT_EQ(w->monthMask(), 0);  // outside a drawing there is no catalogue
  appendToModelSpace(d.db, w);
  // Twelve low bits set, one for each month; the same wall gave 0 before it was in the drawing.
  EXPECT_EQ(w->monthMask(), 0x0FFF);
  w->applyStructures();
  EXPECT_NEAR(w->width(), 0.365, kTol);
  EXPECT_EQ(w->secondStructureNumber(), -1);
  EXPECT_EQ(w->rightSideStructure(), 1);
  EXPECT_EQ(w->leftSideStructure(), -1);
  EXPECT_EQ(w->junctionPair(0).number, -1);
  r.structure = 3;  // missing
  VhWallObjPtr missing = wall({0, 0}, {4, 0}, r);
  appendToModelSpace(d.db, missing);
  EXPECT_EQ(missing->monthMask(), 0);
}

// An axis-parallel wall gives the four axis directions. An oblique one adds four of its own: 3 by
// 4 has length 5, so its direction is (0.6, 0.8), and the next one, at right angles to it, has y =
// -0.6.
TEST_F(Walls, TrackingDirections) {
  OdGePoint3dArray points;
  VhWallObjPtr axis = wall({0, 0}, {4, 0});
  EXPECT_EQ(axis->getOtrackPoints(OdDb::kOsModeEnd, OdGePoint3d(), points), eOk);
  EXPECT_EQ(points.size(), 4u);
  // Emptied so that the next count is that of the second call alone.
  points.clear();
  VhWallObjPtr oblique = wall({0, 0}, {3, 4});
  EXPECT_EQ(oblique->getOtrackPoints(OdDb::kOsModePerp, OdGePoint3d(), points), eOk);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_NEAR(points[4].x, 0.6, kTol);
  EXPECT_NEAR(points[5].y, -0.6, kTol);
  // Tracking has no directions for the near snap and turns the mode down.
  EXPECT_EQ(oblique->getOtrackPoints(OdDb::kOsModeNear, OdGePoint3d(), points), eInvalidInput);
}

TEST_F(Walls, XmlFragment) {
  vhWallData r = centreLineRecord();
  r.structure = 12;
  r.shadowStructure = 3;
  VhWallObjPtr w = wall({0, 0}, {0, 2}, r);
  // The text is searched for fragments, so the checks fix the order and the ten decimals within
  // each fragment but not what stands between them.
  std::ostringstream out;
  w->writeXml(out);
  const std::string xml = out.str();
  EXPECT_NE(xml.find("<location length=\"2.0000000000\"><p0 x=\"0.0000000000\" y=\"0.0000000000\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<thermic dbkey=\"12\" shadowDbkey=\"3\"/><locationLine type=\"1\"/>"), std::string::npos);
  // The wall runs up, so its left is (-1, 0); the direction across is written both ways, left
  // first.
  EXPECT_NE(xml.find("<perpDir x=\"-1.0000000000\" y=\"0.0000000000\"/><perpDir x=\"1.0000000000\""),
            std::string::npos);
  // The element is written even when the wall holds no guests.
  EXPECT_NE(xml.find("<guests></guests>"), std::string::npos);
}

}  // namespace
