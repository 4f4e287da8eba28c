#pragma once
// The device's view: camera, viewport rectangle, render mode, root drawables with their models
// and what was recorded for each at the last update, kept in GL buffers. An update draws again
// from the record; it records a root again only when its model reported a change, its render
// mode or the view's clip planes changed, it draws per view (regenerated at every draw), or it has
// no model and the view was invalidated. It is also the viewport that drawables query while they
// draw, and it hit-tests the record for select.

#include <vector>

#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiViewport.h"
#include "od/gs/GsCamera.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/OdGsView.h"

class GsGlDevice;

// Half-size in pixels of the box a one-point selection tests.
inline constexpr int kGsDefaultPickAperture = 5;

class GsGlView : public OdGsView, public OdGiViewport {
public:
  GsGlView() = default;
  ~GsGlView() override;
  GsGlView(const GsGlView&) = delete;
  GsGlView& operator=(const GsGlView&) = delete;
  void init(GsGlDevice* pDevice, const OdGsClientViewInfo* pInfo);
  // The device is going with its GL context (and every buffer in it): the view forgets both.
  void detachDevice();
  // Every root is recorded again at the next update (the device's palette changed).
  void invalidateRecords() { ++m_recordGeneration; }

  // OdGsView
  OdGsDevice* device() const override;
  void clientViewInfo(OdGsClientViewInfo& info) const override { info = m_info; }
  void setMode(RenderMode mode) override;
  RenderMode mode() const override { return m_mode; }
  bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) override;
  bool erase(OdGiDrawable* pSceneGraph) override;
  void eraseAll() override;
  OdUInt32 numRootDrawables() const override { return static_cast<OdUInt32>(m_roots.size()); }
  void invalidate() override;
  void invalidate(const OdGsDCRect&) override { invalidate(); }
  bool isValid() const override;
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
  void setFrontClip(double d) override { m_frontClip = d; }
  double frontClip() const override { return m_frontClip; }
  void setBackClip(double d) override { m_backClip = d; }
  double backClip() const override { return m_backClip; }
  void setEnableFrontClip(bool on) override { m_frontClipOn = on; }
  bool isFrontClipped() const override { return m_frontClipOn; }
  void setEnableBackClip(bool on) override { m_backClipOn = on; }
  bool isBackClipped() const override { return m_backClipOn; }
  void zoom(double zoomFactor) override;
  void dolly(const OdGeVector3d& v) override;
  void dolly(double x, double y, double z) override { dolly(OdGeVector3d(x, y, z)); }
  void orbit(double xOrbit, double yOrbit) override;
  void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) override;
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
  void select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor,
              SelectionMode mode = kCrossing) override;

  // OdGiViewport
  // During a selection callback: the transforms of the drawable being reported.
  OdGeMatrix3d getModelToEyeTransform() const override { return viewingMatrix() * m_reportedModelToWorld; }
  OdGeMatrix3d getEyeToModelTransform() const override { return getModelToEyeTransform().inverse(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return viewingMatrix(); }
  OdGeMatrix3d getEyeToWorldTransform() const override { return viewingMatrix().inverse(); }
  bool doPerspective(OdGePoint3d& p) const override;
  bool doInversePerspective(OdGePoint3d& p) const override;
  void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& density, bool bUsePerspective = true) const override;
  OdGePoint3d getCameraLocation() const override { return m_camera.position(); }
  OdGePoint3d getCameraTarget() const override { return m_camera.target(); }
  OdGeVector3d getCameraUpVector() const override { return m_camera.upVector(); }
  OdGeVector3d viewDir() const override { return m_camera.target() - m_camera.position(); }
  OdUInt32 viewportId() const override { return static_cast<OdUInt32>(m_info.viewportId); }
  OdInt16 acadWindowId() const override { return static_cast<OdInt16>(m_info.acadWindowId); }
  void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;

  // For the device: records what is stale, then draws every pass into the current GL context
  // of a deviceWidth x deviceHeight buffer.
  void render(int deviceWidth, int deviceHeight, bool discardBackFaces);
  // The world box of everything recorded at the last update; false when nothing was drawn.
  bool drawnExtents(OdGeExtents3d& extents) const;
  // The camera with the pixel rectangle of the device's present size.
  GsCamera camera() const;

private:
  // The block transforms of the drawable a selection callback reports; identity otherwise.
  OdGeMatrix3d m_reportedModelToWorld;
  struct Root {
    OdGiDrawablePtr drawable;
    OdGsModelPtr model;
    GsGraphics graphics;
    // The GL buffers of the record's vertices, colours and line segment ends (0 before the first
    // draw) and whether they hold the present record and its present lighting.
    unsigned vertexBuffer = 0;
    unsigned colorBuffer = 0;
    unsigned indexBuffer = 0;
    bool uploaded = false;
  };
  void regenerate(Root& root);
  std::vector<double> clipKey() const;
  void drawPrimitives(Root& root, bool discardBackFaces);
  // Hands the root's buffers to the device for deletion while its context is current.
  void releaseBuffers(Root& root);
  // The view's render mode, or 2D for a root whose model has the 2D wireframe style.
  RenderMode modeOf(const Root& root) const;
  void drawImage(const GsPrimitive& p, const OdGeVector3d& origin);
  OdGsModel::RenderType passOf(const Root& root) const;

  GsGlDevice* m_device = nullptr;
  OdGsClientViewInfo m_info;
  RenderMode m_mode = k2DOptimized;
  GsCamera m_camera;
  OdGePoint2d m_lowerLeft{0.0, 0.0};
  OdGePoint2d m_upperRight{1.0, 1.0};
  bool m_borderVisible = false;
  OdUInt32 m_borderColor = 7;
  int m_borderWidth = 1;
  OdDbStub* m_visualStyle = nullptr;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  bool m_frontClipOn = false;
  bool m_backClipOn = false;
  std::vector<Root> m_roots;
  OdUInt64 m_viewGeneration = 1;    // bumped by invalidate: roots without a model are recorded again
  OdUInt64 m_recordGeneration = 1;  // bumped when the record of every root is stale
  bool m_drawn = false;             // false after invalidate until the next update
};
