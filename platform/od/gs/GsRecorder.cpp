#include "od/gs/GsRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"
#include "od/db/OdDbOpenTrace.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiFaceData.h"
#include "od/gi/OdGiVertexData.h"
#include "od/gi/OdGiRasterImage.h"
#include "od/gi/OdGiViewport.h"
#include "od/gs/GsDbDrawables.h"
#include "od/gs/GsGlModel.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// The triangles of the parallelogram image at c0 with sides c0->c1 (width) and c0->c3 (height),
// cut to the clip regions in force, each point with its image coordinates.
void appendImageTriangles(const OdGePoint3d& c0, const OdGePoint3d& c1, const OdGePoint3d& c3,
                          const OdGiClipStack& clips, std::vector<OdGePoint3d>& points, std::vector<double>& tex) {
  const OdGeVector3d u = c1 - c0, v = c3 - c0;
  const OdGePoint3d c2 = c1 + v;
  if (clips.empty()) {
    points = {c0, c1, c2, c0, c2, c3};
    tex = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    return;
  }
  // Image coordinates of a point of the image's plane: solve q - c0 = s u + t v by the sides'
  // Gram matrix (the sides need not be square to each other).
  const double uu = u.dotProduct(u), uv = u.dotProduct(v), vv = v.dotProduct(v);
  const double det = uu * vv - uv * uv;
  if (!(std::fabs(det) > 0.0)) return;
  auto coordinates = [&](const OdGePoint3d& q, double& s, double& t) {
    const OdGeVector3d d = q - c0;
    const double du = d.dotProduct(u), dv = d.dotProduct(v);
    s = (du * vv - dv * uv) / det;
    t = (dv * uu - du * uv) / det;
  };
  clips.clipConvexPolygon({c0, c1, c2, c3}, [&](const std::vector<OdGePoint3d>& poly) {
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
      for (const OdGePoint3d& q : {poly[0], poly[i], poly[i + 1]}) {
        double s = 0.0, t = 0.0;
        coordinates(q, s, t);
        points.push_back(q);
        tex.push_back(s);
        tex.push_back(t);
      }
    }
  });
}

// A polyline that its linetype would cut into more dashes than this is drawn continuous (a
// pattern far below a pixel at the drawing's scale).
constexpr double kMaxDashesPerPolyline = 20000.0;

// Changes since the last recording told apart at once (a drag moves a few walls and rooms);
// more, and each record asks the model for every drawable it depends on.
constexpr std::size_t kMostChangesTold = 256;
// Records looked at after the next one before the index is made: children erased since.
constexpr std::size_t kChildLookAhead = 4;

}  // namespace

GsRecorder::GsRecorder(OdGiViewport& viewport, OdDbStub* viewportObjectId, OdGsView::RenderMode mode,
                       OdGiContext* context, const OdUInt32* palette, GsGraphics& out)
    : m_viewport(viewport), m_mode(mode), m_palette(palette), m_out(out) {
  setDestination(static_cast<OdGiGeometrySimplifier*>(this));
  attachViewport(&viewport, viewportObjectId);
  setGiContext(context);
  setRenderMode(mode);
  setDrawContext(static_cast<OdGsBaseVectorizer*>(this));
  // Chords of at most half a pixel at the target.
  OdGePoint2d density;
  m_viewport.getNumPixelsInUnitSquare(m_viewport.getCameraTarget(), density);
  if (density.x > 0.0) setDeviation(0.5 / density.x);
}

bool GsRecorder::shadedMode() const { return m_mode >= OdGsView::kFlatShaded && m_mode <= OdGsView::kGouraudShadedWithWireframe; }
bool GsRecorder::wireInShaded() const {
  return m_mode == OdGsView::kFlatShadedWithWireframe || m_mode == OdGsView::kGouraudShadedWithWireframe;
}

void GsRecorder::record(const OdGiDrawable* root) {
  m_out = GsGraphics();
  m_pathIndex = -1;
  if (m_children != nullptr) {
    m_previousChildren = std::move(m_children->records);
    m_children->records.clear();
    m_children->records.reserve(m_previousChildren.size());
    m_children->runs.clear();
    m_children->runs.reserve(m_previousChildren.size());
    m_nextPrevious = 0;
    m_previousIndex.clear();
    m_previousIndexed = false;
  }
  m_sinceKnown = false;
  if (m_children != nullptr && m_previous == nullptr) {
    m_children->drawnBy.clear();
    m_children->readBy.clear();
    m_children->dependentsKnown = false;
  }
  if (m_model != nullptr) {
    m_recordStamp = m_model->lastStamp();
    // The records were all found current at the last recording: what changed since then tells
    // which of them are stale.
    if (m_children != nullptr && m_previous != nullptr && !m_previousChildren.empty()) {
      m_since = m_children->stamp;
      m_sinceKnown = m_model->nestedChangesSince(m_since, kMostChangesTold, m_changedDrawn, m_changedData);
      if (m_sinceKnown) findStale(m_previousChildren);
    }
  }
  // A recording that takes children over is about as large as the last one: the arrays are made
  // once at that size rather than moved as they grow, in the storage of the recording before.
  if (m_previous != nullptr && m_children != nullptr) {
    m_out.primitives.swap(m_children->sparePrimitives);
    m_out.path.swap(m_children->sparePath);
    m_out.primitives.clear();
    m_out.path.clear();
  }
  if (m_previous != nullptr) {
    m_out.primitives.reserve(m_previous->primitives.size());
    m_out.path.reserve(m_previous->path.size());
  }
  beginViewVectorization();
  // The view's front and back planes clip beneath whatever the drawables push.
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  const bool slab = m_viewport.getFrontAndBackClipValues(clipFront, clipBack, front, back);
  if (slab) clipStack().push(OdGiClipRegion::viewSlab(m_viewport.getWorldToEyeTransform(), clipFront, front, clipBack, back));
  if (root != nullptr) doDraw(0, root);
  if (slab) clipStack().pop();
  endViewVectorization();
  for (auto& node : m_out.path) node.owner = &m_out.path;
  m_out.valid = true;
  // Children not drawn this time (erased, gone from the block) are not kept.
  if (m_children != nullptr && m_children->dependentsKnown)
    for (const GsChildRecord& child : m_previousChildren)
      if (child.id != nullptr) removeDependents(child);
  m_previousChildren.clear();
  m_previousIndex.clear();
  if (m_children != nullptr) {
    m_children->stamp = m_recordStamp;
    // Whether the record is its children's alone, each run its record's, in order.
    const std::vector<GsChildRecord>& records = m_children->records;
    const std::vector<GsChildCache::Run>& runs = m_children->runs;
    bool only = !m_out.viewDependent && !m_out.path.empty() && runs.size() == records.size();
    std::size_t node = 1, primitive = 0;
    for (std::size_t k = 0; only && k < records.size(); ++k) {
      const GsChildRecord& r = records[k];
      only = r.id == runs[k].id && r.firstNode == node && r.firstPrimitive == primitive && runs[k].first == primitive &&
             runs[k].count == r.primitives;
      node += r.nodes;
      primitive += r.primitives;
    }
    m_children->childrenOnly = only && node == m_out.path.size() && primitive == m_out.primitives.size();
    m_children->indexOf.clear();
    m_children->indexed = false;
    m_children->contextShared =
        !records.empty() && std::all_of(records.begin(), records.end(), [&](const GsChildRecord& r) {
          return r.context == records.front().context;
        });
    if (m_children->contextShared) m_children->sharedContext = records.front().context;
  }
}

