// The wall-hosted element base: filing with the side derived from older drawings, placement
// frame, outline, location, grip moves along the host (and to other walls), snaps, extents, the 3D
// box of an opening and the host record.
#include "elements/vh_guest_obj.h"

#include <gtest/gtest.h>

#include <sstream>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_window_obj.h"
#include "guest_test_support.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"

namespace {

constexpr double kTol = 1e-9;

class Guests : public GuestTest {
protected:
  // A plain guest of the base class on the host at the position.
  OdDbObjectId addGuest(const OdDbObjectId& host, const OdGePoint2d& at, double width = 1.2) {
    VhGuestObjPtr g = VhGuestObj::createObject();
    placeNewGuest(*g, levelId, at, host, OdDbObjectId());
    g->setWidth(width);
    return add(g);
  }
  static VhGuestObjPtr guest(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return open<VhGuestObj>(id, mode);
  }
};

void expectPoint(const OdGePoint3d& p, double x, double y, double z, double tol = kTol) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// The guest's own block as a version of it files it.
std::vector<OdUInt8> guestBlock(const VhGuestObj& g, OdInt16 version, const OdDbObjectId& host) {
  OdDbMemoryFiler out(OdDb::kCopyFiler, g.database());
  g.VhSelectableObj::dwgOutFields(&out);
  out.wrInt16(version);
  if (version >= 1) {
    out.wrSoftPointerId(host);
    out.wrPoint2d(OdGePoint2d(2.0, 0.0));
    out.wrInt32(7);
    out.wrInt32(8);
    out.wrDouble(0.9);
    out.wrDouble(1.4);
    out.wrDouble(0.6);
  }
  if (version >= 2) out.wrUInt8(0);
  if (version >= 3) {
    out.wrUInt8(2);
    out.wrUInt8(2);
  }
  return out.buffer();
}

TEST_F(Guests, FilingDerivesTheSideOfOlderDrawingsFromTheHost) {
  const OdDbObjectId left = addWall({0, 0}, {4, 0}, 0.3, true);
  const OdDbObjectId right = addWall({0, 1}, {4, 1}, 0.3, false);
  const OdDbObjectId sourceId = addGuest(left, {2, 0});
  struct Row {
    OdInt16 version;
    OdDbObjectId host;
    OdResult result;
    OdUInt8 alignment, flipSide, flipHand;
  };
  for (const Row& row : {Row{1, left, eOk, 1, 0, 0}, Row{1, right, eOk, 1, 2, 0}, Row{2, left, eOk, 0, 0, 0},
                         Row{3, left, eOk, 0, 2, 2}, Row{4, left, eMakeMeProxy, 1, 2, 0}}) {
    SCOPED_TRACE(row.version);
    const std::vector<OdUInt8> bytes = guestBlock(*guest(sourceId), row.version, row.host);
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(bytes);
    VhGuestObjPtr fresh = VhGuestObj::createObject();
    ASSERT_EQ(fresh->dwgInFields(&in), row.result);
    EXPECT_EQ(fresh->alignment(), row.alignment);
    EXPECT_EQ(fresh->flipSide(), row.flipSide);
    EXPECT_EQ(fresh->flipHand(), row.flipHand);
    if (row.result != eOk) {
      EXPECT_EQ(fresh->structureNumber(), 0);  // nothing read past the version
      continue;
    }
    EXPECT_EQ(fresh->hostId(), row.host);
    EXPECT_EQ(fresh->structureNumber(), 7);
    EXPECT_EQ(fresh->shadowStructureNumber(), 8);
    EXPECT_EQ(fresh->getHeight(), 1.4);
  }
  // The current version round-trips every field.
  {
    VhGuestObjPtr w = guest(sourceId, OdDb::kForWrite);
    w->setAlignment(2);
    w->setFlagA(0);
    w->setFlipHand(2);
    w->setBottomHeight(0.75);
  }
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  guest(sourceId)->dwgOutFields(&out);
  out.rewind();
  VhGuestObjPtr copy = VhGuestObj::createObject();
  ASSERT_EQ(copy->dwgInFields(&out), eOk);
  EXPECT_EQ(copy->alignment(), 2);
  EXPECT_EQ(copy->flipSide(), 0);
  EXPECT_EQ(copy->flipHand(), 2);
  EXPECT_EQ(copy->getBottomHeight(), 0.75);
  EXPECT_EQ(copy->position(), OdGePoint2d(2, 0));
}

TEST_F(Guests, OutlineLocationAndFrameOnTheHost) {
  for (const double o : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(o);
    const OdDbObjectId wall = addWall({o, o}, {o + 10, o}, 0.3);
    const VhGuestObjPtr g = guest(addGuest(wall, {o + 5, o}));
    const std::vector<OdGePoint3d> outline = g->getOutline({o + 5, o}, 3.0);
    ASSERT_EQ(outline.size(), 4u);
    expectPoint(outline[0], o + 5.6, o, 3.3, 1e-6);
    expectPoint(outline[1], o + 5.6, o, 4.3, 1e-6);
    expectPoint(outline[2], o + 4.4, o, 4.3, 1e-6);
    expectPoint(outline[3], o + 4.4, o, 3.3, 1e-6);
    OdGeLineSeg3d s;
    ASSERT_EQ(g->locationSegment3d(s), eOk);
    expectPoint(s.startPoint(), o + 5.6, o, 0.0, 1e-6);
    expectPoint(s.endPoint(), o + 4.4, o, 0.0, 1e-6);
  }
  // The frame turns with the flags: flipSide 0 reverses V, flipHand 2 reverses U.
  const OdDbObjectId wall = addWall({0, 0}, {0, 4}, 0.4);  // along +Y
  OrientedBox2d box = guestPlacementFrame(wall, {0, 2}, 1.0, 2, 0);
  EXPECT_NEAR(box.axisU.y, 1.0, kTol);
  EXPECT_NEAR(box.axisV.x, -1.0, kTol);
  EXPECT_NEAR(box.halfV, 0.2, kTol);
  box = guestPlacementFrame(wall, {0, 2}, 1.0, 0, 2);
  EXPECT_NEAR(box.axisU.y, -1.0, kTol);
  EXPECT_NEAR(box.axisV.x, 1.0, kTol);
  // Without a host (or a host of another class): the X axis and no wall width; no outline, 501, 147.
  box = guestPlacementFrame(levelId, {1, 1}, 1.0, 2, 0);
  EXPECT_NEAR(box.axisU.x, 1.0, kTol);
  const VhGuestObjPtr orphan = guest(addGuest(OdDbObjectId(), {1, 1}));
  EXPECT_TRUE(orphan->getOutline({1, 1}, 0.0).empty());
  OdGeLineSeg3d s;
  EXPECT_EQ(orphan->locationSegment3d(s), eNotApplicable501);
  OdGeVector3d n;
  EXPECT_EQ(orphan->outwardNormal(n), eNotApplicable);
  EXPECT_EQ(n, OdGeVector3d(0, 1, 0));
  EXPECT_EQ(orphan->hostDirection(), OdGeVector2d(0, 0));
  const VhGuestObjPtr wrong = guest(addGuest(levelId, {1, 1}));
  EXPECT_TRUE(wrong->getOutline({1, 1}, 0.0).empty());
  EXPECT_THROW(wrong->hostDirection(), OdError);
  EXPECT_THROW(guest(wrong->objectId(), OdDb::kForWrite)->snapToHost(), OdError);
}

TEST_F(Guests, SnapToHostPutsThePositionOnTheCentreLine) {
  const OdDbObjectId wall = addWall({0, 0}, {4, 0});
  const OdDbObjectId inside = addGuest(wall, {1.5, 0.4});
  const OdDbObjectId beyond = addGuest(wall, {5.0, 0.4});
  guest(inside)->snapToHost();  // opened for read: upgraded when it moves
  guest(beyond)->snapToHost();
  EXPECT_EQ(guest(inside)->position(), OdGePoint2d(1.5, 0.0));
  EXPECT_EQ(guest(beyond)->position(), OdGePoint2d(5.0, 0.4));  // its foot lies beyond the end
}

TEST_F(Guests, GripDragStaysOnTheWallAndRehostsWhenAsked) {
  const OdDbObjectId a = addWall({0, 0}, {4, 0});
  const OdDbObjectId b = addWall({0, 3}, {6, 3});
  const OdDbObjectId id = addGuest(a, {2, 0}, 1.2);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(guest(id)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 1u);
  OdDbVoidPtrArray moved;
  moved.push_back(grips[0]->appData());
  // Dragged past the end, the guest stops with its edge on the centre line's end.
  EXPECT_EQ(guest(id, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(9, 0.5, 0), 0), eOk);
  EXPECT_NEAR(guest(id)->position().x, 3.4, kTol);
  EXPECT_NEAR(guest(id)->position().y, 0.0, kTol);
  // Rehosting off: a drag onto another wall keeps the host.
  network.walls.push_back(b);
  EXPECT_EQ(guest(id, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(-0.4, 3, 0), 0), eOk);
  EXPECT_EQ(guest(id)->hostId(), a);
  EXPECT_NEAR(guest(id)->position().y, 0.0, kTol);
  // Rehosting on: the wall the network finds there becomes the host.
  d.host.rehost = true;
  EXPECT_EQ(guest(id, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(0, 3, 0), 0), eOk);
  EXPECT_EQ(guest(id)->hostId(), b);
  EXPECT_NEAR(guest(id)->position().x, 3.0, kTol);
  EXPECT_NEAR(guest(id)->position().y, 3.0, kTol);
  // A guest wider than its host's centre line does not move.
  const OdDbObjectId shortWall = addWall({10, 0}, {11, 0});
  const OdDbObjectId wide = addGuest(shortWall, {10.5, 0}, 1.5);
  EXPECT_EQ(guest(wide, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(0.3, 0, 0), 0), eOk);
  EXPECT_EQ(guest(wide)->position(), OdGePoint2d(10.5, 0));
  // A bad index after a move ends the call with 5; the move made before it stays.
  OdDbGripDataPtr bad = makeEntityGrip(OdGePoint3d(), 7, 0);
  moved.push_back(bad->appData());
  d.host.rehost = false;
  EXPECT_EQ(guest(id, OdDb::kForWrite)->moveGripPointsAt(moved, OdGeVector3d(-1, 0, 0), 0), eInvalidInput);
  EXPECT_NEAR(guest(id)->position().x, 2.0, kTol);
  // Off the current storey there are no grips.
  d.host.currentLevel = OdDbObjectId();
  grips.clear();
  EXPECT_EQ(guest(id)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eInvalidInput);
  EXPECT_TRUE(grips.empty());
}

TEST_F(Guests, SnapPoints) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0});
  const OdDbObjectId id = addGuest(wall, {5, 0});
  const auto snap = [&](OdDb::OsnapMode mode, const OdGePoint3d& pick, OdGePoint3dArray& points) {
    OdIntArray ids;
    return guest(id)->getOsnapPoints(mode, 0, pick, OdGePoint3d(), OdGeMatrix3d(), points, ids);
  };
  OdGePoint3dArray points;
  EXPECT_EQ(snap(OdDb::kOsModeEnd, {}, points), eOk);
  EXPECT_EQ(points.size(), 4u);
  points.clear();
  EXPECT_EQ(snap(OdDb::kOsModeMid, {}, points), eOk);
  ASSERT_EQ(points.size(), 4u);
  expectPoint(points[0], 5.6, 0, 0.8);
  points.clear();
  EXPECT_EQ(snap(OdDb::kOsModeCen, {}, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  expectPoint(points[0], 5, 0, 0);
  // The nearest point answers with success, or the snap manager would not take it.
  points.clear();
  EXPECT_EQ(snap(OdDb::kOsModeNear, {6.0, 1.0, 0.0}, points), eOk);
  ASSERT_EQ(points.size(), 1u);
  expectPoint(points[0], 5.6, 0, 0);
  points.clear();
  EXPECT_EQ(snap(OdDb::kOsModeQuad, {}, points), eInvalidInput);
  EXPECT_TRUE(points.empty());
  // Not in a database: no snap points.
  VhGuestObjPtr loose = VhGuestObj::createObject();
  OdIntArray ids;
  EXPECT_EQ(loose->getOsnapPoints(OdDb::kOsModeEnd, 0, {}, {}, OdGeMatrix3d(), points, ids), eInvalidInput);
}

TEST_F(Guests, ExtentsTransformAndMonths) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.4);
  const OdDbObjectId id = addGuest(wall, {5, 0}, 2.0);
  OdGeExtents3d e;
  ASSERT_EQ(guest(id)->getGeomExtents(e), eOk);
  expectPoint(e.minPoint(), 4.0, -0.2, 0.0);
  expectPoint(e.maxPoint(), 6.0, 0.2, VhLevelObj::kDefaultHeight + VhLevelObj::kDefaultSlabThickness);
  guest(id, OdDb::kForWrite)->setLevelId(OdDbObjectId());
  EXPECT_EQ(guest(id)->getGeomExtents(e), eInvalidExtents);
  guest(id, OdDb::kForWrite)->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  EXPECT_EQ(guest(id)->position(), OdGePoint2d(6, 2));
  EXPECT_EQ(guest(id)->hostId(), wall);
}

