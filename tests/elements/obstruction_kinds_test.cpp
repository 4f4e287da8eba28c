// The two obstruction kinds: the simple one over its outline, the advanced one placed like a wall
// (its side, centre line and body, a placement changed with the body kept in place, the keys in
// force), their filing and their transforms.
#include <gtest/gtest.h>

#include "element_host_fixture.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements_test_support.h"
#include "geometry/solid/occ_utilities.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ge/OdGeMatrix3d.h"

namespace {

// The two classes are registered once for the whole suite, before an object of either is created,
// while each test has its own drawing.
class ObstructionKinds : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    VhSimpleObstructionObj::rxInit();
    VhAdvancedObstructionObj::rxInit();
  }
  static void TearDownTestSuite() {
    VhAdvancedObstructionObj::rxUninit();
    VhSimpleObstructionObj::rxUninit();
  }
  // Sends the source's fields through a memory buffer into a new object that is never appended, so
  // a value found in the copy was either filed or is the class's default. The copy reads the very
  // bytes the source wrote, so reader and writer must keep the same field order.
  template <class T>
  OdSmartPtr<T> filedCopy(const T& source) {
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    source.dwgOutFields(&out);
    OdSmartPtr<T> back = T::createObject();
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    EXPECT_EQ(back->dwgInFields(&in), eOk);
    return back;
  }
  // Runs along the x axis from 0 to 4 and belongs to no level and no drawing until a test appends
  // it or sets its level.
  static VhAdvancedObstructionObjPtr advanced(OdInt8 placement, double width = 0.4) {
    AdvancedObstructionParams p;
    p.placement = placement;
    p.width = width;
    return createAdvancedObstruction(&p, {0, 0}, {4, 0}, {}, {}, {});
  }
  HostedDrawing d;
};

}  // namespace

TEST_F(ObstructionKinds, AnAdvancedObstructionsBodyByItsPlacement) {
  struct Case {
    OdInt8 placement;
    double centreY;  // of the body; the segment runs along y = 0 from x 0 to 4
  };
  // 0 and 1 put the side point right of the segment (-y), 2 left; 1 centres the body on it.
  for (const Case c : {Case{0, -0.2}, Case{1, 0.0}, Case{2, 0.2}}) {
    // The width is 0.4, so placement 0 gives a body from y -0.4 to 0 with its centre at -0.2,
    // placement 1 one from -0.2 to 0.2, and placement 2 one from 0 to 0.4.
    SCOPED_TRACE(static_cast<int>(c.placement));
    const VhAdvancedObstructionObjPtr o = advanced(c.placement);
    // The direction follows the side point, not the body: placement 1 still points to -y although
    // its body is centred on the segment.
    EXPECT_NEAR(o->perpDir().y, c.placement == 2 ? 1.0 : -1.0, 1e-12);
    EXPECT_NEAR(o->centerLine().startPoint().y, c.centreY, 1e-12);
    const OrientedBox2d box = o->placementFrame();
    EXPECT_NEAR(box.centre.x, 2.0, 1e-12);
    EXPECT_NEAR(box.centre.y, c.centreY, 1e-12);
    EXPECT_NEAR(box.halfU, 2.0, 1e-12);
    EXPECT_NEAR(box.halfV, 0.2, 1e-12);
    // Without a storey model its outline is the placement rectangle; its frame face reaches 0.01
    // beyond it each way.
    EXPECT_EQ(o->outlinePoints().size(), 4u);
    EXPECT_NEAR(OCCUtilities::computeArea(o->frameFace()), 4.02 * 0.42, 1e-9);
  }
}