// The root of a patch drawn from a list: the block as it starts to draw its entities, then
// only the listed ones, in the list's order.
class GsListedChildren : public OdGiDrawableImpl<> {
public:
  GsListedChildren(const GsDbBlockDrawable& block, const std::vector<OdDbStub*>& ids, GsRecorder& recorder)
      : m_block(block), m_ids(ids), m_recorder(recorder) {}
  OdUInt32 setAttributes(OdGiDrawableTraits* pTraits) const override { return m_block.setAttributes(pTraits); }
  bool worldDraw(OdGiWorldDraw* pWd) const override {
    if (m_recorder.listedContextHolds()) m_block.drawEntities(pWd, m_ids);
    return true;
  }
  bool isPersistent() const override { return m_block.isPersistent(); }
  OdDbStub* id() const override { return m_block.id(); }

private:
  const GsDbBlockDrawable& m_block;
  const std::vector<OdDbStub*>& m_ids;
  GsRecorder& m_recorder;
};

bool GsRecorder::listStale(const GsDbBlockDrawable& block, std::vector<OdDbStub*>& listed) {
  GsChildCache& cache = *m_children;
  if (!cache.indexed) {
    cache.indexOf.clear();
    cache.indexOf.reserve(cache.records.size());
    for (std::size_t k = 0; k < cache.records.size(); ++k) cache.indexOf.emplace(cache.records[k].id, k);
    cache.indexed = true;
  }
  // A changed entity that has a record and is gone, or that has none and now lies in the block
  // (added, or brought back), changes which entities the block draws: the walk tells where.
  const OdDbObjectId blockId(block.id());
  for (OdDbStub* id : m_changedDrawn) {
    const OdDbObjectId changed(id);
    if (cache.indexOf.count(id) != 0) {
      if (changed.isErased()) return false;
      continue;
    }
    if (changed.isErased()) continue;
    const OdDbObjectPtr object = changed.openObject();
    if (!object.isNull() && object->ownerId() == blockId) return false;
  }
  std::vector<std::size_t> at;
  at.reserve(m_stale.size());
  for (OdDbStub* id : m_stale) {
    const auto it = cache.indexOf.find(id);
    if (it == cache.indexOf.end()) return false;
    at.push_back(it->second);
  }
  std::sort(at.begin(), at.end());
  listed.clear();
  for (std::size_t k : at) listed.push_back(cache.records[k].id);
  return true;
}

bool GsRecorder::listedContextHolds() {
  childContext(m_context);
  if (m_context == m_children->sharedContext) return true;
  m_patchFailed = true;
  return false;
}

bool GsRecorder::patch(const OdGiDrawable* root, GsChildPatch& patched) {
  patched = GsChildPatch();
  if (root == nullptr || m_children == nullptr || m_model == nullptr || m_previous == nullptr) return false;
  GsChildCache& cache = *m_children;
  if (!cache.childrenOnly || cache.records.empty()) return false;
  m_recordStamp = m_model->lastStamp();
  m_since = cache.stamp;
  m_sinceKnown = m_model->nestedChangesSince(m_since, kMostChangesTold, m_changedDrawn, m_changedData);
  if (!m_sinceKnown) return false;
  findStale(cache.records);
  // A block whose every change the model is told of: only its stale entities are drawn, the
  // others are not walked over.
  const auto* block = m_model->everyChangeReported() && cache.contextShared
                          ? dynamic_cast<const GsDbBlockDrawable*>(root)
                          : nullptr;
  std::vector<OdDbStub*> listed;
  m_listed = block != nullptr && listStale(*block, listed);
  // The few children drawn again take the text they wrote last time (a whole recording, which
  // draws every child, keeps none).
  cache.texts.nextPass();
  setTextTriangles(&cache.texts);
  struct Forget {
    GsRecorder& recorder;
    ~Forget() { recorder.setTextTriangles(nullptr); }
  } forget{*this};
  m_out = GsGraphics();
  m_pathIndex = -1;
  m_patching = true;
  m_patchFailed = false;
  m_nextPrevious = 0;
  m_patches.clear();
  struct Done {
    bool& flag;
    bool& listed;
    ~Done() { flag = listed = false; }
  } done{m_patching, m_listed};
  beginViewVectorization();
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  const bool slab = m_viewport.getFrontAndBackClipValues(clipFront, clipBack, front, back);
  if (slab) clipStack().push(OdGiClipRegion::viewSlab(m_viewport.getWorldToEyeTransform(), clipFront, front, clipBack, back));
  if (m_listed) {
    OdStaticRxObject<GsListedChildren> children(*block, listed, *this);
    doDraw(0, &children);
  } else {
    doDraw(0, root);
  }
  if (slab) clipStack().pop();
  endViewVectorization();
  if (m_patchFailed) return false;
  // The children after the last one met are gone.
  if (!m_listed)
    for (; m_nextPrevious < cache.records.size(); ++m_nextPrevious) m_patches.push_back({m_nextPrevious, true, {}});
  // Nothing drawn but the root's node and the children drawn again.
  std::size_t nodes = 1, primitives = 0;
  for (const PatchEntry& e : m_patches)
    if (!e.gone) nodes += e.child.nodes, primitives += e.child.primitives;
  if (m_out.viewDependent || m_out.path.size() != nodes || m_out.primitives.size() != primitives) return false;
  applyPatch(*m_previous, patched);
  m_patches.clear();
  return true;
}

