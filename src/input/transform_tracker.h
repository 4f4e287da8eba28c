#pragma once
// The preview of moving, copying, rotating and mirroring the working selection: the point
// tracker of those operations keeps one drag preview per previewed element (a fresh clone of the
// element transformed by the whole current transform at every cursor move; transforms never
// accumulate) and draws the rubber line from the base point, the rotation arc on the cursor's
// side and the operation's live dimension. The operation owns the state record the tracker reads
// and writes.

#include <vector>

#include "input/overlay_point_tracker.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ents/OdDbDimension.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/gi/OdGiDrawableImpl.h"

class OdDbEntity;
class OdDbSelectionSet;

// What the operation and its tracker share.
struct TransformState {
  enum Step { kDone = 0, kBasePoint = 1, kSecondPoint = 2, kAngle = 3 };
  enum Kind { kMove = 0, kRotate = 1, kMirror = 2 };
  // The vector before the cursor first leaves the base point.
  static constexpr double kInitialVectorX = 0.001;

  int step = kBasePoint;
  int kind = kMove;
  OdGePoint3d basePoint;
  OdGePoint3d currentPoint;
  OdGeVector3d vector{kInitialVectorX, 0.0, 0.0};
  double angle = 0.0;
  OdSmartPtr<OdDbDimension> dimension;
};

// One previewed element: a clone of it drawn as an outline, made again from the drawing at every
// transform; nothing when the element refuses to be cloned for dragging.
class VhEntityDragPreview : public OdGiDrawableImpl<OdGiDrawable> {
public:
  static OdSmartPtr<VhEntityDragPreview> make(const OdDbObjectId& id);
  void refreshClone();
  OdDbEntity* previewClone() const;
  const OdDbObjectId& entityId() const { return id_; }

  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void viewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdDbObjectId id_;
  OdSmartPtr<OdDbEntity> clone_;
};
using VhEntityDragPreviewPtr = OdSmartPtr<VhEntityDragPreview>;

class EntitiesTransformCmdTracker : public OverlayPointTracker<OdEdPointDefTracker> {
public:
  EntitiesTransformCmdTracker(TransformState* state, const OdCmEntityColor& colour, const OdDbObjectId& arcLinetype);
  ~EntitiesTransformCmdTracker() override;

  // Previews for the set's walls, roofs, backgrounds and shadow obstacles (openings, rooms,
  // thermal bridges and the other dependants follow the transform without a preview).
  void setEntities(const OdDbSelectionSet* selection);
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override;

  const std::vector<VhEntityDragPreviewPtr>& previews() const { return previews_; }
  // The transform the previews were last drawn with.
  const OdGeMatrix3d& matrix() const { return matrix_; }
  // The arc the drawing shows in step 3: its normal and sweep.
  void shownArc(OdGeVector3d& normal, double& sweep) const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  void transformPreviews(const OdGeMatrix3d& matrix);

  TransformState* state_;
  std::vector<VhEntityDragPreviewPtr> previews_;
  OdCmEntityColor colour_;
  OdDbObjectId arcLinetype_;
  OdGeMatrix3d matrix_;
};

// The angle from a to b about +Z, in [0, 2 pi).
double angleAboutZ(const OdGeVector3d& a, const OdGeVector3d& b);
