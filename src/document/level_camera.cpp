#include "document/level_camera.h"

#include "od/db/OdDbObject.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdGsView.h"
#include "views/vh_view_base.h"

bool applyLevelCamera(VhViewBase& view, double elevation) {
  OdGsView* gsView = view.activeGsView();
  if (!gsView) return false;
  OdGePoint3d target = gsView->target();
  target.z = elevation;
  const double width = gsView->fieldWidth();
  const double height = gsView->fieldHeight();
  const bool perspective = gsView->isPerspective();
  gsView->setView(target + OdGeVector3d::kZAxis, target, OdGeVector3d::kYAxis, width, height,
                  perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  gsView->setFrontClip(kLevelClipHalfDepth);
  gsView->setEnableFrontClip(true);
  gsView->setBackClip(-kLevelClipHalfDepth);
  gsView->setEnableBackClip(true);

  const OdDbObjectId viewportId = view.activeViewportId();
  OdDbObjectPtr viewport = viewportId.isNull() ? OdDbObjectPtr() : viewportId.openObject(OdDb::kForWrite);
  if (viewport.isNull()) return true;
  OdAbstractViewPEPtr pe(viewport.get());
  // The record keeps its view centre as target plus offset (as a pan writes it): a plan record
  // keeps its offset and its target's x and y, so the same area stays on screen; any other
  // record takes the graphics view's target without offset.
  OdGePoint3d recordTarget = target;
  OdGeVector2d offset(0.0, 0.0);
  if (pe->direction(viewport.get()).isParallelTo(OdGeVector3d::kZAxis) &&
      pe->direction(viewport.get()).dotProduct(OdGeVector3d::kZAxis) > 0.0 &&
      pe->upVector(viewport.get()).isEqualTo(OdGeVector3d::kYAxis) && !perspective &&
      !pe->isPerspective(viewport.get())) {
    const OdGePoint3d old = pe->target(viewport.get());
    recordTarget = OdGePoint3d(old.x, old.y, elevation);
    offset = pe->viewOffset(viewport.get());
  }
  pe->setView(viewport.get(), recordTarget, OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, width, height,
              perspective, offset);
  pe->setLensLength(viewport.get(), gsView->lensLength());
  viewport.release();
  // The view set both itself: the record's new camera is no change for it to take up.
  view.rememberViewportCamera();
  return true;
}