namespace {

// A node of a child's drawing moved from one path to another: its parent is the root's node
// (the first of both paths) or one of the child's own nodes, now from base rather than oldBase.
GsPathNode movedNode(const GsPathNode& n, std::size_t oldBase, std::size_t base, const std::vector<GsPathNode>& path) {
  GsPathNode m = n;
  if (n.parentIndex >= static_cast<int>(oldBase)) m.parentIndex = n.parentIndex - static_cast<int>(oldBase) + static_cast<int>(base);
  m.owner = &path;
  return m;
}

}  // namespace

void GsRecorder::applyPatch(GsGraphics& g, GsChildPatch& patched) {
  GsChildCache& cache = *m_children;
  std::vector<GsChildRecord>& records = cache.records;
  std::vector<GsChildCache::Run>& runs = cache.runs;
  bool sameSizes = true;
  m_patchedWidths.clear();
  for (PatchEntry& e : m_patches) {
    const GsChildRecord& was = records[e.record];
    m_patchedWidths.push_back(was.widestLine);
    if (e.gone) {
      removeDependents(was);
      patched.gone.push_back(was.extents);
      patched.damage.push_back(was.extents);
      patched.erased = true;
      sameSizes = false;
      continue;
    }
    moveDependents(was, e.child);
    patched.before.push_back(was.extents);
    sameSizes = sameSizes && e.child.nodes == was.nodes && e.child.primitives == was.primitives;
    // Drawn again as many primitives as before, each in its last one's place among all: the
    // picture differs only where one of them looks otherwise (a neighbour of an edit often
    // draws the very same).
    if (e.child.primitives == was.primitives) {
      for (std::size_t k = 0; k < was.primitives; ++k) {
        const GsPrimitive& before = g.primitives[was.firstPrimitive + k];
        const GsPrimitive& now = m_out.primitives[e.child.firstPrimitive + k];
        if (gsSameLook(before, now)) continue;
        for (const GsPrimitive* p : {&before, &now}) patched.damage.push_back(gsBoxOf(p->points.data(), p->points.size()));
      }
    } else {
      patched.damage.push_back(was.extents);
      patched.damage.push_back(e.child.extents);
    }
    if (e.child.context != cache.sharedContext) cache.contextShared = false;
  }
  // A child's nodes and primitives from the output to the record's places for them.
  const auto place = [&](GsChildRecord& c, std::size_t node, std::size_t primitive, std::vector<GsPathNode>& path,
                         std::vector<GsPrimitive>& prims, std::size_t pathAt, std::size_t primAt) {
    const int shift = static_cast<int>(node) - static_cast<int>(c.firstNode);
    for (std::size_t k = 0; k < c.nodes; ++k) path[pathAt + k] = movedNode(m_out.path[c.firstNode + k], c.firstNode, node, g.path);
    for (std::size_t k = 0; k < c.primitives; ++k) {
      GsPrimitive& p = prims[primAt + k];
      p = std::move(m_out.primitives[c.firstPrimitive + k]);
      p.pathIndex += shift;
    }
    c.firstNode = node;
    c.firstPrimitive = primitive;
  };
  if (sameSizes) {
    // Each child drawn again takes its last drawing's places: nothing else moves.
    for (PatchEntry& e : m_patches) {
      GsChildRecord& r = records[e.record];
      place(e.child, r.firstNode, r.firstPrimitive, g.path, g.primitives, r.firstNode, r.firstPrimitive);
      r = std::move(e.child);
      patched.redrawn.push_back(e.record);
    }
  } else {
    // From the first child drawn again on, the records are made again in order: the others'
    // nodes and primitives move up or down.
    const std::size_t first = m_patches.front().record;
    const std::size_t firstNode = records[first].firstNode, firstPrimitive = records[first].firstPrimitive;
    std::vector<GsChildRecord> tail;
    std::vector<GsChildCache::Run> tailRuns;
    std::vector<GsPathNode> path;
    std::vector<GsPrimitive> prims;
    tail.reserve(records.size() - first);
    tailRuns.reserve(records.size() - first);
    path.reserve(g.path.size() - firstNode + m_out.path.size());
    prims.reserve(g.primitives.size() - firstPrimitive + m_out.primitives.size());
    std::size_t node = firstNode, primitive = firstPrimitive;
    std::size_t next = 0;
    for (std::size_t r = first; r < records.size(); ++r) {
      PatchEntry* e = next < m_patches.size() && m_patches[next].record == r ? &m_patches[next++] : nullptr;
      if (e != nullptr && e->gone) continue;
      if (e != nullptr) {
        patched.redrawn.push_back(first + tail.size());
        path.resize(path.size() + e->child.nodes);
        prims.resize(prims.size() + e->child.primitives);
        place(e->child, node, primitive, path, prims, path.size() - e->child.nodes, prims.size() - e->child.primitives);
        tail.push_back(std::move(e->child));
      } else {
        GsChildRecord& c = records[r];
        const int shift = static_cast<int>(node) - static_cast<int>(c.firstNode);
        for (std::size_t k = 0; k < c.nodes; ++k) path.push_back(movedNode(g.path[c.firstNode + k], c.firstNode, node, g.path));
        for (std::size_t k = 0; k < c.primitives; ++k) {
          prims.push_back(std::move(g.primitives[c.firstPrimitive + k]));
          prims.back().pathIndex += shift;
        }
        c.firstNode = node;
        c.firstPrimitive = primitive;
        tail.push_back(std::move(c));
      }
      const GsChildRecord& c = tail.back();
      tailRuns.push_back({c.id, c.firstPrimitive, c.primitives, true, c.extents, c.firstPrimitive});
      node += c.nodes;
      primitive += c.primitives;
    }
    g.path.erase(g.path.begin() + static_cast<std::ptrdiff_t>(firstNode), g.path.end());
    g.path.insert(g.path.end(), path.begin(), path.end());
    g.primitives.erase(g.primitives.begin() + static_cast<std::ptrdiff_t>(firstPrimitive), g.primitives.end());
    g.primitives.insert(g.primitives.end(), std::make_move_iterator(prims.begin()), std::make_move_iterator(prims.end()));
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(first), records.end());
    records.insert(records.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.end());
    runs.insert(runs.end(), tailRuns.begin(), tailRuns.end());
    patched.moved = true;
    // Records from the first drawn again on took other places.
    cache.indexOf.clear();
    cache.indexed = false;
  }
  // The runs of the children drawn again (the others' are as a recording that kept them would
  // leave them, but for where they began before, which no one reads of a patched record).
  for (std::size_t k : patched.redrawn) {
    runs[k] = {records[k].id, records[k].firstPrimitive, records[k].primitives, false, records[k].extents, 0};
    patched.after.push_back(records[k].extents);
  }
  // The record's box and widest line: the last ones with the children drawn again joined in.
  // A bound that a child drawn before reached and none drawn now reaches may draw back (and so
  // may the widest line): then they are made again from every child's.
  bool whole = !g.extents.isValidExtents();
  if (!whole) {
    const OdGePoint3d lo = g.extents.minPoint(), hi = g.extents.maxPoint();
    bool was[6] = {}, is[6] = {};
    const auto mark = [&](const OdGeExtents3d& e, bool (&reached)[6]) {
      if (!e.isValidExtents()) return;
      const OdGePoint3d a = e.minPoint(), b = e.maxPoint();
      const double at[6] = {a.x, a.y, a.z, b.x, b.y, b.z}, bound[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
      for (int i = 0; i < 6; ++i) reached[i] = reached[i] || (i < 3 ? at[i] <= bound[i] : at[i] >= bound[i]);
    };
    for (const OdGeExtents3d& e : patched.before) mark(e, was);
    for (const OdGeExtents3d& e : patched.gone) mark(e, was);
    for (std::size_t k : patched.redrawn) mark(records[k].extents, is);
    for (int i = 0; i < 6; ++i) whole = whole || (was[i] && !is[i]);
  }
  // (No record's widest line is under one pixel: at one, nothing lowers it.)
  float widestNow = 1.0f;
  for (std::size_t k : patched.redrawn) widestNow = std::max(widestNow, records[k].widestLine);
  for (const float width : m_patchedWidths)
    whole = whole || (width >= g.widestLine && g.widestLine > 1.0f && widestNow < g.widestLine);
  if (whole) {
    g.extents = OdGeExtents3d();
    g.widestLine = 1.0f;
    for (const GsChildRecord& c : records) {
      if (c.extents.isValidExtents()) {
        g.extents.addPoint(c.extents.minPoint());
        g.extents.addPoint(c.extents.maxPoint());
      }
      g.widestLine = std::max(g.widestLine, c.widestLine);
    }
  } else {
    for (std::size_t k : patched.redrawn) {
      const GsChildRecord& c = records[k];
      if (c.extents.isValidExtents()) {
        g.extents.addPoint(c.extents.minPoint());
        g.extents.addPoint(c.extents.maxPoint());
      }
      g.widestLine = std::max(g.widestLine, c.widestLine);
    }
  }
  cache.stamp = m_recordStamp;
}

