/*
 * Answers two interfaces from one set of fields: callers steer the view through OdGsView, and
 * drawables query the same state through OdGiViewport. Camera setters change m_camera, while the
 * clip, border, mode and style setters write fields of their own. The matrix getters do not read
 * m_camera directly; they go through camera(), which adds the device's pixel rectangle, obtained
 * through the subclass's deviceRect. The eye transforms are in turn derived from viewingMatrix, so
 * a change to the camera shows in every transform at the next call, with no cached matrix to
 * refresh.
 */
#pragma once
// What every view of a device shares, whatever it draws with: the client's view information,
// the render mode, the camera with its field, lens, front and back clips, the viewport
// rectangle on the device with its border, the visual style; and, as the viewport drawables
// ask about while they draw, the transforms between world, eye and device coordinates. The
// device's pixel size comes from the subclass.

#include "od/gi/OdGiViewport.h"
#include "od/gs/GsCamera.h"
#include "od/gs/OdGsView.h"

class GsViewBase : public OdGsView, public OdGiViewport {
public:
  // OdGsView
  void clientViewInfo(OdGsClientViewInfo& info) const override { info = m_info; }
  void setMode(RenderMode mode) override { m_mode = mode; }
  RenderMode mode() const override { return m_mode; }
  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector, double fieldWidth,
               double fieldHeight, Projection projection = kParallel) override;
  OdGePoint3d position() const override { return m_camera.position(); }
  OdGePoint3d target() const override { return m_camera.target(); }
  OdGeVector3d upVector() const override { return m_camera.upVector(); }
  double fieldWidth() const override { return m_camera.fieldWidth(); }
  double fieldHeight() const override { return m_camera.fieldHeight(); }
  bool isPerspective() const override { return m_camera.isPerspective(); }
  double lensLength() const override { return m_camera.lensLength(); }
  void setLensLength(double lensLength) override;
  // Distance and switch are kept apart, for the back clip too: setFrontClip(5.0) alone leaves
  // isFrontClipped() false, and switching the clip off keeps 5.0 for the next time it is switched
  // on.
  void setFrontClip(double d) override { m_frontClip = d; }
  double frontClip() const override { return m_frontClip; }
  void setBackClip(double d) override { m_backClip = d; }
  double backClip() const override { return m_backClip; }
  void setEnableFrontClip(bool on) override { m_frontClipOn = on; }
  bool isFrontClipped() const override { return m_frontClipOn; }
  void setEnableBackClip(bool on) override { m_backClipOn = on; }
  bool isBackClipped() const override { return m_backClipOn; }
  void zoom(double zoomFactor) override;
  void dolly(const OdGeVector3d& v) override { m_camera.dolly(v); }
  // Goes through the virtual vector overload, so a subclass that overrides that one changes both.
  void dolly(double x, double y, double z) override { dolly(OdGeVector3d(x, y, z)); }
  void orbit(double xOrbit, double yOrbit) override { m_camera.orbit(xOrbit, yOrbit); }
  void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) override;
  // This and the next three getters build a fresh camera() on each call, so they follow a change
  // in the device's size without being told of it.
  OdGeMatrix3d viewingMatrix() const override { return camera().viewingMatrix(); }
  OdGeMatrix3d projectionMatrix() const override { return camera().projectionMatrix(); }
  OdGeMatrix3d screenMatrix() const override { return camera().screenMatrix(); }
  OdGeMatrix3d worldToDeviceMatrix() const override { return camera().worldToDeviceMatrix(); }
  void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) override;
  void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  void setViewportBorderVisibility(bool visible) override { m_borderVisible = visible; }
  bool isViewportBorderVisible() const override { return m_borderVisible; }
  void setViewportBorderProperties(OdUInt32 color, int width) override;
  void getViewportBorderProperties(OdUInt32& color, int& width) const override;
  void setVisualStyle(OdDbStub* id) override { m_visualStyle = id; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }

  // OdGiViewport
  OdGeMatrix3d getModelToEyeTransform() const override { return viewingMatrix(); }
  // Inverts the virtual getModelToEyeTransform rather than viewingMatrix, so a subclass that puts
  // a model transform into that method gets the matching inverse here. In this class model and
  // world coordinates are the same.
  OdGeMatrix3d getEyeToModelTransform() const override { return getModelToEyeTransform().inverse(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return viewingMatrix(); }
  OdGeMatrix3d getEyeToWorldTransform() const override { return viewingMatrix().inverse(); }
  bool doPerspective(OdGePoint3d& p) const override;
  bool doInversePerspective(OdGePoint3d& p) const override;
  void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& density, bool bUsePerspective = true) const override;
  OdGePoint3d getCameraLocation() const override { return m_camera.position(); }
  OdGePoint3d getCameraTarget() const override { return m_camera.target(); }
  OdGeVector3d getCameraUpVector() const override { return m_camera.upVector(); }
  // Points from the camera towards the target, the opposite of the direction in OdAbstractViewPE,
  // and is not normalised: position (0, 0, 5) with target (0, 0, 0) gives (0, 0, -5).
  OdGeVector3d viewDir() const override { return m_camera.target() - m_camera.position(); }
  OdUInt32 viewportId() const override { return static_cast<OdUInt32>(m_info.viewportId); }
  OdInt16 acadWindowId() const override { return static_cast<OdInt16>(m_info.acadWindowId); }
  void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;

  // The camera with the pixel rectangle of the device's present size.
  GsCamera camera() const;

protected:
  GsViewBase() = default;
  // The device's output rectangle; false without a device.
  virtual bool deviceRect(OdGsDCRect& rect) const = 0;

  // viewportId and acadWindowId answer from this copy, and clientViewInfo assigns it whole to the
  // caller's structure.
  OdGsClientViewInfo m_info;
  RenderMode m_mode = k2DOptimized;
  // Enough by itself for position, target, up vector, field and lens; whatever depends on device
  // pixels has to use camera() instead.
  GsCamera m_camera;
  // The rectangle starts with sides of length 1, so it is not empty before the first setViewport.
  OdGePoint2d m_lowerLeft{0.0, 0.0};
  OdGePoint2d m_upperRight{1.0, 1.0};
  bool m_borderVisible = false;
  OdUInt32 m_borderColor = 7;
  int m_borderWidth = 1;
  // Held as a plain pointer: the view neither opens nor frees what it refers to.
  OdDbStub* m_visualStyle = nullptr;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  bool m_frontClipOn = false;
  bool m_backClipOn = false;
};
