// Layout views from a database: one view per active viewport record with its camera, model
// space drawn and selected by entity id, cameras read and written through OdAbstractViewPE on
// views and records alike, zoom extents with its margin.

#include <gtest/gtest.h>

#include <vector>

#include "gs_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdDbGsManager.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"

// An entity that draws a line between two points, in its own colour.
class GsLineEntity : public OdDbEntity {
public:
  // Declares the runtime class plumbing that the fixture relies on: desc, rxInit and createObject.
  ODRX_DECLARE_MEMBERS(GsLineEntity);
  OdGePoint3d a, b;

protected:
  // The line goes out once as world geometry; returning true says that no separate drawing for
  // each viewport is needed.
  bool subWorldDraw(OdGiWorldDraw* wd) const override {
    const OdGePoint3d pts[] = {a, b};
    wd->geometry().polyline(2, pts);
    return true;
  }
  // The box is reset before the two points are added, so whatever the caller left in ext cannot
  // widen the result.
  OdResult subGetGeomExtents(OdGeExtents3d& ext) const override {
    ext = OdGeExtents3d();
    ext.addPoint(a);
    ext.addPoint(b);
    return eOk;
  }
};

ODRX_DEFINE_MEMBERS(GsLineEntity, OdDbEntity, GsLineEntity::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(GsLineEntity);

namespace {

// Each test gets a fresh database whose model space holds one magenta line, and a drawing context
// bound to that database.
class GsLayoutTest : public GsFixture {
protected:
  void SetUp() override {
    GsFixture::SetUp();
    // SetUp runs for each test but the class is registered once per process; a non-null desc means
    // an earlier test did it.
    if (GsLineEntity::desc() == nullptr) GsLineEntity::rxInit();
    db = testHost().createDatabase(true, OdDb::kMetric);
    ctx.setDatabase(db.get());
    OdSmartPtr<OdDbBlockTableRecord> ms =
        OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    OdSmartPtr<GsLineEntity> e = GsLineEntity::createObject();
    // Defaults come first, because they set the colour too and would overwrite the magenta if
    // applied afterwards.
    e->setDatabaseDefaults(db.get());
    e->setColor(OdCmColor(OdCmEntityColor(255, 0, 255)));
    // 80 units along world x, centred on the origin. The pixel probe, the selection point and the
    // zoom figures below depend on these ends.
    e->a = OdGePoint3d(-40, 0, 0);
    e->b = OdGePoint3d(40, 0, 0);
    lineId = ms->appendOdDbEntity(e.get());
  }
  void TearDown() override {
    // The helper was made from the device and the context, so it goes before the base fixture is
    // torn down. The context then drops the database before the last reference held here does.
    helper = nullptr;
    GsFixture::TearDown();
    ctx.setDatabase(nullptr);
    db = nullptr;
  }
  OdDbViewportTableRecordPtr activeRecord(OdDb::OpenMode mode) {
    return OdDbViewportTableRecord::cast(db->activeViewportId().openObject(mode).get());
  }

  OdDbDatabasePtr db;
  OdStaticRxObject<OdGiContextForDbDatabase> ctx;
  OdDbObjectId lineId;
  OdGsLayoutHelperPtr helper;
};

TEST_F(GsLayoutTest, OneViewPerActiveRecordWithItsCamera) {
  {
    // The block closes the record again before the layout setup below has to read it.
    OdDbViewportTableRecordPtr rec = activeRecord(OdDb::kForWrite);
    rec->setTarget(OdGePoint3d(0, 0, 0));
    rec->setCenterPoint(OdGePoint2d(0, 0));
    // A field as large as the window in pixels gives one world unit per pixel, so world (0, 0)
    // falls at pixel (100, 60).
    rec->setWidth(kWidth);
    rec->setHeight(kHeight);
  }
  helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
  ASSERT_FALSE(helper.isNull());
  ASSERT_EQ(helper->numViews(), 1);
  OdGsView* v = helper->activeView();
  ASSERT_NE(v, nullptr);
  OdGsClientViewInfo info;
  v->clientViewInfo(info);
  EXPECT_EQ(info.viewportObjectId, db->activeViewportId().stub());
  EXPECT_DOUBLE_EQ(v->fieldWidth(), kWidth);
  helper->update();
  // World y 0 is the border between rows 59 and 60, and either may receive the line. Adding the
  // red of both passes whichever was chosen.
  EXPECT_EQ(pixel(100, 59)[0] + pixel(100, 60)[0] > 200, true);  // the magenta line at world y 0

  // Copies the ids out during the callback; a later hit overwrites an earlier one.
  struct Collect : OdGsSelectionReactor {
    std::vector<const OdGiPathNode*> nodes;
    OdDbStub* id = nullptr;
    OdDbStub* parentId = nullptr;
    OdUInt32 selected(const OdGiPathNode& n, const OdGiViewport&) override {
      id = n.persistentDrawableId();
      parentId = n.parent() != nullptr ? n.parent()->persistentDrawableId() : nullptr;
      return kContinue;
    }
  } c;
  const OdGsDCPoint at{100, 60};
  v->select(&at, 1, &c, OdGsView::kPoint);
  EXPECT_EQ(c.id, lineId.stub());
  // The parent in the path is the model space record, which shows that the line was reached
  // through its block and not added to the view by itself.
  EXPECT_EQ(c.parentId, db->getModelSpaceId().stub());
}

TEST_F(GsLayoutTest, NoDatabaseIsAnError) {
  OdStaticRxObject<OdGiContextForDbDatabase> empty;
  EXPECT_THROW(OdDbGsManager::setupActiveLayoutViews(device.get(), &empty), OdError);
}

TEST_F(GsLayoutTest, RecordCameraRoundTripsThroughTheProtocolExtension) {
  OdDbViewportTableRecordPtr rec = activeRecord(OdDb::kForWrite);
  OdAbstractViewPEPtr pe(rec.get());
  const OdGeVector3d dir(1, -1, 1), up(0, 0, 1);
  // The up vector is deliberately not perpendicular to the direction, so the record has to
  // straighten it.
  pe->setView(rec.get(), OdGePoint3d(1, 2, 3), dir, up, 30, 20, false, OdGeVector2d(4, 5));
  EXPECT_EQ(pe->target(rec.get()), OdGePoint3d(1, 2, 3));
  // Only the heading is compared, since the length of the returned direction is not part of the
  // contract tested.
  EXPECT_NEAR(pe->direction(rec.get()).normal().dotProduct(dir.normal()), 1.0, 1e-12);
  const OdGeVector3d gotUp = pe->upVector(rec.get());
  // Up minus its part along the direction: (0, 0, 1) - (1, -1, 1) / 3 = (-1/3, 1/3, 2/3), then
  // scaled to unit length.
  const OdGeVector3d wantUp = (up - dir.normal() * up.dotProduct(dir.normal())).normal();
  EXPECT_NEAR(gotUp.dotProduct(wantUp), 1.0, 1e-9);
  EXPECT_EQ(pe->viewOffset(rec.get()), OdGeVector2d(4, 5));
  EXPECT_DOUBLE_EQ(pe->fieldWidth(rec.get()), 30);
  // The GS view takes the same camera: the target moves by the offset into the middle.
  OdAbstractViewPEPtr vpe(view.get());
  vpe->setView(view.get(), pe->target(rec.get()), pe->direction(rec.get()), gotUp, 30, 20, false,
               pe->viewOffset(rec.get()));
  // The offset is measured along the eye axes, not the world ones: from target (1, 2, 3) it leads
  // to about (1.79, 6.87, 7.08).
  const OdGePoint3d expectedCentre = pe->eyeToWorld(rec.get()) * OdGePoint3d(4, 5, 0);
  EXPECT_NEAR(view->target().distanceTo(expectedCentre), 0.0, 1e-9);
  EXPECT_NEAR(view->upVector().dotProduct(wantUp), 1.0, 1e-9);
}

TEST_F(GsLayoutTest, ZoomExtentsFramesTheModelTimesTheFactor) {
  OdDbViewportTableRecordPtr rec = activeRecord(OdDb::kForWrite);
  OdAbstractViewPEPtr pe(rec.get());
  // Starts well away from the line with a 10 by 5 field, so the zoom has to change both the centre
  // and the size.
  pe->setView(rec.get(), OdGePoint3d(100, 100, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 10, 5, false);
  ASSERT_TRUE(pe->zoomExtents(rec.get()));
  // The line is 80 long and flat: the width decides, the record's 2:1 aspect stays.
  EXPECT_NEAR(pe->fieldWidth(rec.get()), 80 * 1.02, 1e-9);
  // The line has no height of its own; 40.8 follows from the width 81.6 and the 2:1 aspect.
  EXPECT_NEAR(pe->fieldHeight(rec.get()), 40 * 1.02, 1e-9);
  // Target and offset are judged together, because the centre may be reached by moving either one.
  const OdGePoint3d centre = pe->eyeToWorld(rec.get()) *
                             OdGePoint3d(pe->viewOffset(rec.get()).x, pe->viewOffset(rec.get()).y, 0);
  EXPECT_NEAR(centre.distanceTo(OdGePoint3d(0, 0, 0)), 0.0, 1e-9);
}

TEST_F(GsLayoutTest, GridSnapAndUcsGoThroughTheViewportData) {
  OdDbViewportTableRecordPtr rec = activeRecord(OdDb::kForWrite);
  // Values are written through the extension and read from the record, or the other way round, to
  // show that both share one store.
  OdDbAbstractViewportDataPtr vd(rec.get());
  vd->setGridOn(rec.get(), true);
  vd->setGridIncrement(rec.get(), OdGeVector2d(0.25, 0.5));
  vd->setSnapIncrement(rec.get(), OdGeVector2d(0.1, 0.1));
  EXPECT_TRUE(rec->gridEnabled());
  EXPECT_EQ(vd->gridIncrement(rec.get()), OdGeVector2d(0.25, 0.5));
  EXPECT_EQ(rec->snapIncrements(), OdGeVector2d(0.1, 0.1));
  // One zero component is enough for refusal, and the valid 1.0 beside it must not be stored
  // either.
  EXPECT_THROW(vd->setGridIncrement(rec.get(), OdGeVector2d(0.0, 1.0)), OdError);
  EXPECT_EQ(vd->gridIncrement(rec.get()), OdGeVector2d(0.25, 0.5));
  // The major count is kept by the record; a grid without minor intervals is refused and
  // leaves the stored count.
  EXPECT_EQ(vd->gridMajor(rec.get()), 5);
  vd->setGridMajor(rec.get(), 10);
  EXPECT_EQ(rec->gridMajor(), 10);
  EXPECT_THROW(vd->setGridMajor(rec.get(), 0), OdError);
  EXPECT_EQ(vd->gridMajor(rec.get()), 10);
  // Two equal axes span no plane, so they cannot define a coordinate system.
  EXPECT_THROW(vd->setUcs(rec.get(), OdGePoint3d(), OdGeVector3d::kXAxis, OdGeVector3d::kXAxis), OdError);
}

TEST_F(GsLayoutTest, RenderModeAndVisualStyleAreKeptByTheRecord) {
  OdDbViewportTableRecordPtr rec = activeRecord(OdDb::kForWrite);
  OdAbstractViewPEPtr pe(rec.get());
  EXPECT_EQ(pe->renderMode(rec.get()), OdGsView::k2DOptimized);
  EXPECT_EQ(pe->visualStyle(rec.get()), nullptr);
  pe->setRenderMode(rec.get(), OdGsView::kGouraudShadedWithWireframe);
  // The record uses the database enumeration and the extension the view's, so the mode is checked
  // on both sides of the conversion.
  EXPECT_EQ(rec->renderMode(), OdDb::kGouraudShadedWithWireframe);
  EXPECT_EQ(pe->renderMode(rec.get()), OdGsView::kGouraudShadedWithWireframe);
  // A viewport cannot keep the view-only modes; the stored one stays.
  EXPECT_THROW(pe->setRenderMode(rec.get(), OdGsView::kBoundingBox), OdError);
  EXPECT_THROW(pe->setRenderMode(rec.get(), OdGsView::kNone), OdError);
  EXPECT_EQ(pe->renderMode(rec.get()), OdGsView::kGouraudShadedWithWireframe);
  // Any object id stands for the visual style here: the record only keeps the reference.
  const OdDbObjectId styleId = rec->objectId();
  pe->setVisualStyle(rec.get(), styleId);
  EXPECT_EQ(rec->visualStyle(), styleId);
  EXPECT_EQ(pe->visualStyle(rec.get()), styleId.stub());
}

TEST_F(GsLayoutTest, ViewWithoutTheExtensionIsRefused) {
  // Any runtime object without the view extension serves here; the refusal comes from constructing
  // the pointer, before a method is called.
  OdStaticRxObject<OdGiContextForDbDatabase> notAView;
  EXPECT_THROW(OdAbstractViewPEPtr(static_cast<OdRxObject*>(&notAView)), OdError);
}

}  // namespace
