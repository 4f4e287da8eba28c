#include "od/gs/GsDrawCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "od/gs/GsGraphics.h"
#include "od/gs/OdGsView.h"

namespace {

// Light of shaded faces: a share that every face gets, the rest by how squarely it faces the
// camera.
constexpr double kAmbientLight = 0.35;
constexpr double kDiffuseLight = 0.65;
// Records within this distance of the world origin (drawing units) keep it as their origin, so
// that their floats are the very ones GL would make of the doubles.
constexpr double kOriginKeptWithin = 65536.0;
// Origins of records further out snap to this grid (a power of two: exact in floats).
constexpr double kOriginGrid = 1024.0;

bool sameState(const GsDrawBatch& b, GsDrawBatch::Mode mode, const OdUInt8 rgba[4], float width, bool cullable,
               bool colored) {
  return b.mode == mode && b.width == width && b.cullable == cullable && b.colored == colored &&
         (colored || std::equal(rgba, rgba + 4, b.rgba));
}

// The order in which the record's primitives go into the arrays. A record drawn with depth
// testing, all opaque and without images, comes out the same in any order but for fragments of
// exactly equal depth: its primitives are grouped by their drawing state (in the order each state
// first appears, each group in drawing order), so that a camera move submits a few draws rather
// than one per face and outline. Other records keep their order: the later primitive covers.
std::vector<std::size_t> drawOrder(const GsGraphics& g) {
  std::vector<std::size_t> order(g.primitives.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (g.renderMode == OdGsView::k2DOptimized) return order;
  using Key = std::tuple<int, bool, bool, float, OdUInt32>;
  std::map<Key, std::size_t> groupOf;
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < g.primitives.size(); ++i) {
    const GsPrimitive& p = g.primitives[i];
    if (p.kind == GsPrimitive::kImage || p.rgba[3] != 255) return order;
    const bool perVertex = p.kind == GsPrimitive::kTriangles && p.colors.size() == p.points.size() * 4;
    if (perVertex)
      for (std::size_t k = 3; k < p.colors.size(); k += 4)
        if (p.colors[k] != 255) return order;
    const bool colored = p.kind == GsPrimitive::kTriangles && (p.shade || perVertex);
    const OdUInt32 rgba = colored ? 0u
                                  : OdUInt32(p.rgba[0]) | OdUInt32(p.rgba[1]) << 8 | OdUInt32(p.rgba[2]) << 16;
    const Key key{int(p.kind), p.kind == GsPrimitive::kTriangles && p.cullable, colored,
                  p.kind == GsPrimitive::kLines ? p.lineWidth : 1.0f, rgba};
    auto [it, added] = groupOf.emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  order.clear();
  for (const auto& group : groups) order.insert(order.end(), group.begin(), group.end());
  return order;
}

}  // namespace

OdGeVector3d GsDrawCache::originOf(const GsGraphics& g) {
  if (!g.extents.isValidExtents()) return OdGeVector3d();
  const OdGePoint3d lo = g.extents.minPoint(), hi = g.extents.maxPoint();
  const double reach = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                 std::fabs(hi.y), std::fabs(hi.z)});
  if (reach <= kOriginKeptWithin) return OdGeVector3d();
  auto snap = [](double v) { return std::round(v / kOriginGrid) * kOriginGrid; };
  return OdGeVector3d(snap((lo.x + hi.x) / 2), snap((lo.y + hi.y) / 2), snap((lo.z + hi.z) / 2));
}

void GsDrawCache::build(const GsGraphics& g) {
  if (m_built) return;
  buildFrom(g, drawOrder(g), 0);
}

void GsDrawCache::build(const GsGraphics& g, std::size_t first, std::size_t last) {
  if (m_built) return;
  last = std::min(last, g.primitives.size());
  std::vector<std::size_t> order;
  order.reserve(last > first ? last - first : 0);
  for (std::size_t i = first; i < last; ++i) order.push_back(i);
  buildFrom(g, order, first);
}

void GsDrawCache::build(const GsGraphics& g, const std::vector<std::size_t>& primitives, const GsDrawCull* cull) {
  if (m_built) return;
  buildFrom(g, primitives, 0, cull);
}

