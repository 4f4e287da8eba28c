#pragma once
// The device's view: camera, viewport rectangle, render mode, root drawables with their models
// and what was recorded for each at the last update, kept in GL buffers. An update draws again
// from the record; it records a root again only when its model reported a change, its render
// mode or the view's clip planes changed, it draws per view (regenerated at every draw), or it has
// no model and the view was invalidated. When only persistent drawables inside a root changed
// (entities of the block it draws) and the view draws as it did, the recording takes what the
// others drew last time instead of drawing them again. It is also the viewport that drawables query while they
// draw, and it hit-tests the record for select.

#include <vector>

#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiViewport.h"
#include "od/gs/GsDrawCache.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/GsViewBase.h"

class GsGlDevice;

// Half-size in pixels of the box a one-point selection tests.
inline constexpr int kGsDefaultPickAperture = 5;

class GsGlView : public GsViewBase {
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
  void setMode(RenderMode mode) override;
  bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) override;
  bool erase(OdGiDrawable* pSceneGraph) override;
  void eraseAll() override;
  OdUInt32 numRootDrawables() const override { return static_cast<OdUInt32>(m_roots.size()); }
  void invalidate() override;
  void invalidate(const OdGsDCRect&) override { invalidate(); }
  bool isValid() const override;
  void select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor,
              SelectionMode mode = kCrossing) override;

  // OdGiViewport
  // During a selection callback: the transforms of the drawable being reported.
  OdGeMatrix3d getModelToEyeTransform() const override { return viewingMatrix() * m_reportedModelToWorld; }
  // For the device: records what is stale, then draws every pass into the current GL context
  // of a deviceWidth x deviceHeight buffer.
  void render(int deviceWidth, int deviceHeight, bool discardBackFaces);
  // The world box of everything recorded at the last update; false when nothing was drawn.
  bool drawnExtents(OdGeExtents3d& extents) const;

protected:
  bool deviceRect(OdGsDCRect& rect) const override;

private:
  // The block transforms of the drawable a selection callback reports; identity otherwise.
  OdGeMatrix3d m_reportedModelToWorld;
  // A part of a record as GL draws it: its primitives [first, last), what GL is handed for them
  // and the GL buffers of their vertices, colours and line segment ends (0 before the first
  // draw), with whether these hold the present part and its present lighting. A record drawn in
  // its own order (2D) whose children are kept between recordings is drawn in parts of a number
  // of children each, so that an edit builds and uploads only the parts of the children that it
  // changed; any other record is one part.
  struct Part {
    std::size_t first = 0, last = 0;
    std::vector<OdDbStub*> children;  // in order, when every primitive of the part is theirs and kept
    GsDrawCache draw;
    unsigned vertexBuffer = 0;
    unsigned colorBuffer = 0;
    unsigned indexBuffer = 0;
    bool uploaded = false;
  };
  struct Root {
    OdGiDrawablePtr drawable;
    OdGsModelPtr model;
    GsGraphics graphics;
    // What its persistent children drew, for the next recording while only some of them changed.
    GsChildCache children;
    std::vector<Part> parts;
  };
  void regenerate(Root& root);
  // The parts of the root's new record, taking over those whose children were all kept.
  void layoutParts(Root& root);
  std::vector<double> clipKey() const;
  // Where and how finely the view draws: its world-to-device transform.
  std::vector<double> drawKey() const;
  void drawPart(const GsGraphics& g, Part& part, bool discardBackFaces);
  // Hands the buffers to the device for deletion while its context is current.
  void releaseBuffers(Part& part);
  void releaseBuffers(Root& root);
  // The view's render mode, or 2D for a root whose model has the 2D wireframe style.
  RenderMode modeOf(const Root& root) const;
  void drawImage(const GsPrimitive& p, const OdGeVector3d& origin);
  OdGsModel::RenderType passOf(const Root& root) const;

  GsGlDevice* m_device = nullptr;
  std::vector<Root> m_roots;
  OdUInt64 m_viewGeneration = 1;    // bumped by invalidate: roots without a model are recorded again
  OdUInt64 m_recordGeneration = 1;  // bumped when the record of every root is stale
  bool m_drawn = false;             // false after invalidate until the next update
};
