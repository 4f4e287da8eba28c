#include "od/gs/GsGlView.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "od/base/OdError.h"
#include "od/db/OdDbVisualStyle.h"
#include "od/gs/GsGlDevice.h"
#include "od/gs/GsGlModel.h"
#include "od/gs/GsRecorder.h"
#include "od/gs/OdGsSelectionReactor.h"

namespace {

struct DevicePoint {
  double x, y;
};

bool segmentTouchesBox(DevicePoint a, DevicePoint b, double x0, double y0, double x1, double y1) {
  // Liang-Barsky clip of the segment against the box.
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0.0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}

bool pointInTriangle(DevicePoint p, DevicePoint a, DevicePoint b, DevicePoint c) {
  auto cross = [](DevicePoint o, DevicePoint u, DevicePoint v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool triangleTouchesBox(DevicePoint a, DevicePoint b, DevicePoint c, double x0, double y0, double x1, double y1) {
  if (segmentTouchesBox(a, b, x0, y0, x1, y1) || segmentTouchesBox(b, c, x0, y0, x1, y1) ||
      segmentTouchesBox(c, a, x0, y0, x1, y1))
    return true;
  return pointInTriangle({(x0 + x1) / 2, (y0 + y1) / 2}, a, b, c);
}

double cross(DevicePoint o, DevicePoint u, DevicePoint v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); }

bool onSegment(DevicePoint p, DevicePoint a, DevicePoint b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Closed segments: touching at an end or overlapping along a line counts.
bool segmentsIntersect(DevicePoint a, DevicePoint b, DevicePoint c, DevicePoint d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && onSegment(a, c, d)) || (d2 == 0 && onSegment(b, c, d)) || (d3 == 0 && onSegment(c, a, b)) ||
         (d4 == 0 && onSegment(d, a, b));
}

// Even-odd rule; a point on the boundary counts as inside.
bool pointInPolygon(DevicePoint p, const std::vector<DevicePoint>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const DevicePoint a = poly[i], b = poly[j];
    if (cross(a, b, p) == 0 && onSegment(p, a, b)) return true;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The screen region of a selection: a box (pick box, window, crossing), a closed polygon or an
// open fence of segments. Geometry comes as a line strip or as triangles, in device pixels.
struct SelectRegion {
  enum Kind { kBox, kPolygon, kFence } kind = kBox;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<DevicePoint> points;

  bool containsPoint(DevicePoint p) const {
    if (kind == kBox) return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    return kind == kPolygon && pointInPolygon(p, points);
  }
  // Whether the segment meets the region's boundary (the edges of a polygon, the fence itself).
  bool crossesBoundary(DevicePoint a, DevicePoint b) const {
    const std::size_t n = points.size();
    const std::size_t edges = kind == kPolygon ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i)
      if (segmentsIntersect(a, b, points[i], points[(i + 1) % n])) return true;
    return false;
  }
  bool segmentTouches(DevicePoint a, DevicePoint b) const {
    if (kind == kBox) return segmentTouchesBox(a, b, x0, y0, x1, y1);
    return crossesBoundary(a, b) || containsPoint(a);
  }
  bool triangleTouches(DevicePoint a, DevicePoint b, DevicePoint c) const {
    if (kind == kBox) return triangleTouchesBox(a, b, c, x0, y0, x1, y1);
    if (segmentTouches(a, b) || segmentTouches(b, c) || segmentTouches(c, a)) return true;
    // The region lies wholly within the face.
    return pointInTriangle(points[0], a, b, c);
  }
  bool touches(const std::vector<DevicePoint>& pts, bool lines) const {
    if (lines) {
      if (pts.size() == 1) return containsPoint(pts[0]) || (kind == kFence && crossesBoundary(pts[0], pts[0]));
      for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (segmentTouches(pts[i], pts[i + 1])) return true;
      return false;
    }
    for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
      if (triangleTouches(pts[i], pts[i + 1], pts[i + 2])) return true;
    return false;
  }
  // Wholly inside a box or polygon: every point inside and, for a polygon that may be concave,
  // no edge leaving it between two inside points. Touching the boundary still counts as inside.
  bool contains(const std::vector<DevicePoint>& pts, bool lines) const {
    for (const DevicePoint& p : pts)
      if (!containsPoint(p)) return false;
    if (kind != kPolygon) return true;
    auto edgeStaysInside = [&](DevicePoint a, DevicePoint b) {
      if (!crossesBoundary(a, b)) return true;
      // Crossing or touching an edge: inside only if the pieces between the hits stay inside,
      // checked at the midpoints between consecutive boundary parameters.
      std::vector<double> ts{0.0, 1.0};
      const std::size_t n = points.size();
      for (std::size_t i = 0; i < n; ++i) {
        const DevicePoint c = points[i], d = points[(i + 1) % n];
        const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        if (den != 0) {
          const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
          if (t > 0 && t < 1) ts.push_back(t);
        }
        // Polygon corners on the segment split it as well.
        if (cross(a, b, c) == 0 && onSegment(c, a, b)) {
          const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
          if (len2 > 0) ts.push_back(((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y)) / len2);
        }
      }
      std::sort(ts.begin(), ts.end());
      for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
        const double t = (ts[i] + ts[i + 1]) / 2;
        if (!containsPoint({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return false;
      }
      return true;
    };
    if (lines) {
      for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (!edgeStaysInside(pts[i], pts[i + 1])) return false;
    } else {
      for (std::size_t i = 0; i + 2 < pts.size(); i += 3)
        if (!edgeStaysInside(pts[i], pts[i + 1]) || !edgeStaysInside(pts[i + 1], pts[i + 2]) ||
            !edgeStaysInside(pts[i + 2], pts[i]))
          return false;
    }
    return true;
  }
};

}  // namespace

void GsGlView::init(GsGlDevice* pDevice, const OdGsClientViewInfo* pInfo) {
  m_device = pDevice;
  if (pInfo != nullptr) m_info = *pInfo;
}

void GsDeviceBox::add(double ax, double ay, double bx, double by) {
  if (!any) {
    x0 = ax, y0 = ay, x1 = bx, y1 = by;
    any = true;
    return;
  }
  x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
}

GsGlView::~GsGlView() {
  for (Root& r : m_roots) releaseBuffers(r);
  releaseBuffers(m_touching);
  if (m_device != nullptr) m_device->forgetView(this);
}

void GsGlView::detachDevice() {
  m_device = nullptr;
  m_touching.vertexBuffer = m_touching.colorBuffer = m_touching.indexBuffer = 0;
  m_touching.uploaded = false;
  for (Root& r : m_roots)
    for (Part& part : r.parts) {
      part.vertexBuffer = part.colorBuffer = part.indexBuffer = 0;
      part.uploaded = false;
    }
}

void GsGlView::releaseBuffers(Part& part) {
  if (m_device != nullptr) {
    m_device->releaseBuffer(part.vertexBuffer);
    m_device->releaseBuffer(part.colorBuffer);
    m_device->releaseBuffer(part.indexBuffer);
  }
  part.vertexBuffer = part.colorBuffer = part.indexBuffer = 0;
  part.uploaded = false;
}

void GsGlView::releaseBuffers(Root& root) {
  for (Part& part : root.parts) releaseBuffers(part);
}

OdGsDevice* GsGlView::device() const { return m_device; }

void GsGlView::setMode(RenderMode mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  invalidate();
}

bool GsGlView::add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) {
  if (pSceneGraph == nullptr) return false;
  for (const Root& r : m_roots)
    if (r.drawable.get() == pSceneGraph) return false;
  Root r;
  r.drawable = pSceneGraph;
  r.model = pModel;
  m_roots.push_back(std::move(r));
  return true;
}

bool GsGlView::erase(OdGiDrawable* pSceneGraph) {
  auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](const Root& r) { return r.drawable.get() == pSceneGraph; });
  if (it == m_roots.end()) return false;
  releaseBuffers(*it);
  m_roots.erase(it);
  return true;
}

