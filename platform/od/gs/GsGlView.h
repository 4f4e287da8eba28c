#pragma once
// The device's view: camera, viewport rectangle, render mode, root drawables with their models
// and what was recorded for each at the last update, kept in GL buffers. An update draws again
// from the record; it records a root again only when its model reported a change, its render
// mode or the view's clip planes changed, it draws per view (regenerated at every draw), or it has
// no model and the view was invalidated. When only persistent drawables inside a root changed
// (entities of the block it draws) and the view draws as it did, the recording takes what the
// others drew last time instead of drawing them again. It is also the viewport that drawables query while they
// draw, and it hit-tests the record for select.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiViewport.h"
#include "od/gs/GsDrawCache.h"
#include "od/gs/GsGraphics.h"
#include "od/gs/GsViewBase.h"

class GsGlDevice;
struct GsChildPatch;

// Half-size in pixels of the box a one-point selection tests.
inline constexpr int kGsDefaultPickAperture = 5;

// A box of device pixels (x to the right, y down), empty until something is added.
struct GsDeviceBox {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  bool any = false;
  void add(double ax, double ay, double bx, double by);
  void add(const GsDeviceBox& b) {
    if (b.any) add(b.x0, b.y0, b.x1, b.y1);
  }
  bool meets(const GsDeviceBox& b) const { return any && b.any && x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
};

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
  // For the device, before render: records what is stale and works out where on the device the
  // view's picture differs from its last frame. damageKnown() is false when only a full redraw
  // tells (the view was invalidated or drew nothing yet; its camera, rectangle, border, clips or
  // roots changed; it draws in 3D or in perspective; a root's children came in another order);
  // damage() is then the box the differences lie in, grown for line widths and point sizes, and
  // empty when the picture is the same.
  void prepare();
  bool damageKnown() const { return m_damageKnown; }
  const GsDeviceBox& damage() const { return m_damage; }
  // For the device: records what is stale, then draws every pass into the current GL context
  // of a deviceWidth x deviceHeight buffer. With a rectangle (the device cleared it, the rest
  // of the buffer holds the last frame), only inside it: every primitive that may touch it, in
  // drawing order, so that its pixels are those of a full redraw.
  void render(int deviceWidth, int deviceHeight, bool discardBackFaces, const OdGsDCRect* only = nullptr);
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
    float reach = 1.0f;  // the widest line or point of the record, in pixels
    // Each child's run's box on the device under the transform boxesFor (boxesKnown), for a
    // redraw of a rectangle to pass over the children elsewhere at the cost of a comparison.
    std::vector<GsDeviceBox> runBoxes;
    OdGeMatrix3d boxesFor;
    bool boxesKnown = false;
    // The runs by the square cells of device pixels their boxes meet, and those that meet too
    // many to list (wide): a redraw of a rectangle looks only at the runs of the cells it
    // meets. Made with the boxes when the runs hold every primitive of the record in order
    // (cellsKnown), else the runs are walked.
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> runCells;
    std::vector<std::uint32_t> wideRuns;
    bool cellsKnown = false;
  };
  void regenerate(Root& root);
  // While preparing: where the root's new record shows differently from the last (previous);
  // lastRuns: the children of the last recording when the new one kept some of them.
  void noteDamage(const Root& root, const GsGraphics& previous, const std::vector<GsChildCache::Run>* lastRuns);
  void addDamage(const OdGeExtents3d& extents);
  GsDeviceBox deviceBoxOf(const OdGeExtents3d& extents) const;
  GsDeviceBox deviceBoxOf(const GsPrimitive& p) const;
  // What the view's pixels follow besides the records: transforms, rectangle, border, clips,
  // the roots in order with their passes and origins, the depth range.
  std::vector<double> frameKey() const;
  void depthRange(double& zLo, double& zHi) const;
  // The root's primitives that may touch the box, drawn in their order.
  void drawTouching(Root& root, const GsDeviceBox& box, bool discardBackFaces);
  // The runs' device boxes (and their cells) made again for the present transform.
  void makeRunBoxes(Root& root);
  // The run in, or out of, the cells its box meets.
  static void placeRun(Root& root, std::uint32_t run, const GsDeviceBox& box, bool in);
  // The parts of the root's new record, taking over those whose children were all kept.
  void layoutParts(Root& root);
  // The same after a patch of the record: the parts of the children drawn again are built anew.
  void patchParts(Root& root, const GsChildPatch& patched);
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
  // The last frame's key, the widest line or point it drew, and what prepare found.
  std::vector<double> m_frameKey;
  float m_frameReach = 1.0f;
  bool m_preparing = false;
  bool m_prepared = false;  // prepare recorded the roots for the render that follows
  bool m_damageKnown = false;
  GsDeviceBox m_damage;
  OdGeMatrix3d m_worldToDevice;
  // The GL buffers of what a redraw of a rectangle submits.
  Part m_touching;
};