void GsDrawCache::buildFrom(const GsGraphics& g, const std::vector<std::size_t>& order, std::size_t first,
                            const GsDrawCull* cull) {
  reset();
  m_built = true;
  m_origin = originOf(g);
  // Vertices first counted, so that each array is made once at its size; colours and normals are
  // kept only when some batch reads them per vertex (shaded faces, vertex colours).
  std::size_t vertices = 0, lineIndices = 0;
  bool anyColored = false;
  for (const std::size_t i : order) {
    const GsPrimitive& p = g.primitives[i];
    if (p.kind == GsPrimitive::kLines && p.segments) {
      vertices += p.points.size() / 2 * 2;
      lineIndices += p.points.size() / 2 * 2;
    } else if (p.kind == GsPrimitive::kLines) {
      const bool point = p.points.size() == 2 && p.points[0] == p.points[1];
      vertices += point ? 1 : p.points.size() < 2 ? 0 : p.points.size();
      lineIndices += point || p.points.size() < 2 ? 0 : 2 * (p.points.size() - 1);
    } else if (p.kind == GsPrimitive::kTriangles) {
      vertices += p.points.size() / 3 * 3;
      anyColored = anyColored || p.shade || (!p.points.empty() && p.colors.size() == p.points.size() * 4);
    }
  }
  m_xyz.reserve(3 * vertices);
  m_lineIndices.reserve(lineIndices);
  if (anyColored) {
    m_baseColors.reserve(4 * vertices);
    m_normals.reserve(vertices);
  }
  auto addVertex = [&](const OdGePoint3d& p, const OdUInt8* rgba, const OdGeVector3d* normal) {
    m_xyz.push_back(static_cast<float>(p.x - m_origin.x));
    m_xyz.push_back(static_cast<float>(p.y - m_origin.y));
    m_xyz.push_back(static_cast<float>(p.z - m_origin.z));
    if (!anyColored) return;
    m_baseColors.insert(m_baseColors.end(), rgba, rgba + 4);
    m_normals.push_back(normal != nullptr ? *normal : OdGeVector3d());
  };
  auto batchFor = [&](GsDrawBatch::Mode mode, const OdUInt8 rgba[4], float width, bool cullable,
                      bool colored) -> GsDrawBatch& {
    if (!m_batches.empty() && mode != GsDrawBatch::kPoints && mode != GsDrawBatch::kImage &&
        sameState(m_batches.back(), mode, rgba, width, cullable, colored))
      return m_batches.back();
    GsDrawBatch b;
    b.mode = mode;
    std::copy(rgba, rgba + 4, b.rgba);
    b.width = width;
    b.cullable = cullable;
    b.colored = colored;
    b.first = mode == GsDrawBatch::kLines ? m_lineIndices.size() : m_xyz.size() / 3;
    m_batches.push_back(b);
    return m_batches.back();
  };
  for (const std::size_t i : order) {
    const GsPrimitive& p = g.primitives[i];
    if (p.kind == GsPrimitive::kImage) {
      GsDrawBatch& b = batchFor(GsDrawBatch::kImage, p.rgba, 1.0f, false, false);
      b.primitive = i - first;
      continue;
    }
    if (p.kind == GsPrimitive::kLines && p.segments) {
      GsDrawBatch& b = batchFor(GsDrawBatch::kLines, p.rgba, p.lineWidth, false, false);
      const std::size_t n = p.points.size() / 2 * 2;
      for (std::size_t k = 0; k < n; k += 2) {
        if (cull != nullptr && !cull->meets(&p.points[k], 2)) continue;
        const auto at = static_cast<OdUInt32>(m_xyz.size() / 3);
        addVertex(p.points[k], p.rgba, nullptr);
        addVertex(p.points[k + 1], p.rgba, nullptr);
        m_lineIndices.push_back(at);
        m_lineIndices.push_back(at + 1);
        b.count += 2;
      }
      continue;
    }
    if (p.kind == GsPrimitive::kLines) {
      if (p.points.size() == 2 && p.points[0] == p.points[1]) {
        if (cull != nullptr && !cull->meets(p.points.data(), 1)) continue;
        // A point: a segment one pixel long would depend on the view.
        GsDrawBatch& b = batchFor(GsDrawBatch::kPoints, p.rgba, p.lineWidth, false, false);
        addVertex(p.points[0], p.rgba, nullptr);
        b.count = 1;
        continue;
      }
      if (p.points.size() < 2) continue;
      // Separate segments as before, each inner vertex transformed once for the two it ends.
      GsDrawBatch& b = batchFor(GsDrawBatch::kLines, p.rgba, p.lineWidth, false, false);
      const auto start = static_cast<OdUInt32>(m_xyz.size() / 3);
      for (const OdGePoint3d& q : p.points) addVertex(q, p.rgba, nullptr);
      for (OdUInt32 k = 0; k + 1 < p.points.size(); ++k) {
        if (cull != nullptr && !cull->meets(&p.points[k], 2)) continue;
        m_lineIndices.push_back(start + k);
        m_lineIndices.push_back(start + k + 1);
        b.count += 2;
      }
      continue;
    }
    const std::size_t n = p.points.size() / 3 * 3;
    if (n == 0) continue;
    const bool perVertex = p.colors.size() == p.points.size() * 4;
    const bool colored = p.shade || perVertex;
    GsDrawBatch& b = batchFor(GsDrawBatch::kTriangles, p.rgba, 1.0f, p.cullable, colored);
    for (std::size_t k = 0; k < n; ++k) {
      if (k % 3 == 0 && cull != nullptr && !cull->meets(&p.points[k], 3)) {
        k += 2;
        continue;
      }
      const OdGeVector3d* normal = p.shade && k / 3 < p.normals.size() ? &p.normals[k / 3] : nullptr;
      addVertex(p.points[k], perVertex ? &p.colors[k * 4] : p.rgba, normal);
      ++b.count;
    }
  }
  if (cull != nullptr) {
    // Runs that the box left empty go, and the runs of one state they stood between become
    // one: the same primitives in the same order, in fewer draws.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < m_batches.size(); ++k) {
      const GsDrawBatch& b = m_batches[k];
      if (b.count == 0 && b.mode != GsDrawBatch::kImage) continue;
      if (kept > 0 && b.mode != GsDrawBatch::kPoints && b.mode != GsDrawBatch::kImage) {
        GsDrawBatch& last = m_batches[kept - 1];
        if (sameState(last, b.mode, b.rgba, b.width, b.cullable, b.colored) && last.first + last.count == b.first) {
          last.count += b.count;
          continue;
        }
      }
      m_batches[kept++] = b;
    }
    m_batches.resize(kept);
  }
  m_colors = m_baseColors;
}