void GsRecorder::addDependents(const GsChildRecord& child) {
  if (!m_children->dependentsKnown) return;
  for (OdDbStub* id : child.drawnFrom) m_children->drawnBy[id].insert(child.id);
  for (OdDbStub* id : child.readFrom) m_children->readBy[id].insert(child.id);
}

void GsRecorder::removeDependents(const GsChildRecord& child) {
  if (!m_children->dependentsKnown) return;
  const auto drop = [&](std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>>& by, OdDbStub* id) {
    const auto it = by.find(id);
    if (it == by.end()) return;
    it->second.erase(child.id);
    if (it->second.empty()) by.erase(it);
  };
  for (OdDbStub* id : child.drawnFrom) drop(m_children->drawnBy, id);
  for (OdDbStub* id : child.readFrom) drop(m_children->readBy, id);
}

void GsRecorder::moveDependents(const GsChildRecord& was, const GsChildRecord& now) {
  if (!m_children->dependentsKnown) return;
  if (was.id != now.id) {
    removeDependents(was);
    addDependents(now);
    return;
  }
  const auto move = [&](std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>>& by,
                        const std::vector<OdDbStub*>& before, const std::vector<OdDbStub*>& after) {
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
      if (a == after.end() || (b != before.end() && *b < *a)) {
        // Depended on before, no longer.
        if (const auto it = by.find(*b); it != by.end()) {
          it->second.erase(was.id);
          if (it->second.empty()) by.erase(it);
        }
        ++b;
      } else if (b == before.end() || *a < *b) {
        by[*a].insert(now.id);
        ++a;
      } else {
        ++a, ++b;
      }
    }
  };
  move(m_children->drawnBy, was.drawnFrom, now.drawnFrom);
  move(m_children->readBy, was.readFrom, now.readFrom);
}

void GsRecorder::findStale(const std::vector<GsChildRecord>& records) {
  if (!m_children->dependentsKnown) {
    m_children->dependentsKnown = true;
    for (const GsChildRecord& child : records) addDependents(child);
  }
  m_stale.clear();
  const auto add = [&](const std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>>& by,
                       const std::vector<OdDbStub*>& ids) {
    for (OdDbStub* id : ids)
      if (const auto it = by.find(id); it != by.end()) m_stale.insert(m_stale.end(), it->second.begin(), it->second.end());
  };
  add(m_children->drawnBy, m_changedDrawn);
  add(m_children->readBy, m_changedData);
  std::sort(m_stale.begin(), m_stale.end());
  m_stale.erase(std::unique(m_stale.begin(), m_stale.end()), m_stale.end());
}

void GsRecorder::doDraw(OdUInt32 drawableFlags, const OdGiDrawable* d) {
  if (d == nullptr || nestingDepth() >= kMaxNesting) return;
  if (m_children != nullptr && m_model != nullptr && nestingDepth() == 1 && d->isPersistent() && d->id() != nullptr) {
    if (m_patching) patchChild(drawableFlags, d);
    else drawChild(drawableFlags, d);
  } else
    drawNode(drawableFlags, d);
}

void GsRecorder::childContext(GsChildContext& key) {
  // What a child takes from the root as it starts: its by-block colour and linetype, the layer
  // it falls back on, the marker, the transforms and the clips in force.
  const OdCmEntityColor byBlock = effectiveColor(m_color);
  key[0] = double(byBlock.color());
  // The linetype's record is opened to resolve it: once for all the children drawn alike.
  LinetypeKey& lt = m_linetypeKey;
  if (!lt.valid || lt.lineType != m_lineType || lt.layer != m_layer || lt.byBlock != byBlockLinetype())
    lt = {m_lineType, m_layer, byBlockLinetype(), effectiveLinetype(), true};
  key[1] = double(reinterpret_cast<std::uintptr_t>(lt.resolved));
  key[2] = double(reinterpret_cast<std::uintptr_t>(m_layer));
  key[3] = double(m_marker);
  key[4] = double(clipStack().size());
  const OdGeMatrix3d m = OdGsBaseVectorizer::getModelToWorldTransform();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) key[static_cast<std::size_t>(5 + 4 * r + c)] = m.entry[r][c];
}