void GsGlView::eraseAll() {
  for (Root& r : m_roots) releaseBuffers(r);
  m_roots.clear();
}

void GsGlView::invalidate() {
  ++m_viewGeneration;
  m_drawn = false;
}

bool GsGlView::drawnExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  bool any = false;
  for (const Root& r : m_roots) {
    if (!r.graphics.valid || !r.graphics.extents.isValidExtents()) continue;
    extents.addPoint(r.graphics.extents.minPoint());
    extents.addPoint(r.graphics.extents.maxPoint());
    any = true;
  }
  return any;
}

bool GsGlView::isValid() const {
  if (!m_drawn) return false;
  for (const Root& r : m_roots) {
    const GsGraphics& g = r.graphics;
    const auto* model = dynamic_cast<const GsGlModel*>(r.model.get());
    if (!g.valid || g.viewDependent || g.recordGeneration != m_recordGeneration || g.clipKey != clipKey() ||
        g.renderMode != modeOf(r))
      return false;
    if (model == nullptr ? g.generation != m_viewGeneration
                         : g.modelGeneration != model->generation() || g.rootStamp != model->stampOf(r.drawable.get()) ||
                               g.nestedGeneration != model->nestedGeneration())
      return false;
  }
  return true;
}

bool GsGlView::deviceRect(OdGsDCRect& rect) const {
  if (m_device == nullptr) return false;
  m_device->getSize(rect);
  return true;
}

OdGsModel::RenderType GsGlView::passOf(const Root& root) const {
  return root.model.isNull() ? OdGsModel::kMain : root.model->renderType();
}

OdGsView::RenderMode GsGlView::modeOf(const Root& root) const {
  // A model shown in the 2D wireframe style is drawn unlit and unshaded in any view.
  if (root.model.isNull() || root.model->visualStyle() == nullptr) return m_mode;
  OdDbVisualStylePtr style = OdDbVisualStyle::cast(OdDbObjectId(root.model->visualStyle()).openObject());
  return !style.isNull() && style->type() == OdDbVisualStyle::k2DWireframe ? k2DOptimized : m_mode;
}

std::vector<double> GsGlView::clipKey() const {
  // The front and back planes in world terms: a pan along them keeps the record, a turn or a
  // new distance does not.
  if (!m_frontClipOn && !m_backClipOn) return {};
  const OdGeVector3d n = m_camera.direction();
  const double at = n.dotProduct(m_camera.target().asVector());
  return {n.x, n.y, n.z, m_frontClipOn ? at + m_frontClip : 0.0, m_backClipOn ? at + m_backClip : 0.0,
          double(m_frontClipOn), double(m_backClipOn)};
}

std::vector<double> GsGlView::drawKey() const {
  const OdGeMatrix3d m = worldToDeviceMatrix();
  std::vector<double> key;
  key.reserve(16);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) key.push_back(m.entry[r][c]);
  return key;
}

void GsGlView::regenerate(Root& root) {
  // A root with a model is recorded again when the model reports a change (of the root itself
  // or anywhere inside the model's drawables); one without a model whenever the view is
  // invalidated, as nothing else would tell of its changes.
  auto* model = dynamic_cast<GsGlModel*>(root.model.get());
  const OdUInt64 modelGen = model != nullptr ? model->generation() : 0;
  const OdUInt64 nestedGen = model != nullptr ? model->nestedGeneration() : 0;
  const OdUInt64 stamp = model != nullptr ? model->stampOf(root.drawable.get()) : 0;
  GsGraphics& g = root.graphics;
  std::vector<double> key = clipKey();
  const RenderMode mode = modeOf(root);
  const bool sameView = g.valid && !g.viewDependent && g.recordGeneration == m_recordGeneration && g.clipKey == key &&
                        g.renderMode == mode;
  const bool current = model != nullptr
                           ? g.modelGeneration == modelGen && g.rootStamp == stamp && g.nestedGeneration == nestedGen
                           : g.generation == m_viewGeneration;
  if (sameView && current) return;
  // Only nested drawables changed, and the view draws where and how it drew: the children that
  // are still current go in as they were. Anything else draws every child afresh.
  std::vector<double> view = drawKey();
  const bool keep = model != nullptr && sameView && g.modelGeneration == modelGen && g.rootStamp == stamp &&
                    root.children.viewKey == view;
  if (!keep) root.children.clear();
  root.children.viewKey = std::move(view);
  if (keep) {
    // The children drawn again written into the record in place, when that gives what a whole
    // recording would: the kept ones are not walked over and moved.
    GsGraphics drawnAgain;
    GsRecorder rec(*this, m_info.viewportObjectId, mode, m_device != nullptr ? m_device->userGiContext() : nullptr,
                   m_device != nullptr ? m_device->palette() : GsGlDevice::defaultPalette(), drawnAgain);
    rec.keepChildren(&root.children, model, &g);
    GsChildPatch patched;
    if (rec.patch(root.drawable.get(), patched)) {
      g.generation = m_viewGeneration;
      g.nestedGeneration = nestedGen;
      root.reach = g.widestLine;
      if (m_preparing && m_damageKnown) {
        for (const OdGeExtents3d& box : patched.damage) addDamage(box);
      }
      patchParts(root, patched);
      return;
    }
  }
  // The last recording: the children still current move over from it, and what else it showed
  // is compared with the new one.
  std::vector<GsChildCache::Run> lastRuns;
  if (keep && m_preparing) lastRuns = std::move(root.children.runs);
  GsGraphics previous = std::move(g);
  GsRecorder rec(*this, m_info.viewportObjectId, mode, m_device != nullptr ? m_device->userGiContext() : nullptr,
                 m_device != nullptr ? m_device->palette() : GsGlDevice::defaultPalette(), g);
  if (model != nullptr) rec.keepChildren(&root.children, model, keep ? &previous : nullptr);
  rec.record(root.drawable.get());
  g.renderMode = mode;
  g.clipKey = std::move(key);
  g.generation = m_viewGeneration;
  g.modelGeneration = modelGen;
  g.nestedGeneration = nestedGen;
  g.rootStamp = stamp;
  g.recordGeneration = m_recordGeneration;
  root.reach = g.widestLine;
  if (m_preparing) noteDamage(root, previous, keep ? &lastRuns : nullptr);
  layoutParts(root);
  // What the last recording leaves (its kept children moved out) makes the next one's storage.
  if (keep) {
    previous.primitives.clear();
    previous.path.clear();
    root.children.sparePrimitives = std::move(previous.primitives);
    root.children.sparePath = std::move(previous.path);
  }
}

