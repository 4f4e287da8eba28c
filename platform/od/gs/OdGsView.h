#pragma once
// A view of a device: a camera, a viewport rectangle on the device, a render mode and the root
// drawables it shows with their models, drawn in the order they were added.
// Coordinates: world -> eye (viewingMatrix: target at the origin, x right, y up, z towards the
// camera) -> normalised (projectionMatrix: the field maps onto 0..1 in x and y) -> device pixels
// (screenMatrix: onto the viewport's pixel rectangle, y down). In perspective the projection
// has a non-trivial last row; apply it with odgsTransformProjective.

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gs/OdGsClientViewInfo.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsModel.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdGiDrawable;
class OdGsDevice;
class OdGsSelectionReactor;

class OdGsView : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsView);

  enum RenderMode { kBoundingBox = -1, k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3,
                    kGouraudShaded = 4, kFlatShadedWithWireframe = 5, kGouraudShadedWithWireframe = 6,
                    kNone = 7 };
  enum Projection { kParallel = 0, kPerspective = 1 };
  enum SelectionMode { kWindow = 0, kCrossing = 1, kFence = 2, kWPoly = 3, kCPoly = 4, kPoint = 16 };

  virtual OdGsDevice* device() const = 0;
  virtual void clientViewInfo(OdGsClientViewInfo& info) const = 0;

  virtual void setMode(RenderMode mode) = 0;
  virtual RenderMode mode() const = 0;

  // Root drawables: add appends (false for null or one already shown), erase removes.
  virtual bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) = 0;
  virtual bool erase(OdGiDrawable* pSceneGraph) = 0;
  virtual void eraseAll() = 0;
  virtual OdUInt32 numRootDrawables() const = 0;

  virtual void invalidate() = 0;
  virtual void invalidate(const OdGsDCRect& rect) = 0;
  virtual bool isValid() const = 0;

  // The up vector is made orthogonal to the view direction; a field side <= 0 or a target on
  // the camera position is refused with OdError(eInvalidInput).
  virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection = kParallel) = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGePoint3d target() const = 0;
  virtual OdGeVector3d upVector() const = 0;
  virtual double fieldWidth() const = 0;
  virtual double fieldHeight() const = 0;
  virtual bool isPerspective() const = 0;
  virtual double lensLength() const = 0;
  virtual void setLensLength(double lensLength) = 0;

  virtual void setFrontClip(double distance) = 0;
  virtual double frontClip() const = 0;
  virtual void setBackClip(double distance) = 0;
  virtual double backClip() const = 0;
  virtual void setEnableFrontClip(bool enable) = 0;
  virtual bool isFrontClipped() const = 0;
  virtual void setEnableBackClip(bool enable) = 0;
  virtual bool isBackClipped() const = 0;

  // Field width and height divided by the factor (> 0).
  virtual void zoom(double zoomFactor) = 0;
  // Camera and target moved by a vector in eye coordinates.
  virtual void dolly(const OdGeVector3d& dollyVector) = 0;
  virtual void dolly(double xDolly, double yDolly, double zDolly) = 0;
  // The camera turned about the target: xOrbit about the eye x axis, then yOrbit about the up
  // vector, in radians.
  virtual void orbit(double xOrbit, double yOrbit) = 0;
  // Frames the world box (given in world coordinates) in the view, keeping the direction.
  virtual void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) = 0;

  virtual OdGeMatrix3d viewingMatrix() const = 0;
  virtual OdGeMatrix3d projectionMatrix() const = 0;
  virtual OdGeMatrix3d screenMatrix() const = 0;
  virtual OdGeMatrix3d worldToDeviceMatrix() const = 0;

  // The part of the device the view covers, in normalised device coordinates (0..1, y up).
  virtual void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) = 0;
  virtual void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const = 0;
  // Viewport border: visibility, colour (palette index) and width in pixels.
  virtual void setViewportBorderVisibility(bool visible) = 0;
  virtual bool isViewportBorderVisible() const = 0;
  virtual void setViewportBorderProperties(OdUInt32 color, int width) = 0;
  virtual void getViewportBorderProperties(OdUInt32& color, int& width) const = 0;
  virtual void setVisualStyle(OdDbStub* visualStyleId) = 0;
  virtual OdDbStub* visualStyle() const = 0;

  // What was drawn at the last update under the given device points: one point (a pick box of
  // the device's pick size around it), two corners of a window or crossing box, a fence (a
  // chain of segments: what it crosses or touches) or the corners of a window or crossing
  // polygon (kWPoly: wholly inside; kCPoly: inside or touching). A polygon of fewer than three
  // corners falls back to the box of the first two points.
  virtual void select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor,
                      SelectionMode mode = kCrossing) = 0;
};

using OdGsViewPtr = OdSmartPtr<OdGsView>;

// m applied to p with the division by the homogeneous coordinate that perspective needs.
OdGePoint3d odgsTransformProjective(const OdGeMatrix3d& m, const OdGePoint3d& p);