bool GsRecorder::current(const GsChildRecord& child, const GsChildContext& context) const {
  if (child.context != context) return false;
  if (m_sinceKnown) return !stale(child.id);
  for (OdDbStub* id : child.drawnFrom)
    if (m_model->drawnStampOf(id) > m_since) return false;
  for (OdDbStub* id : child.readFrom)
    if (m_model->dataStampOf(id) > m_since) return false;
  return true;
}

GsChildRecord* GsRecorder::previousChild(OdDbStub* id) {
  const std::size_t n = m_previousChildren.size();
  for (std::size_t k = m_nextPrevious; k < std::min(n, m_nextPrevious + kChildLookAhead); ++k)
    if (m_previousChildren[k].id == id) {
      m_nextPrevious = k + 1;
      return &m_previousChildren[k];
    }
  if (!m_previousIndexed) {
    m_previousIndexed = true;
    m_previousIndex.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
      if (m_previousChildren[k].id != nullptr) m_previousIndex.emplace(m_previousChildren[k].id, k);
  }
  const auto it = m_previousIndex.find(id);
  if (it == m_previousIndex.end() || m_previousChildren[it->second].id != id) return nullptr;
  return &m_previousChildren[it->second];
}

void GsRecorder::drawChild(OdUInt32 drawableFlags, const OdGiDrawable* d) {
  OdDbStub* const id = d->id();
  // Made in the recorder's own array: a child kept, as most are, allocates nothing for it.
  GsChildContext& context = m_context;
  childContext(context);
  GsChildRecord* kept = previousChild(id);
  if (kept != nullptr && m_previous != nullptr && current(*kept, context)) {
    // Its nodes and primitives move over from the last recording, renumbered; its record moves
    // to the new cache, current as of this recording.
    m_children->records.push_back(std::move(*kept));
    kept->id = nullptr;
    GsChildRecord& child = m_children->records.back();
    const int base = static_cast<int>(m_out.path.size());
    const int oldBase = static_cast<int>(child.firstNode);
    for (std::size_t k = child.firstNode; k < child.firstNode + child.nodes; ++k) {
      const GsPathNode& n = m_previous->path[k];
      m_out.path.push_back(n);
      m_out.path.back().parentIndex = n.parentIndex < oldBase ? m_pathIndex : n.parentIndex - oldBase + base;
    }
    const std::size_t firstPrimitive = m_out.primitives.size();
    for (std::size_t k = child.firstPrimitive; k < child.firstPrimitive + child.primitives; ++k) {
      m_out.primitives.push_back(std::move(m_previous->primitives[k]));
      m_out.primitives.back().pathIndex += base - oldBase;
    }
    const std::size_t lastFirst = child.firstPrimitive;
    child.firstNode = static_cast<std::size_t>(base);
    child.firstPrimitive = firstPrimitive;
    m_children->runs.push_back({id, firstPrimitive, child.primitives, true, child.extents, lastFirst});
    if (child.extents.isValidExtents()) {
      m_out.extents.addPoint(child.extents.minPoint());
      m_out.extents.addPoint(child.extents.maxPoint());
    }
    m_out.widestLine = std::max(m_out.widestLine, child.widestLine);
    return;
  }
  if (kept != nullptr) {
    removeDependents(*kept);
    kept->id = nullptr;
  }
  GsChildRecord child;
  const bool keepable = drawChildRecord(drawableFlags, d, child);
  m_children->runs.push_back({id, child.firstPrimitive, child.primitives, false, child.extents});
  // A child drawn anew at every update is not kept.
  if (!keepable) return;
  addDependents(child);
  m_children->records.push_back(std::move(child));
}

bool GsRecorder::drawChildRecord(OdUInt32 drawableFlags, const OdGiDrawable* d, GsChildRecord& child) {
  // Drawn with its own extents and view dependence, both joined to the record's afterwards.
  const std::size_t firstNode = m_out.path.size(), firstPrimitive = m_out.primitives.size();
  const OdGeExtents3d before = m_out.extents;
  const bool viewDependent = m_out.viewDependent;
  m_out.extents = OdGeExtents3d();
  m_out.viewDependent = false;
  child.id = d->id();
  child.context = m_context;
  {
    OdDbOpenTrace trace;
    drawNode(drawableFlags, d);
    child.readFrom = trace.opened();
  }
  child.extents = m_out.extents;
  const bool childViewDependent = m_out.viewDependent;
  m_out.viewDependent = viewDependent || childViewDependent;
  m_out.extents = before;
  if (child.extents.isValidExtents()) {
    m_out.extents.addPoint(child.extents.minPoint());
    m_out.extents.addPoint(child.extents.maxPoint());
  }
  child.firstNode = firstNode;
  child.nodes = m_out.path.size() - firstNode;
  child.firstPrimitive = firstPrimitive;
  child.primitives = m_out.primitives.size() - firstPrimitive;
  if (childViewDependent) return false;
  for (std::size_t k = firstPrimitive; k < m_out.primitives.size(); ++k)
    if (m_out.primitives[k].kind == GsPrimitive::kLines)
      child.widestLine = std::max(child.widestLine, m_out.primitives[k].lineWidth);
  for (std::size_t k = firstNode; k < m_out.path.size(); ++k)
    if (m_out.path[k].persistentId != nullptr) child.drawnFrom.push_back(m_out.path[k].persistentId);
  // Kept as sorted sets: a child drawn again changes the index of dependents only by what it
  // draws or reads now and did not before, or no longer.
  for (std::vector<OdDbStub*>* ids : {&child.drawnFrom, &child.readFrom}) {
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
  }
  return true;
}