namespace {

// The primitives of a record that none of its children's runs holds (the root's own), in order.
std::vector<std::size_t> ownPrimitives(const std::vector<GsChildCache::Run>& runs, std::size_t count) {
  std::vector<std::size_t> own;
  std::size_t next = 0;
  for (const GsChildCache::Run& run : runs) {
    for (; next < run.first; ++next) own.push_back(next);
    next = std::max(next, run.first + run.count);
  }
  for (; next < count; ++next) own.push_back(next);
  return own;
}

// Whether two transforms are the same to the bit.
bool sameMatrix(const OdGeMatrix3d& a, const OdGeMatrix3d& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.entry[r][c] != b.entry[r][c]) return false;
  return true;
}

// Whether a transform has no perspective: its last row is (0, 0, 0, 1), so a point's image is
// affine in it.
bool withoutPerspective(const OdGeMatrix3d& m) {
  return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}

// Device pixels added around a changed box, beyond half the widest line or point: rounding of
// the rasteriser's edges and line ends.
constexpr double kDamageMargin = 2.0;

}  // namespace

GsDeviceBox GsGlView::deviceBoxOf(const OdGeExtents3d& extents) const {
  GsDeviceBox box;
  if (!extents.isValidExtents()) return box;
  const OdGePoint3d a = extents.minPoint(), b = extents.maxPoint();
  const OdGeMatrix3d& m = m_worldToDevice;
  if (withoutPerspective(m)) {
    // Without perspective the corners' box is the centre's image and the half-sizes' reach.
    const double c[3] = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    const double h[3] = {(b.x - a.x) / 2, (b.y - a.y) / 2, (b.z - a.z) / 2};
    double at[2], reach[2];
    for (int r = 0; r < 2; ++r) {
      at[r] = m.entry[r][0] * c[0] + m.entry[r][1] * c[1] + m.entry[r][2] * c[2] + m.entry[r][3];
      reach[r] = std::fabs(m.entry[r][0]) * h[0] + std::fabs(m.entry[r][1]) * h[1] + std::fabs(m.entry[r][2]) * h[2];
    }
    box.add(at[0] - reach[0], at[1] - reach[1], at[0] + reach[0], at[1] + reach[1]);
    return box;
  }
  for (int i = 0; i < 8; ++i) {
    const OdGePoint3d q =
        odgsTransformProjective(m_worldToDevice, OdGePoint3d((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z));
    box.add(q.x, q.y, q.x, q.y);
  }
  return box;
}

GsDeviceBox GsGlView::deviceBoxOf(const GsPrimitive& p) const {
  GsDeviceBox box;
  const OdGeMatrix3d& m = m_worldToDevice;
  if (!p.points.empty() && withoutPerspective(m)) {
    // Without perspective, the image of the points' world box: a text's thousands of points
    // are only compared, not each taken through the transform.
    return deviceBoxOf(gsBoxOf(p.points.data(), p.points.size()));
  }
  for (const OdGePoint3d& point : p.points) {
    const OdGePoint3d q = odgsTransformProjective(m_worldToDevice, point);
    box.add(q.x, q.y, q.x, q.y);
  }
  return box;
}

void GsGlView::addDamage(const OdGeExtents3d& extents) { m_damage.add(deviceBoxOf(extents)); }

void GsGlView::noteDamage(const Root& root, const GsGraphics& previous,
                          const std::vector<GsChildCache::Run>* lastRuns) {
  if (!m_damageKnown) return;
  const GsGraphics& g = root.graphics;
  if (!previous.valid) {
    m_damageKnown = false;
    return;
  }
  if (lastRuns == nullptr) {
    // Drawn whole again (an overlay drawn at every update, a change that may touch any child):
    // the same drawing shows the same, another differs wherever either lies.
    const bool same = previous.primitives.size() == g.primitives.size() &&
                      std::equal(g.primitives.begin(), g.primitives.end(), previous.primitives.begin(), gsSameLook);
    if (same) return;
    addDamage(previous.extents);
    addDamage(g.extents);
    return;
  }
  // Children kept show as they did, provided they come in their last order (a later one covers
  // an earlier); the others differ where they lay and where they lie. The last runs are in
  // drawing order: a walk along them meets each kept child where it began, those passed over
  // were not kept.
  const std::vector<GsChildCache::Run>& last = *lastRuns;
  std::size_t k = 0;
  for (const GsChildCache::Run& run : root.children.runs) {
    if (!run.kept) {
      addDamage(run.extents);
      continue;
    }
    for (; k < last.size() && (last[k].first < run.lastFirst || (last[k].first == run.lastFirst && last[k].id != run.id)); ++k)
      addDamage(last[k].extents);
    if (k == last.size() || last[k].id != run.id) {
      m_damageKnown = false;
      return;
    }
    ++k;
  }
  for (; k < last.size(); ++k) addDamage(last[k].extents);
  // The root's own primitives between its children.
  const std::vector<std::size_t> ownBefore = ownPrimitives(*lastRuns, previous.primitives.size());
  const std::vector<std::size_t> ownNow = ownPrimitives(root.children.runs, g.primitives.size());
  const bool sameOwn = ownBefore.size() == ownNow.size() &&
                       std::equal(ownBefore.begin(), ownBefore.end(), ownNow.begin(), [&](std::size_t a, std::size_t b) {
                         return gsSameLook(previous.primitives[a], g.primitives[b]);
                       });
  if (sameOwn) return;
  for (std::size_t k : ownBefore) m_damage.add(deviceBoxOf(previous.primitives[k]));
  for (std::size_t k : ownNow) m_damage.add(deviceBoxOf(g.primitives[k]));
}

void GsGlView::depthRange(double& zLo, double& zHi) const {
  // The eye depth of everything recorded.
  const OdGeMatrix3d toEye = camera().viewingMatrix();
  zLo = 1e300, zHi = -1e300;
  for (const Root& r : m_roots) {
    if (!r.graphics.extents.isValidExtents()) continue;
    const OdGePoint3d a = r.graphics.extents.minPoint(), b = r.graphics.extents.maxPoint();
    for (int i = 0; i < 8; ++i) {
      const OdGePoint3d q = toEye * OdGePoint3d((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
      zLo = std::min(zLo, q.z);
      zHi = std::max(zHi, q.z);
    }
  }
  if (zLo > zHi) zLo = zHi = 0.0;
}

std::vector<double> GsGlView::frameKey() const {
  const GsCamera c = camera();
  const OdGsDCRect rect = c.deviceRect();
  std::vector<double> key = drawKey();
  key.insert(key.end(), {double(m_mode), double(c.isPerspective()), double(rect.m_min.x), double(rect.m_min.y),
                         double(rect.m_max.x), double(rect.m_max.y), double(m_borderVisible), double(m_borderColor),
                         double(m_borderWidth), double(m_frontClipOn), double(m_backClipOn), m_frontClip, m_backClip});
  double zLo = 0.0, zHi = 0.0;
  depthRange(zLo, zHi);
  key.push_back(zLo);
  key.push_back(zHi);
  for (const Root& r : m_roots) {
    const OdGeVector3d o = GsDrawCache::originOf(r.graphics);
    key.insert(key.end(), {double(reinterpret_cast<std::uintptr_t>(r.drawable.get())), double(passOf(r)),
                           double(modeOf(r)), o.x, o.y, o.z});
  }
  return key;
}

void GsGlView::prepare() {
  m_damage = GsDeviceBox();
  m_damageKnown = m_drawn && m_mode == k2DOptimized && !isPerspective();
  m_worldToDevice = worldToDeviceMatrix();
  m_preparing = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{m_preparing};
  for (Root& r : m_roots) regenerate(r);
  m_prepared = true;
  if (!m_damageKnown) return;
  if (frameKey() != m_frameKey) {
    m_damageKnown = false;
    return;
  }
  if (!m_damage.any) return;
  float reach = m_frameReach;
  for (const Root& r : m_roots) reach = std::max(reach, r.reach);
  const double grow = kDamageMargin + reach;
  m_damage.x0 -= grow, m_damage.y0 -= grow, m_damage.x1 += grow, m_damage.y1 += grow;
}

namespace {

// Children per part of a record drawn in parts: a few dozen parts for a storey of a thousand
// walls, each a few draws.
constexpr std::size_t kChildrenPerPart = 32;

}  // namespace

void GsGlView::layoutParts(Root& root) {
  root.boxesKnown = false;
  const GsGraphics& g = root.graphics;
  std::vector<Part> old = std::move(root.parts);
  root.parts.clear();
  const std::vector<GsChildCache::Run>& runs = root.children.runs;
  const std::size_t n = g.primitives.size();
  if (g.renderMode != k2DOptimized || runs.empty()) {
    // One part, reusing the GL buffers' names.
    Part whole;
    whole.last = n;
    if (!old.empty()) {
      whole.vertexBuffer = old.front().vertexBuffer;
      whole.colorBuffer = old.front().colorBuffer;
      whole.indexBuffer = old.front().indexBuffer;
      old.front().vertexBuffer = old.front().colorBuffer = old.front().indexBuffer = 0;
    }
    root.parts.push_back(std::move(whole));
  } else {
    // Old parts by their children, to be taken over whole by a new part of the same children,
    // all kept, about the same origin.
    std::unordered_map<OdDbStub*, std::size_t> oldByFirstChild;
    for (std::size_t k = 0; k < old.size(); ++k)
      if (!old[k].children.empty()) oldByFirstChild.emplace(old[k].children.front(), k);
    const OdGeVector3d origin = GsDrawCache::originOf(g);
    for (std::size_t c = 0; c < runs.size(); c += kChildrenPerPart) {
      const std::size_t end = std::min(runs.size(), c + kChildrenPerPart);
      Part part;
      part.first = c == 0 ? 0 : runs[c].first;
      part.last = end < runs.size() ? runs[end].first : n;
      std::size_t covered = 0;
      bool kept = true;
      for (std::size_t k = c; k < end; ++k) {
        part.children.push_back(runs[k].id);
        covered += runs[k].count;
        kept = kept && runs[k].kept;
      }
      // Primitives of the root's own between the children, or children drawn afresh: built anew.
      const bool whole = covered == part.last - part.first;
      if (!whole) part.children.clear();
      const auto it = part.children.empty() ? oldByFirstChild.end() : oldByFirstChild.find(part.children.front());
      if (kept && it != oldByFirstChild.end()) {
        Part& was = old[it->second];
        if (was.children == part.children && was.draw.built() && was.draw.origin().isEqualTo(origin, OdGeTol(0.0))) {
          part.draw = std::move(was.draw);
          part.vertexBuffer = was.vertexBuffer;
          part.colorBuffer = was.colorBuffer;
          part.indexBuffer = was.indexBuffer;
          part.uploaded = was.uploaded;
          was.vertexBuffer = was.colorBuffer = was.indexBuffer = 0;
          was.children.clear();
        }
      }
      root.parts.push_back(std::move(part));
    }
  }
  for (Part& part : old) releaseBuffers(part);
}

void GsGlView::patchParts(Root& root, const GsChildPatch& patched) {
  const GsGraphics& g = root.graphics;
  const std::vector<GsChildCache::Run>& runs = root.children.runs;
  const bool inParts = g.renderMode == k2DOptimized && !runs.empty();
  const std::size_t parts = inParts ? (runs.size() + kChildrenPerPart - 1) / kChildrenPerPart : 1;
  // A child gone moves the children's bounds between parts: they are laid out again.
  if (patched.erased || root.parts.size() != parts) {
    layoutParts(root);
    return;
  }
  const auto redo = [](Part& part) {
    part.draw.clear();
    part.uploaded = false;
  };
  if (!inParts) {
    root.parts.front().last = g.primitives.size();
    redo(root.parts.front());
    root.boxesKnown = false;
    return;
  }
  // The parts of the children drawn again are built anew; the others keep what GL has of them
  // (their primitives only moved, if at all), unless the record's origin moved.
  const OdGeVector3d origin = GsDrawCache::originOf(g);
  for (std::size_t p = 0; p < parts; ++p) {
    Part& part = root.parts[p];
    const std::size_t c = p * kChildrenPerPart, end = std::min(runs.size(), c + kChildrenPerPart);
    if (patched.moved) {
      part.first = c == 0 ? 0 : runs[c].first;
      part.last = end < runs.size() ? runs[end].first : g.primitives.size();
    }
    if (part.draw.built() && !part.draw.origin().isEqualTo(origin, OdGeTol(0.0))) redo(part);
  }
  for (std::size_t k : patched.redrawn) redo(root.parts[k / kChildrenPerPart]);
  // The runs drawn again lie elsewhere now; the others where they lay, unless they moved.
  if (patched.moved || !sameMatrix(root.boxesFor, m_worldToDevice) || root.runBoxes.size() != runs.size())
    root.boxesKnown = false;
  else if (root.boxesKnown)
    for (std::size_t k : patched.redrawn) {
      const GsDeviceBox now = deviceBoxOf(runs[k].extents);
      if (root.cellsKnown) {
        placeRun(root, static_cast<std::uint32_t>(k), root.runBoxes[k], false);
        placeRun(root, static_cast<std::uint32_t>(k), now, true);
      }
      root.runBoxes[k] = now;
    }
}

void GsGlView::drawImage(const GsPrimitive& p, const OdGeVector3d& origin) {
  if (!p.image || p.points.empty() || p.texCoords.size() != p.points.size() * 2) return;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(p.imageWidth), static_cast<GLsizei>(p.imageHeight), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, p.image->data());
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // Without transparency the image's alpha is ignored: every pixel is opaque (and the window's
  // alpha stays as it is, as with blending).
  if (!p.imageTransparent) glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ZERO, GL_ONE);
  glBegin(GL_TRIANGLES);
  for (std::size_t i = 0; i < p.points.size() / 3 * 3; ++i) {
    glTexCoord2d(p.texCoords[2 * i], p.texCoords[2 * i + 1]);
    glVertex3d(p.points[i].x - origin.x, p.points[i].y - origin.y, p.points[i].z - origin.z);
  }
  glEnd();
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

void GsGlView::drawPart(const GsGraphics& g, Part& root, bool discardBackFaces) {
  GsDrawCache& cache = root.draw;
  if (root.first == 0 && root.last >= g.primitives.size()) cache.build(g);
  else cache.build(g, root.first, root.last);
  if (cache.batches().empty()) return;
  const bool shaded = g.renderMode >= kFlatShaded && g.renderMode <= kGouraudShadedWithWireframe;
  const bool relit = cache.light(m_camera.direction());
  // The record goes into GL buffers once; a later update submits them again without copying,
  // and only the colours follow a turn of the view.
  if (root.vertexBuffer == 0) glGenBuffers(1, &root.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, root.vertexBuffer);
  if (!root.uploaded) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cache.xyz().size() * sizeof(float)), cache.xyz().data(),
                 GL_STATIC_DRAW);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  if (!cache.colors().empty()) {
    if (root.colorBuffer == 0) glGenBuffers(1, &root.colorBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, root.colorBuffer);
    // New storage rather than a write into the old: the software GL waits for (or copies) a
    // buffer that earlier draws still refer to.
    if (!root.uploaded || relit)
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cache.colors().size()), cache.colors().data(),
                   GL_DYNAMIC_DRAW);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (!cache.lineIndices().empty()) {
    if (root.indexBuffer == 0) glGenBuffers(1, &root.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, root.indexBuffer);
    if (!root.uploaded)
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cache.lineIndices().size() * sizeof(OdUInt32)),
                   cache.lineIndices().data(), GL_STATIC_DRAW);
  }
  root.uploaded = true;
  const auto lastVertex = static_cast<GLuint>(cache.xyz().size() / 3 - 1);
  for (const GsDrawBatch& b : cache.batches()) {
    // An opaque colour blends to itself: the rasteriser need not read what lies below.
    if (b.mode != GsDrawBatch::kImage && !b.colored && b.rgba[3] == 255) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    switch (b.mode) {
      case GsDrawBatch::kImage:
        drawImage(g.primitives[root.first + b.primitive], cache.origin());
        break;
      case GsDrawBatch::kPoints:
        glPointSize(b.width);
        glColor4ubv(b.rgba);
        glDrawArrays(GL_POINTS, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        break;
      case GsDrawBatch::kLines:
        glLineWidth(b.width);
        glColor4ubv(b.rgba);
        glDrawRangeElements(GL_LINES, 0, lastVertex, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(b.first * sizeof(OdUInt32)));
        break;
      case GsDrawBatch::kTriangles:
        if (b.cullable && discardBackFaces && shaded) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        if (!b.colored) {
          glColor4ubv(b.rgba);
          glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
          break;
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        glDisableClientState(GL_COLOR_ARRAY);
        break;
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
}

namespace {

// A primitive of one colour whose alpha is zero: blended over what lies below, it leaves every
// pixel as it was. Without depth testing (a redraw of a rectangle is 2D only) nothing else of it
// shows either, so it need not be handed to GL at all.
bool leavesPixelsAsTheyAre(const GsPrimitive& p) {
  return p.kind != GsPrimitive::kImage && p.rgba[3] == 0 && p.colors.empty() && !p.shade;
}

}  // namespace

namespace {

// The side of the cells the runs are listed by, in device pixels, and the most cells a run is
// listed in (one that meets more is looked at whatever the rectangle).
constexpr double kRunCell = 64.0;
constexpr std::int64_t kMostRunCells = 64;

// The cells a box meets, as [x0, x1] x [y0, y1]; false for a box too far out to list.
bool cellRange(const GsDeviceBox& b, std::int64_t range[4]) {
  const double at[4] = {b.x0, b.y0, b.x1, b.y1};
  for (int i = 0; i < 4; ++i) {
    const double c = std::floor(at[i] / kRunCell);
    if (!(std::fabs(c) < 1e9)) return false;
    range[i] = static_cast<std::int64_t>(c);
  }
  return true;
}

std::int64_t cellKey(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); }

}  // namespace

void GsGlView::placeRun(Root& root, std::uint32_t run, const GsDeviceBox& box, bool in) {
  if (!box.any) return;
  std::int64_t c[4];
  const bool listed = cellRange(box, c) && (c[2] - c[0] + 1) * (c[3] - c[1] + 1) <= kMostRunCells;
  const auto drop = [run](std::vector<std::uint32_t>& list) {
    const auto it = std::find(list.begin(), list.end(), run);
    if (it != list.end()) list.erase(it);
  };
  if (!listed) {
    if (in) root.wideRuns.push_back(run);
    else drop(root.wideRuns);
    return;
  }
  for (std::int64_t x = c[0]; x <= c[2]; ++x)
    for (std::int64_t y = c[1]; y <= c[3]; ++y) {
      if (in) {
        root.runCells[cellKey(x, y)].push_back(run);
        continue;
      }
      const auto it = root.runCells.find(cellKey(x, y));
      if (it != root.runCells.end()) drop(it->second);
    }
}

void GsGlView::makeRunBoxes(Root& root) {
  const std::vector<GsChildCache::Run>& runs = root.children.runs;
  root.runBoxes.clear();
  root.runBoxes.reserve(runs.size());
  for (const GsChildCache::Run& run : runs) root.runBoxes.push_back(deviceBoxOf(run.extents));
  root.boxesFor = m_worldToDevice;
  root.boxesKnown = true;
  root.runCells.clear();
  root.wideRuns.clear();
  std::size_t next = 0;
  bool inOrder = true;
  for (const GsChildCache::Run& run : runs) {
    inOrder = inOrder && run.first == next;
    next = run.first + run.count;
  }
  root.cellsKnown = inOrder && next == root.graphics.primitives.size();
  if (!root.cellsKnown) return;
  for (std::size_t r = 0; r < runs.size(); ++r) placeRun(root, static_cast<std::uint32_t>(r), root.runBoxes[r], true);
}

void GsGlView::drawTouching(Root& root, const GsDeviceBox& box, bool discardBackFaces) {
  const GsGraphics& g = root.graphics;
  const std::vector<GsChildCache::Run>& runs = root.children.runs;
  if (!root.boxesKnown || root.runBoxes.size() != runs.size() || !sameMatrix(root.boxesFor, m_worldToDevice))
    makeRunBoxes(root);
  // Without perspective every triangle, segment and point is tried against the box as it goes
  // to GL; an image is tried whole.
  const OdGeMatrix3d& m = m_worldToDevice;
  const bool affine = withoutPerspective(m);
  GsDrawCull cull;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) cull.m[r][c] = m.entry[r][c];
  cull.x0 = box.x0, cull.y0 = box.y0, cull.x1 = box.x1, cull.y1 = box.y1;
  std::vector<std::size_t> picked;
  std::size_t next = 0;
  const auto pick = [&](std::size_t k) {
    const GsPrimitive& p = g.primitives[k];
    if (leavesPixelsAsTheyAre(p)) return;
    if ((affine && p.kind != GsPrimitive::kImage) || deviceBoxOf(p).meets(box)) picked.push_back(k);
  };
  const auto own = [&](std::size_t end) {
    for (; next < end; ++next) pick(next);
  };
  std::int64_t c[4];
  if (root.cellsKnown && cellRange(box, c) && (c[2] - c[0] + 1) * (c[3] - c[1] + 1) <= kMostRunCells) {
    // Every primitive is a run's: the runs of the cells the box meets, in drawing order.
    std::vector<std::uint32_t> near = root.wideRuns;
    for (std::int64_t x = c[0]; x <= c[2]; ++x)
      for (std::int64_t y = c[1]; y <= c[3]; ++y)
        if (const auto it = root.runCells.find(cellKey(x, y)); it != root.runCells.end())
          near.insert(near.end(), it->second.begin(), it->second.end());
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (const std::uint32_t r : near)
      if (root.runBoxes[r].meets(box))
        for (std::size_t k = runs[r].first; k < runs[r].first + runs[r].count; ++k) pick(k);
  } else {
    // A child's box tells at once for all its primitives that they lie elsewhere.
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const GsChildCache::Run& run = runs[r];
      own(run.first);
      if (root.runBoxes[r].meets(box))
        for (std::size_t k = run.first; k < run.first + run.count; ++k) pick(k);
      next = std::max(next, run.first + run.count);
    }
    own(g.primitives.size());
  }
  if (picked.empty()) return;
  m_touching.draw.reset();
  m_touching.draw.build(g, picked, affine ? &cull : nullptr);
  m_touching.first = m_touching.last = 0;
  m_touching.uploaded = false;
  drawPart(g, m_touching, discardBackFaces);
}