TEST_F(ObstructionKinds, ChangingThePlacementKeepsTheBodyWhereItIs) {
  // All nine pairs are run, those that change nothing included.
  for (const OdInt8 from : {OdInt8(0), OdInt8(1), OdInt8(2)})
    for (const OdInt8 to : {OdInt8(0), OdInt8(1), OdInt8(2)}) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      VhAdvancedObstructionObjPtr o = advanced(from);
      const OrientedBox2d before = o->placementFrame();
      // The frame is compared only after both calls. For the body to stay, the segment has to
      // move: from 0 to 2 at width 0.4 it goes from y 0 to y -0.4, and the body still fills y -0.4
      // to 0.
      o->setPlacement(to);
      o->setPlacementField(to);
      const OrientedBox2d after = o->placementFrame();
      EXPECT_TRUE(after.centre.isEqualTo(before.centre)) << after.centre.x << " " << after.centre.y;
      EXPECT_NEAR(after.halfV, before.halfV, 1e-12);
    }
}

TEST_F(ObstructionKinds, TheKeysInForceAndTheFiling) {
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  // Slot 0 supplies the storey's ceiling key and slot 2 its floor key; the different numbers show
  // which slot an answer came from.
  level->setJunctionBridge(0, 11);
  level->setJunctionBridge(2, 33);
  const OdDbObjectId levelId = appendToModelSpace(d.db, level);
  // The level is let go before the obstruction reaches it through its id, since a pointer held
  // here could keep it open for writing.
  level.release();
  AdvancedObstructionParams p;
  p.constrainsHeight = false;
  p.height = 2.5;
  p.structureNumber = 4;
  p.placement = 2;
  p.width = 0.25;
  // Only the ceiling key is marked as overriding here, so 7 wins over the storey's 11, while the
  // floor key 8 gives way to the storey's 33.
  p.ceilingKeyOverride = true;
  p.ceilingKey = 7;
  p.floorKey = 8;
  VhAdvancedObstructionObjPtr o = createAdvancedObstruction(&p, {1, 2}, {5, 2}, levelId, {}, {});
  appendToModelSpace(d.db, o);
  EXPECT_EQ(o->ceilingVerticalTBDbKey(), 7) << "overridden";
  EXPECT_EQ(o->floorVerticalTBDbKey(), 33) << "the storey's wall-to-floor junction";
  const VhAdvancedObstructionObjPtr back = filedCopy(*o);
  EXPECT_EQ(back->structureNumber(), 4);
  EXPECT_EQ(back->placement(), 2);
  EXPECT_DOUBLE_EQ(back->width(), 0.25);
  EXPECT_DOUBLE_EQ(back->height(), 2.5);
  EXPECT_FALSE(back->constrainsHeight());
  EXPECT_TRUE(back->locationSegment().endPoint().isEqualTo({5, 2}));
  EXPECT_TRUE(back->sidePoint().isEqualTo(o->sidePoint()));
  EXPECT_EQ(back->structureKind(), 1);

  OdArray<OdGePoint2d> outline;
  for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(1, 1.5)}) outline.push_back(q);
  ObstructionBaseParams base{false, 0.75};
  VhSimpleObstructionObjPtr s = createSimpleObstruction(&base, outline, levelId, {});
  const VhSimpleObstructionObjPtr simpleBack = filedCopy(*s);
  EXPECT_EQ(simpleBack->outlinePoints().size(), 3u);
  EXPECT_TRUE(simpleBack->outlinePoints()[2].isEqualTo({1, 1.5}));
  EXPECT_DOUBLE_EQ(simpleBack->height(), 0.75);
  // The triangle spans x 0 to 2 and y 0 to 1.5, hence the half sizes 1 and 0.75. That the height
  // is 0.75 too is a coincidence; the frame is flat.
  const OrientedBox2d frame = simpleBack->placementFrame();
  EXPECT_NEAR(frame.halfU, 1.0, 1e-12);
  EXPECT_NEAR(frame.halfV, 0.75, 1e-12);
}