void GsRecorder::patchChild(OdUInt32 drawableFlags, const OdGiDrawable* d) {
  if (m_patchFailed) return;
  OdDbStub* const id = d->id();
  const std::vector<GsChildRecord>& records = m_children->records;
  if (m_listed) {
    // Listed stale, in the records' order, under the context every record was drawn under.
    PatchEntry entry;
    entry.record = m_children->indexOf.at(id);
    if (!drawChildRecord(drawableFlags, d, entry.child)) {
      m_patchFailed = true;
      return;
    }
    m_patches.push_back(std::move(entry));
    return;
  }
  // The children come in the order of their records; those passed over are gone since. One
  // not found after the last one met is new, or comes in another order.
  while (m_nextPrevious < records.size() && records[m_nextPrevious].id != id) {
    m_patches.push_back({m_nextPrevious, true, {}});
    ++m_nextPrevious;
  }
  if (m_nextPrevious == records.size()) {
    m_patchFailed = true;
    return;
  }
  const std::size_t index = m_nextPrevious++;
  childContext(m_context);
  if (!stale(id) && records[index].context == m_context) return;
  PatchEntry entry;
  entry.record = index;
  if (!drawChildRecord(drawableFlags, d, entry.child)) {
    m_patchFailed = true;
    return;
  }
  m_patches.push_back(std::move(entry));
}

void GsRecorder::drawNode(OdUInt32 drawableFlags, const OdGiDrawable* d) {
  GsPathNode node;
  node.parentIndex = m_pathIndex;
  node.persistentId = d->isPersistent() ? d->id() : nullptr;
  // Persistent drawables are named by id: their objects may be gone after the drawing ends.
  node.drawable = d->isPersistent() ? nullptr : d;
  node.marker = m_marker;
  node.modelToWorld = OdGsBaseVectorizer::getModelToWorldTransform();
  const int parent = m_pathIndex;
  m_out.path.push_back(node);
  m_pathIndex = static_cast<int>(m_out.path.size()) - 1;
  OdGsBaseVectorizer::doDraw(drawableFlags, d);
  m_pathIndex = parent;
}

void GsRecorder::drawableAttributesSet(const OdGiDrawable*, OdUInt32 flags) {
  // Only a drawable that asks to be drawn at every update makes the record view-dependent. What
  // a viewport draw gives is kept like the rest: it is made per view already, and a drawable
  // whose drawing follows the camera sets the flag.
  if ((flags & OdGiDrawable::kDrawableRegenDraw) != 0) m_out.viewDependent = true;
}

double GsRecorder::deviation(int, const OdGePoint3d&) const { return OdGiGeometrySimplifier::deviation(); }

void GsRecorder::resolveRgb(const OdCmEntityColor& c, OdUInt8 rgb[3]) const {
  const OdCmEntityColor e = effectiveColor(c);
  if (e.isByColor()) {
    rgb[0] = e.red();
    rgb[1] = e.green();
    rgb[2] = e.blue();
    return;
  }
  const OdUInt32 v = m_palette[static_cast<OdUInt8>(std::clamp<int>(e.colorIndex(), 0, 255))];
  rgb[0] = OdUInt8(v & 0xFF);
  rgb[1] = OdUInt8((v >> 8) & 0xFF);
  rgb[2] = OdUInt8((v >> 16) & 0xFF);
}

void GsRecorder::effectiveRgba(OdUInt8 rgba[4]) const {
  resolveRgb(m_color, rgba);
  rgba[3] = effectiveTransparency().alpha();
}

float GsRecorder::effectiveLineWidth() const {
  const OdDb::LineWeight lw = effectiveLineWeight();
  if (lw <= 0 || (m_drawFlags & kDrawNoLineWeight) != 0) return 1.0f;
  return std::max(1.0f, static_cast<float>(std::round(static_cast<int>(lw) / 100.0 * kGsPixelsPerMm)));
}

GsPrimitive& GsRecorder::startPrimitive(GsPrimitive::Kind kind, bool vertexColors, bool segment) {
  GsPrimitive p;
  p.kind = kind;
  effectiveRgba(p.rgba);
  p.lineWidth = effectiveLineWidth();
  p.pathIndex = std::max(0, m_pathIndex);
  p.marker = m_marker;
  p.selectable = (m_selectionFlags & kSelectionIgnore) == 0;
  p.shade = kind == GsPrimitive::kTriangles && shadedMode();
  p.cullable = kind == GsPrimitive::kTriangles && m_cullable;
  if (kind == GsPrimitive::kTriangles && !m_out.primitives.empty()) {
    // Consecutive triangles of one state share a primitive: fewer draw calls for shells.
    GsPrimitive& last = m_out.primitives.back();
    if (last.kind == p.kind && std::equal(p.rgba, p.rgba + 4, last.rgba) && last.pathIndex == p.pathIndex &&
        last.marker == p.marker && last.shade == p.shade && last.cullable == p.cullable &&
        last.selectable == p.selectable && last.colors.empty() != vertexColors)
      return last;
  }
  if (segment && !m_out.primitives.empty()) {
    GsPrimitive& last = m_out.primitives.back();
    const bool separate = last.segments || (last.points.size() == 2 && last.points[0] != last.points[1]);
    if (last.kind == GsPrimitive::kLines && separate && std::equal(p.rgba, p.rgba + 4, last.rgba) &&
        last.lineWidth == p.lineWidth && last.pathIndex == p.pathIndex && last.marker == p.marker &&
        last.selectable == p.selectable) {
      last.segments = true;
      return last;
    }
  }
  if (kind == GsPrimitive::kLines) m_out.widestLine = std::max(m_out.widestLine, p.lineWidth);
  m_out.primitives.push_back(std::move(p));
  return m_out.primitives.back();
}

std::vector<double> GsRecorder::dashPattern() const {
  std::vector<double> dashes;
  OdDbLinetypeTableRecordPtr rec =
      OdDbLinetypeTableRecord::cast(OdDbObjectId(effectiveLinetype()).openObject().get());
  if (rec.isNull()) return dashes;
  const double scale = m_ltScale > 0.0 && std::isfinite(m_ltScale) ? m_ltScale : 1.0;
  bool anyGap = false;
  for (int i = 0; i < rec->numDashes(); ++i) {
    const double d = rec->dashLengthAt(i) * scale;
    if (!std::isfinite(d)) return {};
    anyGap = anyGap || d < 0.0;
    dashes.push_back(d);
  }
  // A pattern without gaps draws as a continuous line.
  if (!anyGap) dashes.clear();
  return dashes;
}