void GsGlView::render(int deviceWidth, int deviceHeight, bool discardBackFaces, const OdGsDCRect* only) {
  // Recorded by prepare for this update already: a drawable drawn at every update is drawn once.
  if (!m_prepared)
    for (Root& r : m_roots) regenerate(r);
  m_prepared = false;
  m_drawn = true;
  m_frameKey = frameKey();
  m_frameReach = 1.0f;
  for (const Root& r : m_roots) m_frameReach = std::max(m_frameReach, r.reach);
  const GsCamera c = camera();
  const OdGsDCRect rect = c.deviceRect();
  const int viewX0 = std::max(0, rect.m_min.x), viewX1 = std::min(deviceWidth, rect.m_max.x);
  const int viewTop = std::max(0, rect.m_min.y), viewBottom = std::min(deviceHeight, rect.m_max.y);
  int x0 = viewX0, x1 = viewX1, yTop = viewTop, yBottom = viewBottom;
  if (only != nullptr) {
    x0 = std::max(x0, only->m_min.x), x1 = std::min(x1, only->m_max.x);
    yTop = std::max(yTop, only->m_min.y), yBottom = std::min(yBottom, only->m_max.y);
  }
  if (x1 <= x0 || yBottom <= yTop) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, deviceHeight - yBottom, x1 - x0, yBottom - yTop);
  // What a primitive must reach to be drawn in a redraw of the rectangle.
  GsDeviceBox touching;
  if (only != nullptr) {
    m_worldToDevice = worldToDeviceMatrix();
    const double grow = kDamageMargin + m_frameReach;
    touching.add(x0 - grow, yTop - grow, x1 + grow, yBottom + grow);
  }

  // Depth range from the eye depth of everything recorded, with a margin.
  const OdGeMatrix3d toEye = c.viewingMatrix();
  double zLo = 0.0, zHi = 0.0;
  depthRange(zLo, zHi);
  const double zMid = (zLo + zHi) / 2, zHalf = std::max((zHi - zLo) / 2 * 1.01, 1e-9);

  // Device pixels (y down) to GL clip space; depth: nearer the camera (larger eye z) is smaller.
  OdGeMatrix3d clip;
  clip[0][0] = 2.0 / deviceWidth;
  clip[0][3] = -1.0;
  clip[1][1] = -2.0 / deviceHeight;
  clip[1][3] = 1.0;
  // Row 2 acts on the eye depth that screen and projection pass through unchanged.
  OdGeMatrix3d depth;
  depth[2][2] = -1.0 / zHalf;
  depth[2][3] = zMid / zHalf;
  OdGeMatrix3d m = clip * c.screenMatrix() * c.projectionMatrix();
  m[2][0] = m[2][1] = 0.0;
  m[2][2] = depth[2][2];
  m[2][3] = depth[2][3];
  m = m * toEye;
  GLdouble gm[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) gm[col * 4 + row] = m[row][col];
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(gm);
  // Front and back clips, measured from the target along the direction towards the camera. The
  // planes are given in world coordinates while the full matrix is loaded, so GL takes them
  // into its own space with the inverse of that matrix.
  const OdGeVector3d toCamera = c.direction();
  const double targetDepth = toCamera.dotProduct(c.target().asVector());
  if (m_frontClipOn) {
    const GLdouble plane[4] = {-toCamera.x, -toCamera.y, -toCamera.z, targetDepth + m_frontClip};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
  }
  if (m_backClipOn) {
    const GLdouble plane[4] = {toCamera.x, toCamera.y, toCamera.z, -targetDepth - m_backClip};
    glClipPlane(GL_CLIP_PLANE1, plane);
    glEnable(GL_CLIP_PLANE1);
  }

  const bool depthTest = m_mode != k2DOptimized;
  const OdGsModel::RenderType passes[] = {OdGsModel::kMain, OdGsModel::kSprite, OdGsModel::kHighlight,
                                          OdGsModel::kHighlightSelection, OdGsModel::kContrast,
                                          OdGsModel::kDirect, OdGsModel::kDirectTopmost};
  const bool shadedWire = m_mode == kFlatShadedWithWireframe || m_mode == kGouraudShadedWithWireframe;
  for (OdGsModel::RenderType pass : passes) {
    const bool any = std::any_of(m_roots.begin(), m_roots.end(), [&](const Root& r) { return passOf(r) == pass; });
    if (!any) continue;
    // Each overlay pass is drawn over what came before, whatever its depth.
    if (depthTest) glClear(GL_DEPTH_BUFFER_BIT);
    if (depthTest) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (shadedWire) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 1.0f);
    }
    for (Root& r : m_roots) {
      if (passOf(r) != pass) continue;
      // Each record is drawn relative to its own origin; the shift goes into the matrix in
      // doubles, so far-away drawings keep their precision in GL's floats.
      const OdGeVector3d o = GsDrawCache::originOf(r.graphics);
      if (o.isZeroLength(OdGeTol(0.0))) {
        glLoadMatrixd(gm);
      } else {
        const OdGeMatrix3d shifted = m * OdGeMatrix3d::translation(o);
        GLdouble sm[16];
        for (int col = 0; col < 4; ++col)
          for (int row = 0; row < 4; ++row) sm[col * 4 + row] = shifted[row][col];
        glLoadMatrixd(sm);
      }
      if (only != nullptr) drawTouching(r, touching, discardBackFaces);
      else
        for (Part& part : r.parts) drawPart(r.graphics, part, discardBackFaces);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_CLIP_PLANE1);

  if (m_borderVisible) {
    const OdUInt32 col = (m_device != nullptr ? m_device->palette() : GsGlDevice::defaultPalette())[m_borderColor & 0xFF];
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, deviceWidth, deviceHeight, 0, -1, 1);
    glLineWidth(static_cast<float>(m_borderWidth));
    glColor4ub(col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF, 255);
    // Around the whole view; a redraw of a rectangle draws the part of it inside (the scissor).
    glBegin(GL_LINE_LOOP);
    glVertex2d(viewX0 + 0.5, viewTop + 0.5);
    glVertex2d(viewX1 - 0.5, viewTop + 0.5);
    glVertex2d(viewX1 - 0.5, viewBottom - 0.5);
    glVertex2d(viewX0 + 0.5, viewBottom - 0.5);
    glEnd();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }
  glDisable(GL_SCISSOR_TEST);
}