TEST_F(Guests, BoxOfAnOpeningTakesTheMinimumDepthsOfAThinElement) {
  const OdDbObjectId wall = addWall({0, 0}, {4, 0}, 0.4);  // half width 0.2
  struct Row {
    OdUInt8 alignment;
    double thickness;
    std::vector<double> faceOffsets;  // across the wall, of the two wall-parallel faces
    std::size_t faces;
  };
  const Row rows[] = {
      {0, 0.0, {0.2, 0.18}, 6},   // on a face, 0.1 of the half width deep
      {1, 0.0, {0.01, -0.01}, 6}, // centred, 0.05 of the half width each way
      {2, 0.0, {-0.18, -0.2}, 6},
      {1, 0.6, {0.3, -0.3}, 14},  // thicker than the wall: both parts stand out
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int(row.alignment) << " " << row.thickness);
    // A transparent structure has no thickness; an opaque one its own.
    VhGuestObjPtr m;
    if (row.thickness == 0.0) {
      window(60, 1.0);
      m = createWindow(nullptr, {2, 0}, levelId, wall, OdDbObjectId());
      m->setStructureNumber(60);
    } else {
      opaque(56, 1, row.thickness);
      m = createOpaqueMod(nullptr, {2, 0}, levelId, wall, OdDbObjectId());
      m->setStructureNumber(56);
    }
    m->setAlignment(row.alignment);
    const OdDbObjectId id = add(m);
    EXPECT_NEAR(open<VhGuestObj>(id)->getThickness(), row.thickness, kTol);
    TracingGeometry g(nullptr);
    const VhGuestObjPtr opened = open<VhGuestObj>(id);
    drawGuestBox3d(g, *opened, guestPlacementFrame(wall, {2, 0}, 0.8, 2, 0), 0.9, 2.3);
    ASSERT_EQ(g.traced.size(), row.faces);
    for (const TracedPrimitive& t : g.traced) EXPECT_EQ(t.points.size(), 5u);
    // Faces 4 and 5 are the wall-parallel ones: constant y.
    EXPECT_NEAR(g.traced[4].points[0].y, row.faceOffsets[0], 1e-9);
    EXPECT_NEAR(g.traced[4].points[2].y, row.faceOffsets[0], 1e-9);
    EXPECT_NEAR(g.traced[5].points[0].y, row.faceOffsets[1], 1e-9);
  }
}

TEST_F(Guests, HostRecordAndXml) {
  const OdDbObjectId wall = addWall({0, 0}, {4, 0});
  const OdDbObjectId id = addGuest(wall, {2, 0});
  OdDbObjectIdArray rooms;
  rooms.push_back(levelId);
  network.roomsOf[id] = rooms;
  const VhGuestHostRecord record = guest(id)->hostRecord();
  EXPECT_EQ(record.hostId, wall);
  ASSERT_EQ(record.roomIds.size(), 1u);
  EXPECT_EQ(record.roomIds[0], levelId);
  std::ostringstream xml;
  guest(id)->writeXml(xml);
  const std::string text = xml.str();
  EXPECT_NE(text.find("<host id=\"" + xmlIdText(wall).toUtf8() + "\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<width>1.2000000000</width><height>1.0000000000</height>"
                      "<bottomHeight>0.3000000000</bottomHeight><thermic dbkey=\"0\" shadowDbkey=\"0\"/>"
                      "<location x=\"2.0000000000\" y=\"0.0000000000\"/>"),
            std::string::npos)
      << text;
}

}  // namespace