void GsRecorder::addStrip(const OdGePoint3d* pts, std::size_t n) {
  const bool segment = n == 2 && pts[0] != pts[1];
  GsPrimitive& p = startPrimitive(GsPrimitive::kLines, false, segment);
  if (p.segments) {
    p.points.insert(p.points.end(), pts, pts + 2);
  } else {
    p.points.assign(pts, pts + n);
    if (n == 1) p.points.push_back(pts[0]);
  }
  for (std::size_t i = 0; i < n; ++i) m_out.extents.addPoint(pts[i]);
}

void GsRecorder::polylineOut(OdInt32 n, const OdGePoint3d* pts) {
  if (n < 1 || pts == nullptr) return;
  // Coordinates that are no numbers draw nothing (and would give the dash walk no end).
  for (OdInt32 i = 0; i < n; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y) || !std::isfinite(pts[i].z)) return;
  const std::vector<double> dashes = n > 1 ? dashPattern() : std::vector<double>();
  double period = 0.0, length = 0.0;
  for (double d : dashes) period += std::fabs(d);
  for (OdInt32 i = 0; i + 1 < n; ++i) length += pts[i].distanceTo(pts[i + 1]);
  if (dashes.empty() || !(period > 0.0) || !(length / period <= kMaxDashesPerPolyline)) {
    addStrip(pts, static_cast<std::size_t>(n));
    return;
  }
  // The pattern runs on along the whole polyline, through its corners, from its start: a
  // positive length draws, a negative one leaves a gap, zero is a dot.
  std::vector<OdGePoint3d> run;
  std::size_t dash = 0;
  double left = std::fabs(dashes[0]);  // of the current dash
  auto drawing = [&] { return dashes[dash] >= 0.0; };
  auto nextDash = [&] {
    if (drawing() && !run.empty()) addStrip(run.data(), run.size());
    run.clear();
    dash = (dash + 1) % dashes.size();
    left = std::fabs(dashes[dash]);
  };
  for (OdInt32 i = 0; i + 1 < n; ++i) {
    const OdGePoint3d a = pts[i], b = pts[i + 1];
    const double segLen = a.distanceTo(b);
    double at = 0.0;
    if (drawing() && run.empty()) run.push_back(a);
    while (true) {
      if (dashes[dash] == 0.0) {
        const OdGePoint3d dot = segLen > 0.0 ? a + (b - a) * (at / segLen) : a;
        addStrip(&dot, 1);
        nextDash();
        if (drawing()) run.push_back(segLen > 0.0 ? a + (b - a) * (at / segLen) : a);
        continue;
      }
      if (at + left > segLen) break;
      at += left;
      const OdGePoint3d cut = a + (b - a) * (at / segLen);
      if (drawing()) run.push_back(cut);
      nextDash();
      if (drawing()) run.push_back(cut);
    }
    left -= segLen - at;
    if (drawing()) run.push_back(b);
  }
  if (drawing() && run.size() >= 2) addStrip(run.data(), run.size());
}

void GsRecorder::triangleOut(const OdGePoint3d* v, const OdGeVector3d* pNormal) {
  OdGeVector3d n = pNormal != nullptr ? *pNormal : (v[1] - v[0]).crossProduct(v[2] - v[0]);
  n = n.isZeroLength(OdGeTol(1e-300)) ? OdGeVector3d::kZAxis : n.normal(OdGeTol(1e-300));
  // Emit in the winding of the normal so that back-face discard reads the facing right.
  const OdGeVector3d wn = (v[1] - v[0]).crossProduct(v[2] - v[0]);
  const bool flip = wn.dotProduct(n) < 0.0;
  const OdGePoint3d tri[3] = {v[0], flip ? v[2] : v[1], flip ? v[1] : v[2]};
  GsPrimitive& p = startPrimitive(GsPrimitive::kTriangles, m_vertexColors != nullptr);
  p.points.insert(p.points.end(), tri, tri + 3);
  p.normals.push_back(n);
  if (m_vertexColors != nullptr) {
    // Each corner takes the colour of the shell vertex nearest to it (its own, unless the
    // corner is a cut), so the colours blend across the face.
    for (const OdGePoint3d& q : tri) {
      OdCmEntityColor c = m_color;
      double best = 1e300;
      for (const auto& [at, color] : m_vertexColorOf) {
        const double d = at.distanceTo(q);
        if (d < best) best = d, c = color;
        if (d == 0.0) break;
      }
      OdUInt8 rgb[3];
      resolveRgb(c, rgb);
      p.colors.insert(p.colors.end(), {rgb[0], rgb[1], rgb[2], p.rgba[3]});
    }
  }
  for (int i = 0; i < 3; ++i) m_out.extents.addPoint(v[i]);
}

void GsRecorder::trianglesOut(const OdGePoint3d* v, std::size_t numPoints, const OdGeVector3d* pNormal) {
  // Clipped or coloured per vertex, each triangle takes the way of one.
  if (pNormal == nullptr || m_vertexColors != nullptr || !clipStack().empty()) {
    OdGiGeometrySimplifier::trianglesOut(v, numPoints, pNormal);
    return;
  }
  // What triangleOut makes of each, in one primitive: consecutive triangles of one state share
  // one anyway.
  const std::size_t n = numPoints / 3 * 3;
  if (n == 0) return;
  const OdGeVector3d normal =
      pNormal->isZeroLength(OdGeTol(1e-300)) ? OdGeVector3d::kZAxis : pNormal->normal(OdGeTol(1e-300));
  GsPrimitive& p = startPrimitive(GsPrimitive::kTriangles, false);
  // Room for these at once, growing as push_back would when the primitive goes on filling.
  if (p.points.capacity() < p.points.size() + n) p.points.reserve(std::max(p.points.size() + n, 2 * p.points.capacity()));
  if (p.normals.capacity() < p.normals.size() + n / 3)
    p.normals.reserve(std::max(p.normals.size() + n / 3, 2 * p.normals.capacity()));
  for (std::size_t i = 0; i < n; i += 3) {
    const OdGePoint3d* t = v + i;
    const bool flip = (t[1] - t[0]).crossProduct(t[2] - t[0]).dotProduct(normal) < 0.0;
    p.points.push_back(t[0]);
    p.points.push_back(flip ? t[2] : t[1]);
    p.points.push_back(flip ? t[1] : t[2]);
    p.normals.push_back(normal);
  }
  const OdGeExtents3d box = gsBoxOf(v, n);
  m_out.extents.addPoint(box.minPoint());
  m_out.extents.addPoint(box.maxPoint());
}

bool GsRecorder::outlinesFill() const { return (m_drawFlags & kDrawContourFill) != 0; }