namespace {

// How near a hit primitive lies to the centre of a one-point pick: its screen distance and,
// at its nearest place, its device depth (larger is nearer the eye).
struct PickScore {
  double distance = std::numeric_limits<double>::infinity();
  double depth = -std::numeric_limits<double>::infinity();

  void take(double d, double z) {
    if (d < distance - kPickDistanceTie || (d <= distance + kPickDistanceTie && z > depth)) {
      distance = d;
      depth = z;
    }
  }
  static constexpr double kPickDistanceTie = 1e-9;
};

void scoreSegment(const OdGePoint3d& a, const OdGePoint3d& b, DevicePoint c, PickScore& score) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0.0 ? std::clamp(((c.x - a.x) * dx + (c.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  const double px = a.x + t * dx, py = a.y + t * dy;
  score.take(std::hypot(c.x - px, c.y - py), a.z + t * (b.z - a.z));
}

void scoreTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, DevicePoint p, PickScore& score) {
  const double den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
  if (den != 0.0) {
    const double wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / den;
    const double wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / den;
    const double wc = 1.0 - wa - wb;
    if (wa >= 0.0 && wb >= 0.0 && wc >= 0.0) {
      score.take(0.0, wa * a.z + wb * b.z + wc * c.z);
      return;
    }
  }
  scoreSegment(a, b, p, score);
  scoreSegment(b, c, p, score);
  scoreSegment(c, a, p, score);
}

// One drawable a selection hit: its root and path node, its markers hit (first drawn first)
// and, for a one-point pick, how near it lies.
struct SelectHit {
  std::size_t root = 0;
  std::size_t node = 0;
  std::vector<OdGsMarker> markers;
  PickScore score;
};

bool chainSkipped(const std::vector<GsPathNode>& path, std::size_t node, const std::vector<char>& skipped) {
  for (int n = static_cast<int>(node); n >= 0; n = path[static_cast<std::size_t>(n)].parentIndex)
    if (skipped[static_cast<std::size_t>(n)]) return true;
  return false;
}

}  // namespace

void GsGlView::select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor, SelectionMode mode) {
  if (pts == nullptr || nPoints < 1 || pReactor == nullptr) return;
  // A box smaller than the pick box is a pick at its centre.
  const bool smallBox = nPoints == 2 && std::abs(pts[1].x - pts[0].x) < 2 * kGsDefaultPickAperture &&
                        std::abs(pts[1].y - pts[0].y) < 2 * kGsDefaultPickAperture;
  const bool pick = nPoints == 1 || smallBox;
  const DevicePoint centre = nPoints == 1 ? DevicePoint{double(pts[0].x), double(pts[0].y)}
                                          : DevicePoint{(pts[0].x + pts[1].x) / 2.0, (pts[0].y + pts[1].y) / 2.0};
  // The region in device pixels. A pick is a pick box around its point; a polygon needs three
  // corners and a fence two points, else the first two points span a box as for window and
  // crossing.
  std::vector<DevicePoint> shape;
  for (int i = 0; i < nPoints; ++i) shape.push_back({double(pts[i].x), double(pts[i].y)});
  SelectRegion region;
  if (pick) {
    region.kind = SelectRegion::kBox;
    region.x0 = centre.x - kGsDefaultPickAperture;
    region.x1 = centre.x + kGsDefaultPickAperture;
    region.y0 = centre.y - kGsDefaultPickAperture;
    region.y1 = centre.y + kGsDefaultPickAperture;
  } else if (mode == kFence) {
    region.kind = SelectRegion::kFence;
    region.points = shape;
  } else if ((mode == kWPoly || mode == kCPoly) && nPoints >= 3) {
    region.kind = SelectRegion::kPolygon;
    region.points = shape;
  } else {
    region.kind = SelectRegion::kBox;
    region.x0 = std::min(pts[0].x, pts[1].x);
    region.x1 = std::max(pts[0].x, pts[1].x);
    region.y0 = std::min(pts[0].y, pts[1].y);
    region.y1 = std::max(pts[0].y, pts[1].y);
  }
  const bool window = !pick && (mode == kWindow || mode == kWPoly);
  const OdGeMatrix3d w2d = worldToDeviceMatrix();

  std::vector<SelectHit> hits;
  std::vector<DevicePoint> dev;
  std::vector<OdGePoint3d> dev3;
  for (std::size_t r = 0; r < m_roots.size(); ++r) {
    const GsGraphics& g = m_roots[r].graphics;
    if (!g.valid) continue;
    // Per path node (the innermost drawable that drew): whether anything of it lies outside a
    // window, and the selection markers of what was hit, in the order first drawn.
    std::vector<char> outside(g.path.size(), 0);
    std::vector<std::vector<std::pair<OdGsMarker, bool>>> markers(g.path.size());
    std::vector<PickScore> scores(g.path.size());
    for (const GsPrimitive& p : g.primitives) {
      if (!p.selectable) continue;
      const std::size_t node = static_cast<std::size_t>(p.pathIndex);
      auto& list = markers[node];
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.first == p.marker; });
      if (it == list.end()) {
        list.emplace_back(p.marker, false);
        it = list.end() - 1;
      }
      // A window needs every primitive of the drawable inside, so each one is looked at; a pick
      // scores every primitive it touches.
      if (window ? outside[node] != 0 : (it->second && !pick)) continue;
      dev.clear();
      dev3.clear();
      for (const OdGePoint3d& q : p.points) {
        dev3.push_back(odgsTransformProjective(w2d, q));
        dev.push_back({dev3.back().x, dev3.back().y});
      }
      const bool lines = p.kind == GsPrimitive::kLines;
      if (lines && p.segments) {
        // Each pair a segment of its own.
        bool touched = false;
        for (std::size_t i = 0; i + 1 < dev.size(); i += 2) {
          const std::vector<DevicePoint> pair{dev[i], dev[i + 1]};
          if (window) {
            if (!region.contains(pair, true)) outside[node] = 1;
            continue;
          }
          if (!region.touches(pair, true)) continue;
          touched = true;
          if (pick) scoreSegment(dev3[i], dev3[i + 1], centre, scores[node]);
        }
        if (window || touched) it->second = true;
        continue;
      }
      if (window) {
        if (!region.contains(dev, lines)) outside[node] = 1;
        it->second = true;
        continue;
      }
      if (!region.touches(dev, lines)) continue;
      it->second = true;
      if (!pick) continue;
      if (lines) {
        if (dev3.size() == 1) scoreSegment(dev3[0], dev3[0], centre, scores[node]);
        for (std::size_t i = 0; i + 1 < dev3.size(); ++i) scoreSegment(dev3[i], dev3[i + 1], centre, scores[node]);
      } else {
        for (std::size_t i = 0; i + 2 < dev3.size(); i += 3) scoreTriangle(dev3[i], dev3[i + 1], dev3[i + 2], centre, scores[node]);
      }
    }
    for (std::size_t n = 0; n < g.path.size(); ++n) {
      if (window && outside[n]) continue;
      SelectHit hit{r, n, {}, scores[n]};
      for (const auto& [marker, touched] : markers[n])
        if (touched) hit.markers.push_back(marker);
      if (!hit.markers.empty()) hits.push_back(std::move(hit));
    }
  }
  if (pick) {
    // Nearest first; then, in 3D, nearer the eye; then what was drawn on top (drawn later).
    const bool depthCounts = m_mode != k2DOptimized;
    std::stable_sort(hits.begin(), hits.end(), [&](const SelectHit& a, const SelectHit& b) {
      if (std::abs(a.score.distance - b.score.distance) > PickScore::kPickDistanceTie)
        return a.score.distance < b.score.distance;
      if (depthCounts && a.score.depth != b.score.depth) return a.score.depth > b.score.depth;
      return a.root != b.root ? a.root > b.root : a.node > b.node;
    });
  }

  struct Reset {
    OdGeMatrix3d& m;
    ~Reset() { m = OdGeMatrix3d::kIdentity; }
  } reset{m_reportedModelToWorld};
  // Roots added or erased since the last drawing moved the recorded paths: their nodes name
  // their parents through the path they live in, which must be the one they are in now.
  for (auto& root : m_roots)
    for (GsPathNode& n : root.graphics.path) n.owner = &root.graphics.path;
  std::vector<std::vector<char>> skipped(m_roots.size());
  std::vector<const void*> offered;  // drawables the reactor marked not to offer again
  for (const SelectHit& hit : hits) {
    const std::vector<GsPathNode>& path = m_roots[hit.root].graphics.path;
    std::vector<char>& skip = skipped[hit.root];
    if (skip.empty()) skip.assign(path.size(), 0);
    if (chainSkipped(path, hit.node, skip)) continue;
    const GsPathNode& node = path[hit.node];
    const void* key = node.persistentId ? static_cast<const void*>(node.persistentId) : node.drawable;
    if (std::find(offered.begin(), offered.end(), key) != offered.end()) continue;
    m_reportedModelToWorld = node.modelToWorld;
    for (OdGsMarker marker : hit.markers) {
      // Geometry without a marker of its own is reported as the drawable's path; each marker
      // gets a path of its own, so that a caller can tell the parts apart.
      GsPathNode part = node;
      if (marker != kNullSubentIndex) part.marker = marker;
      const OdUInt32 answer = pReactor->selected(part, *this);
      if (answer == OdGsSelectionReactor::kBreak) return;
      if (answer == OdGsSelectionReactor::kSkipDrawable) {
        skip[hit.node] = 1;
        break;
      }
      if (answer == OdGsSelectionReactor::kNotImplemented) {
        // One descriptor a drawable, its parents chained above it.
        std::vector<const GsPathNode*> chain;
        for (const GsPathNode* n = &node; n != nullptr; n = static_cast<const GsPathNode*>(n->parent())) chain.push_back(n);
        std::vector<OdGiDrawableDesc> descs(chain.size());
        for (std::size_t i = chain.size(); i-- > 0;) {
          OdGiDrawableDesc& d = descs[i];
          d.persistId = chain[i]->persistentId;
          d.pTransientDrawable = chain[i]->drawable;
          d.pParent = i + 1 < chain.size() ? &descs[i + 1] : nullptr;
        }
        pReactor->selected(descs[0]);
        if (descs[0].markToSkipFlags & OdGiDrawableDesc::kSkipDrawable) offered.push_back(key);
        break;
      }
    }
  }
}