void GsDrawCache::reset() {
  m_built = false;
  m_origin = OdGeVector3d();
  m_xyz.clear();
  m_lineIndices.clear();
  m_colors.clear();
  m_baseColors.clear();
  m_normals.clear();
  m_batches.clear();
  m_lit = false;
  m_litFor = OdGeVector3d();
}

bool GsDrawCache::light(const OdGeVector3d& toCamera) {
  if (m_lit && m_litFor == toCamera) return false;
  m_lit = true;
  m_litFor = toCamera;
  for (const GsDrawBatch& b : m_batches) {
    if (b.mode != GsDrawBatch::kTriangles || !b.colored) continue;
    for (std::size_t v = b.first; v < b.first + b.count; ++v) {
      // A zero normal marks a vertex that is not lit (vertex colours alone).
      const OdGeVector3d& n = m_normals[v];
      const bool shaded = n.x != 0.0 || n.y != 0.0 || n.z != 0.0;
      const double k = shaded ? kAmbientLight + kDiffuseLight * std::fabs(n.dotProduct(toCamera)) : 1.0;
      for (int c = 0; c < 3; ++c) m_colors[v * 4 + c] = static_cast<OdUInt8>(m_baseColors[v * 4 + c] * k);
      m_colors[v * 4 + 3] = m_baseColors[v * 4 + 3];
    }
  }
  return true;
}