bool GsRecorder::isFilled() const {
  if (m_shellPass == ShellPass::kFaces) return true;
  if (m_shellPass == ShellPass::kEdges) return false;
  return m_fill == kOdGiFillAlways || (m_drawFlags & kDrawSolidFill) != 0 || shadedMode();
}

void GsRecorder::shell(OdInt32 nv, const OdGePoint3d* verts, OdInt32 faceListSize, const OdInt32* faceList,
                       const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) {
  const bool faces = shadedMode() || m_fill == kOdGiFillAlways || (m_drawFlags & kDrawSolidFill) != 0;
  const bool edges = !faces || wireInShaded();
  const OdCmEntityColor color = m_color;
  if (faces) {
    m_shellPass = ShellPass::kFaces;
    m_faceData = pFaceData;
    m_cullable = true;
    if (pVertexData != nullptr && pVertexData->trueColors() != nullptr && nv > 0 && verts != nullptr) {
      m_vertexColors = pVertexData->trueColors();
      const std::vector<OdGePoint3d> w = toWorld(nv, verts);
      for (OdInt32 i = 0; i < nv; ++i) m_vertexColorOf.emplace_back(w[static_cast<std::size_t>(i)], m_vertexColors[i]);
    }
    OdGiGeometrySimplifier::shell(nv, verts, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
    m_vertexColors = nullptr;
    m_vertexColorOf.clear();
    m_cullable = false;
    m_faceData = nullptr;
    m_color = color;
  }
  if (edges) {
    m_shellPass = ShellPass::kEdges;
    m_edgeData = pEdgeData;
    OdGiGeometrySimplifier::shell(nv, verts, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
    m_edgeData = nullptr;
  }
  m_shellPass = ShellPass::kNone;
}

void GsRecorder::shellFaceOut(const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& faceNormal,
                              OdInt32 faceIndex) {
  const OdCmEntityColor saved = m_color;
  const OdCmTransparency savedT = m_transparency;
  const OdGsMarker savedMarker = m_marker;
  if (m_faceData != nullptr && faceIndex >= 0) {
    if (m_faceData->trueColors() != nullptr) m_color = m_faceData->trueColors()[faceIndex];
    else if (m_faceData->colors() != nullptr)
      m_color = OdCmEntityColor::fromColorIndex(static_cast<OdInt16>(m_faceData->colors()[faceIndex]));
    if (m_faceData->transparency() != nullptr) m_transparency = m_faceData->transparency()[faceIndex];
    if (m_faceData->selectionMarkers() != nullptr) m_marker = m_faceData->selectionMarkers()[faceIndex];
  }
  OdGiGeometrySimplifier::shellFaceOut(loops, faceNormal, faceIndex);
  m_color = saved;
  m_transparency = savedT;
  m_marker = savedMarker;
}

void GsRecorder::shellEdgeOut(const OdGePoint3d edge[2], OdInt32 edgeIndex) {
  const OdCmEntityColor saved = m_color;
  const OdGsMarker savedMarker = m_marker;
  if (m_edgeData != nullptr && edgeIndex >= 0) {
    if (m_edgeData->trueColors() != nullptr) m_color = m_edgeData->trueColors()[edgeIndex];
    else if (m_edgeData->colors() != nullptr)
      m_color = OdCmEntityColor::fromColorIndex(static_cast<OdInt16>(m_edgeData->colors()[edgeIndex]));
    if (m_edgeData->selectionMarkers() != nullptr) m_marker = m_edgeData->selectionMarkers()[edgeIndex];
  }
  OdGiGeometrySimplifier::shellEdgeOut(edge, edgeIndex);
  m_color = saved;
  m_marker = savedMarker;
}

void GsRecorder::polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* pNormal, OdGsMarker base) {
  const OdGsMarker saved = m_marker;
  if (base != kNullSubentIndex) m_marker = base;
  OdGiGeometrySimplifier::polyline(n, pts, pNormal, base);
  m_marker = saved;
}

void GsRecorder::polylineEye(OdInt32 n, const OdGePoint3d* pts) {
  if (n <= 0 || pts == nullptr) return;
  const OdGeMatrix3d toWorld = m_viewport.getEyeToWorldTransform();
  std::vector<OdGePoint3d> w;
  w.reserve(n);
  for (OdInt32 i = 0; i < n; ++i) w.push_back(toWorld * pts[i]);
  outPolyline(n, w.data());
}

void GsRecorder::polygonEye(OdInt32 n, const OdGePoint3d* pts) {
  if (n <= 0 || pts == nullptr) return;
  const OdGeMatrix3d toWorld = m_viewport.getEyeToWorldTransform();
  std::vector<OdGePoint3d> w;
  w.reserve(n);
  for (OdInt32 i = 0; i < n; ++i) w.push_back(toWorld * pts[i]);
  // Eye polygons are already in world space: bypass the model transform.
  if (isFilled()) {
    polygonOut(n, w.data(), nullptr);
  } else {
    w.push_back(w.front());
    outPolyline(static_cast<OdInt32>(w.size()), w.data());
  }
}

void GsRecorder::rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                               const OdGiRasterImage* pImage, bool transparency) {
  if (pImage == nullptr || pImage->rgbaPixels() == nullptr) return;
  const OdUInt32 w = pImage->pixelWidth(), h = pImage->pixelHeight();
  if (w == 0 || h == 0) return;
  // The model transform is affine: the fourth corner follows from the other three.
  const OdGePoint3d c0 = toWorld(origin), c1 = toWorld(origin + u * w), c3 = toWorld(origin + v * h);
  GsPrimitive p;
  p.kind = GsPrimitive::kImage;
  effectiveRgba(p.rgba);
  p.pathIndex = std::max(0, m_pathIndex);
  p.marker = m_marker;
  p.selectable = (m_selectionFlags & kSelectionIgnore) == 0;
  appendImageTriangles(c0, c1, c3, clipStack(), p.points, p.texCoords);
  if (p.points.empty()) return;  // wholly clipped away
  p.image = std::make_shared<const std::vector<OdUInt8>>(pImage->rgbaPixels(),
                                                         pImage->rgbaPixels() + std::size_t(w) * h * 4);
  p.imageWidth = w;
  p.imageHeight = h;
  p.imageTransparent = transparency;
  for (const OdGePoint3d& q : p.points) m_out.extents.addPoint(q);
  m_out.primitives.push_back(std::move(p));
}