TEST_F(ObstructionKinds, TransformsMoveTheirGeometryAndMarkTheirCaches) {
  const OdGeMatrix3d shift = OdGeMatrix3d::translation(OdGeVector3d(5e6, 1e7, 0));
  VhAdvancedObstructionObjPtr o = advanced(0);
  // The face is built before the move so that there is a cache to go stale; otherwise the flags
  // checked below could be set merely because nothing had been computed yet.
  o->frameFace();
  ASSERT_EQ(o->transformBy(shift), eOk);
  EXPECT_TRUE(o->locationSegment().startPoint().isEqualTo({5e6, 1e7}));
  // Near 1e7 neighbouring doubles lie about 2e-9 apart, so the 1e-12 used at the origin cannot be
  // met here.
  EXPECT_NEAR(o->placementFrame().centre.y, 1e7 - 0.2, 1e-6);
  EXPECT_TRUE(o->isOutlineOutOfDate());
  EXPECT_TRUE(o->isFaceOutOfDate());
  OdArray<OdGePoint2d> outline;
  for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 1)}) outline.push_back(q);
  // Null parameters stand for the defaults, which the last check of this test relies on.
  VhSimpleObstructionObjPtr s = createSimpleObstruction(nullptr, outline, {}, {});
  s->outlineFace();
  ASSERT_EQ(s->transformBy(shift), eOk);
  EXPECT_TRUE(s->outlinePoints()[1].isEqualTo({5e6 + 2, 1e7}));
  EXPECT_TRUE(s->isFaceOutOfDate());
  EXPECT_TRUE(s->constrainsHeight()) << "bounded by default";
}

namespace {

OdArray<OdGePoint2d> loop(std::initializer_list<OdGePoint2d> points) {
  OdArray<OdGePoint2d> out;
  for (const OdGePoint2d& p : points) out.push_back(p);
  return out;
}

// Moves a single grip by an offset, not to a target point. The grip is named by its app data, so
// one array of grips can serve several moves in a row. The index is not checked and must be below
// the size of the array.
OdResult moveGrip(OdDbEntity& entity, const OdDbGripDataPtrArray& grips, unsigned i, const OdGeVector3d& by) {
  OdDbVoidPtrArray moved;
  moved.push_back(grips[i]->appData());
  return entity.moveGripPointsAt(moved, by, 0);
}

}  // namespace

TEST_F(ObstructionKinds, HostRecordsBothWaysThePlacementFirst) {
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setJunctionBridge(0, 11);
  level->setJunctionBridge(2, 33);
  const OdDbObjectId levelId = appendToModelSpace(d.db, level);
  level.release();
  // The obstruction is never appended here; the level id alone is enough for it to find the
  // storey's keys.
  VhAdvancedObstructionObjPtr o = advanced(0, 0.4);
  o->setLevelId(levelId);
  AdvancedObstructionData data{};
  o->fillHostRecord(data);
  EXPECT_DOUBLE_EQ(data.length, 4.0);
  EXPECT_EQ(data.ceilingVerticalTBDbKey, 11) << "the storey's default in force";
  EXPECT_EQ(data.floorVerticalTBDbKey, 33);
  // Placement 0 to 2 moves the segment across the full width; the body stays.
  const OrientedBox2d before = o->placementFrame();
  // The record filled above is changed and handed back, so fields not touched here return with the
  // values the obstruction gave.
  data.placement = 2;
  data.width = 0.4;
  data.dbkey = 5;
  data.height = 2.0;
  data.length = 99.0;  // read back only
  vhEntityData record{};
  // The kind tells how the untyped payload is to be read, so the two are set together, and the
  // payload has to outlive the call.
  record.kind = VH_KIND_ADVANCED_OBSTRUCTION;
  record.payload = &data;
  o->setFromHostRecord(&record);
  EXPECT_EQ(o->placement(), 2);
  // The body fills y -0.4 to 0. With placement 2 it must lie left of the segment, which puts the
  // segment on the lower edge, y = -0.4. The length of 99 in the record has no effect.
  EXPECT_NEAR(o->locationSegment().startPoint().y, -0.4, 1e-12);
  EXPECT_NEAR(o->locationSegment().length(), 4.0, 1e-12);
  EXPECT_TRUE(o->placementFrame().centre.isEqualTo(before.centre));
  EXPECT_EQ(o->structureNumber(), 5);
  // A record with a height that is no number, or of another kind, changes nothing.
  for (const std::uint8_t kind : {std::uint8_t(VH_KIND_ADVANCED_OBSTRUCTION), std::uint8_t(VH_KIND_SIMPLE_OBSTRUCTION)}) {
    AdvancedObstructionData bad = data;
    // The first pass has the right kind and a height that is no number, the second a usable height
    // of 7 under the wrong kind, so each ground for refusal is met alone.
    bad.height = kind == VH_KIND_ADVANCED_OBSTRUCTION ? std::nan("") : 7.0;
    record.kind = kind;
    record.payload = &bad;
    o->setFromHostRecord(&record);
    EXPECT_DOUBLE_EQ(o->height(), 2.0);
  }
  VhSimpleObstructionObjPtr s = createSimpleObstruction(nullptr, loop({{0, 0}, {2, 0}, {1, 1}}), levelId, {});
  // Null parameters made this obstruction bounded, so the record changes its flag as well as its
  // height.
  vhSimpleObstructionData simple{0, {}, 0.5};
  record.kind = VH_KIND_SIMPLE_OBSTRUCTION;
  record.payload = &simple;
  s->setFromHostRecord(&record);
  vhSimpleObstructionData back{};
  s->fillHostRecord(back);
  EXPECT_EQ(back.constrainsHeight, 0);
  EXPECT_DOUBLE_EQ(back.height, 0.5);
}

