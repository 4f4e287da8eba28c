/*
 * Turns wall edges into a vertex-and-edge graph and reads the extracted primitives back as edge
 * lists. Each fill goes through one builder object, which numbers points as they first appear and
 * clears the graph when constructed. Between filling and collecting, the caller must run
 * extractFilaments, since collecting reads only the primitives. The largest-cycle search chains
 * these steps, feeding leftover filaments into a fresh graph until no further cycle appears.
 */
#include "geometry/planar/wall_graph_builders.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "geometry/planar/planar_region_tolerances.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/vh_geometric_impl.h"
#include "win/WinDebugOutput.h"

namespace {

// A point's identity in one build: both coordinates rounded to the key's decimals. Equal keys are
// equal doubles (rounding lands on one representable value), so the bits hash and compare.
struct PointKey {
  double x;
  double y;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};

// Multiplying y's bits before the xor keeps points with x equal to y from all hashing alike, and
// makes (1, 2) and (2, 1) differ.
struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &k.x, sizeof a);
    std::memcpy(&b, &k.y, sizeof b);
    return std::hash<std::uint64_t>()(a ^ (b * 0x9e3779b97f4a7c15ULL));
  }
};

class GraphBuilder {
public:
  explicit GraphBuilder(WallGraph& graph) : graph_(graph) { graph_.clear(); }

  void add(const WallEdge& e, const OdGeVector2d& offset) {
    const OdGeLineSeg2d s = e.getSegment();
    const std::int32_t a = vertexOf(s.startPoint() + offset);
    const std::int32_t b = vertexOf(s.endPoint() + offset);
    // An edge whose ends round to the same key has a == b and is skipped, so it leaves at most a
    // lone vertex.
    if (a >= 0 && b >= 0 && a != b) graph_.addEdge(a, b, e.ownerId(), e.flag());
  }

private:
  // The first point seen for a key supplies the vertex's coordinates; later points with that key
  // snap to it. With 4 decimals, x = 1.00001 and x = 1.00004 share a key when y agrees.
  std::int32_t vertexOf(const OdGePoint2d& p) {
    const PointKey key{VhGeometric::rdouble(p.x, kVertexKeyDecimals), VhGeometric::rdouble(p.y, kVertexKeyDecimals)};
    const auto it = ids_.find(key);
    if (it != ids_.end()) return it->second;
    const std::int32_t id = next_++;
    if (!graph_.addVertex(p, id)) return -1;
    ids_.emplace(key, id);
    return id;
  }

  WallGraph& graph_;
  std::unordered_map<PointKey, std::int32_t, PointKeyHash> ids_;
  std::int32_t next_ = 0;
};

// Takes only the start points, so the result is the loop's area only if each edge begins where the
// previous one ends. The sign follows the walking direction.
double startPointArea(const std::vector<WallEdge>& loop) {
  std::vector<OdGePoint2d> pts;
  pts.reserve(loop.size());
  for (const WallEdge& e : loop) pts.push_back(e.getSegment().startPoint());
  return signedAreaOfPoints2d(pts.data(), pts.size());
}

}  // namespace

void buildWallGraphFromLoop(WallGraph& graph, const std::vector<WallEdge>& loop, const OdGeVector2d& offset) {
  GraphBuilder builder(graph);
  for (const WallEdge& e : loop) builder.add(e, offset);
}

void buildWallGraphFromFilaments(WallGraph& graph, const std::vector<Filament>& filaments) {
  GraphBuilder builder(graph);
  for (const Filament& f : filaments) {
    for (const WallEdge& e : f.edges) builder.add(e, OdGeVector2d());
  }
}

void collectGraphPrimitives(const WallGraph& graph, std::vector<Filament>& filaments,
                            std::vector<std::vector<WallEdge>>& loops, const OdGeVector2d& offset) {
  filaments.clear();
  for (const std::unique_ptr<WallGraphPrimitive>& prim : graph.primitives()) {
    const auto& seq = prim->sequence;
    if (prim->type == WallGraphPrimitive::kFilament) {
      Filament f;
      for (std::size_t k = 0; k + 1 < seq.size() && k < prim->wallIds.size(); ++k) {
        // Filaments stay in the graph's own frame; offset is applied to cycles alone.
        f.addEdge(WallEdge(prim->wallIds[k], OdGeLineSeg2d(seq[k].first, seq[k + 1].first), prim->flags[k]));
      }
      filaments.push_back(std::move(f));
    } else if (prim->type == WallGraphPrimitive::kMinimalCycle && prim->wallIds.size() == seq.size()) {
      const std::size_t n = seq.size();
      std::vector<WallEdge> loop;
      loop.reserve(n);
      for (std::size_t k = 0; k < n; ++k) {
        // The modulo closes the loop: with n = 4, edge 3 runs from vertex 3 back to vertex 0.
        loop.emplace_back(prim->wallIds[k], OdGeLineSeg2d(seq[k].first + offset, seq[(k + 1) % n].first + offset),
                          prim->flags[k]);
      }
      if (!VhGeometric::_isValidLoop(loop)) continue;
      if (VhGeometric::_signedPolygonAreaXY(loop) < 0.0) loop = VhGeometric::_reverseLoop(loop);
      loops.push_back(std::move(loop));
    }
  }
}

void keepLargestCycle(std::vector<WallEdge>& loop) {
  if (loop.size() < 4) return;
  const OdGePoint2d origin = loop.front().getSegment().startPoint();
  // The graph is built with the first start point at the origin, so keys round relative
  // coordinates; adding back to the cycles restores their place.
  const OdGeVector2d back = origin.asVector();
  std::vector<Filament> filaments;
  std::vector<std::vector<WallEdge>> cycles;
  {
    WallGraph graph;
    buildWallGraphFromLoop(graph, loop, -back);
    graph.extractFilaments();
    collectGraphPrimitives(graph, filaments, cycles, back);
  }
  if (!cycles.empty()) {
    std::size_t rounds = 0;
    while (!filaments.empty()) {
      if (++rounds > kLargestCycleRoundCap) {
        OutputDebugStringW(u"keepLargestCycle: the repetition reached its cap; cycles found so far are kept\n");
        break;
      }
      const std::size_t before = cycles.size();
      WallGraph graph;
      // These filaments are still in the shifted frame, so they go in without an offset, while
      // their cycles still need back added. The graph copies them before the collector clears the
      // list.
      buildWallGraphFromFilaments(graph, filaments);
      graph.extractFilaments();
      collectGraphPrimitives(graph, filaments, cycles, back);
      // A round that adds no cycle ends the search, even if filaments remain.
      if (cycles.size() == before) break;
    }
  }
  loop.clear();
  // Starting below zero lets a cycle of zero area be chosen; the strict comparison keeps the
  // earliest of equals.
  double best = -1.0;
  const std::vector<WallEdge>* largest = nullptr;
  for (const std::vector<WallEdge>& c : cycles) {
    const double a = std::fabs(startPointArea(c));
    if (a > best) {
      best = a;
      largest = &c;
    }
  }
  if (largest != nullptr) loop = *largest;
}
