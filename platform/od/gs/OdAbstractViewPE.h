#pragma once
// One way to read and write a camera, whether it belongs to a GS view or to a viewport record:
// target, direction (from the target towards the camera), up vector, field, perspective, lens,
// view offset (where the target sits from the view's centre, in the view plane), render mode.
// Reached as a protocol extension: OdAbstractViewPEPtr(pView) throws when pView has none.

#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/gs/OdGsView.h"

class OdAbstractViewPE : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

  virtual OdGePoint3d target(const OdRxObject* pView) const = 0;
  virtual OdGeVector3d direction(const OdRxObject* pView) const = 0;
  virtual OdGeVector3d upVector(const OdRxObject* pView) const = 0;
  virtual double fieldWidth(const OdRxObject* pView) const = 0;
  virtual double fieldHeight(const OdRxObject* pView) const = 0;
  virtual bool isPerspective(const OdRxObject* pView) const = 0;
  virtual double lensLength(const OdRxObject* pView) const = 0;
  virtual OdGeVector2d viewOffset(const OdRxObject* pView) const = 0;
  virtual OdGsView::RenderMode renderMode(const OdRxObject* pView) const = 0;
  virtual OdDbStub* visualStyle(const OdRxObject*) const { return nullptr; }

  // Throws OdError(eInvalidInput) for a zero direction or a field side <= 0.
  virtual void setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                       const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool isPerspective,
                       const OdGeVector2d& viewOffset = OdGeVector2d::kIdentity) const = 0;
  virtual void setLensLength(OdRxObject* pView, double lensLength) const = 0;
  virtual void setRenderMode(OdRxObject* pView, OdGsView::RenderMode mode) const = 0;
  virtual void setVisualStyle(OdRxObject*, OdDbStub*) const {}

  // Eye coordinates: target at the origin, x right, y up, z along the direction.
  OdGeMatrix3d eyeToWorld(const OdRxObject* pView) const;
  OdGeMatrix3d worldToEye(const OdRxObject* pView) const { return eyeToWorld(pView).inverse(); }

  // The box (world) the view shows when it zooms to its extents: the drawn extents of a GS
  // view, the model-space extents of a viewport record. False when there is nothing.
  virtual bool viewExtents(const OdRxObject* pView, OdGeExtents3d& extents) const = 0;
  // Frames the box (its own extents when none is given) enlarged by the factor, keeping the
  // direction and up vector. False, the view unchanged, when there is nothing to frame.
  bool zoomExtents(OdRxObject* pView, const OdGeExtents3d* pExtents = nullptr, double factor = 1.02) const;
};

using OdAbstractViewPEPtr = OdSmartPtr<OdAbstractViewPE>;

// The protocol extensions for GS views and viewport records; the device module attaches them.
void odgsAttachAbstractViewPE();
void odgsDetachAbstractViewPE();
