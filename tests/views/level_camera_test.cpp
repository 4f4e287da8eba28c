// The plan view's camera on a storey.
#include "document/level_camera.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsView.h"
#include "views_fixture.h"

using LevelCamera = ViewsTest;

TEST_F(LevelCamera, LooksDownOnTheLevelThroughASlabAroundIt) {
  VhDocBase* doc = createDocument();
  ASSERT_NE(doc, nullptr);
  frameActiveViewport(doc);
  auto* view = static_cast<VhViewBase*>(addView(doc, kPlanName));
  ASSERT_NE(view, nullptr);
  OdGsView* gs = view->activeGsView();
  ASSERT_NE(gs, nullptr);
  const double width = gs->fieldWidth();
  const OdGePoint3d before = gs->target();
  ASSERT_TRUE(applyLevelCamera(*view, 6.2));
  EXPECT_NEAR(gs->target().x, before.x, 1e-9);
  EXPECT_NEAR(gs->target().y, before.y, 1e-9);
  EXPECT_NEAR(gs->target().z, 6.2, 1e-12);
  EXPECT_TRUE((gs->position() - gs->target()).isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(gs->upVector().isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_NEAR(gs->fieldWidth(), width, 1e-9);
  EXPECT_TRUE(gs->isFrontClipped());
  EXPECT_TRUE(gs->isBackClipped());
  EXPECT_EQ(gs->frontClip(), 0.02);
  EXPECT_EQ(gs->backClip(), -0.02);
  OdDbObjectPtr vp = view->activeViewportId().safeOpenObject();
  OdAbstractViewPEPtr pe(vp.get());
  EXPECT_NEAR(pe->target(vp.get()).z, 6.2, 1e-12);
  EXPECT_TRUE(pe->direction(vp.get()).normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_TRUE(pe->upVector(vp.get()).isEqualTo(OdGeVector3d::kYAxis));
  // The record keeps the area on screen: its centre (target plus offset) is the view's target.
  EXPECT_NEAR(pe->target(vp.get()).x + pe->viewOffset(vp.get()).x, gs->target().x, 1e-9);
  EXPECT_NEAR(pe->target(vp.get()).y + pe->viewOffset(vp.get()).y, gs->target().y, 1e-9);
}