TEST_F(ObstructionKinds, GripsAndSnapsOfBothKinds) {
  const OdDbObjectId levelId = appendToModelSpace(d.db, VhLevelObj::createObject());
  d.host.currentLevel = levelId;
  const OdDbObjectId id =
      appendToModelSpace(d.db, createSimpleObstruction(nullptr, loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), levelId, {}));
  // Opens the entity anew for each use and lets it go at the end of the statement, so that a read
  // does not stay open across the next write.
  const auto simple = [&](OdDb::OpenMode mode = OdDb::kForRead) {
    return VhSimpleObstructionObj::cast(id.openObject(mode).get());
  };
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(simple()->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 5u);  // four vertices, then the centroid
  EXPECT_TRUE(grips[4]->gripPoint().isEqualTo({2, 2, 0}));
  // A vertex dragged across the opposite edge is refused; the outline stays.
  EXPECT_EQ(moveGrip(*simple(OdDb::kForWrite), grips, 3, {6, -2, 0}), eInvalidInput);
  // The move would have put this vertex at (6, 2), from where the edge back to (0, 0) crosses the
  // side x = 4 at about y 1.33.
  EXPECT_TRUE(simple()->outlinePoints()[3].isEqualTo({0, 4}));
  // The centroid grip carries the whole outline, so the first vertex moves by the same (1, 1). The
  // grips fetched earlier still fit because the refused move left the outline alone.
  EXPECT_EQ(moveGrip(*simple(OdDb::kForWrite), grips, 4, {1, 1, 0}), eOk);
  EXPECT_TRUE(simple()->outlinePoints()[0].isEqualTo({1, 1}));
  // Collinear points have no centroid grip.
  const OdDbObjectId flat =
      appendToModelSpace(d.db, createSimpleObstruction(nullptr, loop({{0, 0}, {1, 0}, {2, 0}}), levelId, {}));
  // Emptied so that the count below covers this outline alone and not the five grips of the
  // square.
  grips.clear();
  ASSERT_EQ(VhSimpleObstructionObj::cast(flat.openObject().get())->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0),
            eOk);
  EXPECT_EQ(grips.size(), 3u);
  // The triangle's mid snaps: edge 3-1 first.
  const OdDbObjectId tri =
      appendToModelSpace(d.db, createSimpleObstruction(nullptr, loop({{0, 0}, {4, 0}, {0, 4}}), levelId, {}));
  OdGePoint3dArray points;
  OdIntArray geomIds;
  ASSERT_EQ(VhSimpleObstructionObj::cast(tri.openObject().get())
                ->getOsnapPoints(OdDb::kOsModeMid, 0, {}, {}, OdGeMatrix3d(), points, geomIds),
            eOk);
  // The closing edge from (0, 4) to (0, 0) gives (0, 2), then the edge along x gives (2, 0) and
  // the slanted one (2, 2). Callers that pick a snap by index depend on this order.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(points[0].isEqualTo({0, 2, 0}) && points[1].isEqualTo({2, 0, 0}) && points[2].isEqualTo({2, 2, 0}));

  // The advanced one: midpoint (index 1), start, end; an end dragged onto the start is ignored.
  VhAdvancedObstructionObjPtr a = advanced(1, 0.4);
  a->setLevelId(levelId);
  const OdDbObjectId aid = appendToModelSpace(d.db, a);
  // The pointer from the creation is dropped before the helper below opens the same object by its
  // id.
  a.release();
  const auto adv = [&](OdDb::OpenMode mode = OdDb::kForRead) {
    return VhAdvancedObstructionObj::cast(aid.openObject(mode).get());
  };
  grips.clear();
  ASSERT_EQ(adv()->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(grips.size(), 3u);
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo({2, 0, 0}));
  // The offset would bring the end from (4, 0) to (0, 0), leaving a segment without a direction.
  // Unlike the refused vertex above, this returns eOk and simply changes nothing.
  EXPECT_EQ(moveGrip(*adv(OdDb::kForWrite), grips, 2, {-4, 0, 0}), eOk);
  EXPECT_TRUE(adv()->locationSegment().endPoint().isEqualTo({4, 0}));
  // The end turned a quarter: the body keeps its side (right of the segment).
  EXPECT_EQ(moveGrip(*adv(OdDb::kForWrite), grips, 2, {-4, 4, 0}), eOk);
  EXPECT_TRUE(adv()->locationSegment().endPoint().isEqualTo({0, 4}));
  // The segment now runs from (0, 0) to (0, 4), and right of the direction (0, 1) is (1, 0).
  EXPECT_NEAR(adv()->perpDir().x, 1.0, 1e-12);
  points.clear();
  ASSERT_EQ(adv()->getOsnapPoints(OdDb::kOsModeMid, 0, {}, {}, OdGeMatrix3d(), points, geomIds), eOk);
  // With the body centred on x = 0 and 0.4 wide, the midpoints at y = 2 come from the face on the
  // side point's side at x 0.2, the centre line, and the far face at x -0.2.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_TRUE(points[0].isEqualTo({0.2, 2, 0}) && points[1].isEqualTo({0, 2, 0}) && points[2].isEqualTo({-0.2, 2, 0}));
}

TEST_F(ObstructionKinds, AFiledPointCountBeyondTheDataIsRefused) {
  VhSimpleObstructionObjPtr s = createSimpleObstruction(nullptr, loop({{0, 0}, {2, 0}, {1, 1}}), {}, {});
  // One count below zero, one just past the three points written, and one so large that reserving
  // room for it before checking would be costly.
  for (const OdInt32 count : {OdInt32(-1), OdInt32(4), OdInt32(100000000)}) {
    SCOPED_TRACE(count);
    OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
    // The qualified call writes only the base class's fields. The outline's part then follows by
    // hand, so that the count can disagree with the points after it.
    s->VhObstructionObj::dwgOutFields(&out);
    out.wrInt16(1);
    out.wrInt32(count);
    for (int i = 0; i < 3; ++i) out.wrPoint2d(OdGePoint2d(i, 0));
    OdDbMemoryFiler in(OdDb::kCopyFiler, d.db);
    in.attach(out.buffer());
    EXPECT_NE(VhSimpleObstructionObj::createObject()->dwgInFields(&in), eOk);
  }
}
