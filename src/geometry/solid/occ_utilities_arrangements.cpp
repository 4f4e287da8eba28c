// OCCUtilities: edges pressed onto a plane, split at their crossings and decomposed into minimal
// cycles through the planar wall graph.

#include <functional>
#include <numbers>
#include <unordered_map>
#include <utility>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Vec.hxx>

#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Splits straight edges where they cross and sorts a set of edges into closed cycles and open
// chains on a plane. Each decomposition fills a new graph with welded plane points, extracts its
// primitives and turns them back into wires. getMinimalCycles repeats this on the open chains
// after removeEdgeIntersection has cut them at their own crossings, which intersectionEdgeEdge
// finds. Flattening a wire to z = 0 is a separate service that the cycle search does not use.
gp_Pnt firstPoint(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::FirstVertex(edge)); }
gp_Pnt lastPoint(const TopoDS_Edge& edge) { return BRep_Tool::Pnt(TopExp::LastVertex(edge)); }

// The points follow the line's own direction, since firstPoint and lastPoint ignore the edge's
// orientation; the orientation is therefore put back afterwards. Coincident points make no edge
// and Edge() raises, so callers test with splits first.
TopoDS_Edge straightPiece(const gp_Pnt& from, const gp_Pnt& to, TopAbs_Orientation orientation) {
  TopoDS_Edge piece = BRepBuilderAPI_MakeEdge(from, to).Edge();
  piece.Orientation(orientation);
  return piece;
}

// Whether a crossing at x may split the segment a-b: away from both ends and leaving two pieces of
// at least the minimum length.
bool splits(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& x, double endTolerance, double minLength) {
  const double toA = x.Distance(a);
  const double toB = x.Distance(b);
  // A distance equal to endTolerance is refused, one equal to minLength is accepted. With limits 1
  // and 5 on a segment of length 10, a crossing 4 from a is refused and one at the middle splits
  // it.
  return toA > endTolerance && toB > endTolerance && toA >= minLength && toB >= minLength;
}

struct KeyHash {
  // Equal keys must hash alike, and std::hash guarantees that for 0.0 and -0.0 too, so points
  // rounded to either zero still weld.
  std::size_t operator()(const std::pair<double, double>& key) const {
    const std::size_t h = std::hash<double>()(key.first);
    return h ^ (std::hash<double>()(key.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

// The distance from the plane is dropped: with the origin at (10, 0, 0) and axes along world X and
// Y, the point (13, 4, 7) gives u = 3, v = 4.
void planeCoordinates(const gp_Pln& plane, const gp_XYZ& point, double& u, double& v) {
  const gp_XYZ d = point - plane.Location().XYZ();
  u = d.Dot(plane.XAxis().Direction().XYZ());
  v = d.Dot(plane.YAxis().Direction().XYZ());
}

gp_Pnt pointOnPlane(const gp_Pln& plane, const OdGePoint2d& uv) {
  return gp_Pnt(plane.Location().XYZ() + uv.x * plane.XAxis().Direction().XYZ() +
                uv.y * plane.YAxis().Direction().XYZ());
}

// Fills the graph from the edges, welding end points whose plane coordinates agree after rounding.
void fillGraph(WallGraph& graph, const std::vector<TopoDS_Edge>& edges, const gp_Pln& plane) {
  graph.clear();
  std::unordered_map<std::pair<double, double>, std::int32_t, KeyHash> ids;
  std::int32_t nextId = 0;
  for (const TopoDS_Edge& edge : edges) {
    const std::vector<gp_XYZ> points =
        OCCUtilities::getEdgePoints(edge, false, false, kStepFromParameter, kPolylineParamStep);
    if (points.size() < 2) continue;
    // Starts afresh for each edge, so consecutive edges are linked only through a shared key, not
    // by their order in the list.
    std::int32_t previous = -1;
    for (const gp_XYZ& point : points) {
      double u = 0.0, v = 0.0;
      planeCoordinates(plane, point, u, v);
      // Welding goes by rounding cell, not by distance: at three decimals 0.9996 and 1.0004 would
      // share a key, while the closer 1.0004 and 1.0006 would not.
      const std::pair<double, double> key(VhGeometric::rdouble(u, kVertexKeyDecimals),
                                          VhGeometric::rdouble(v, kVertexKeyDecimals));
      std::int32_t id = -1;
      if (const auto it = ids.find(key); it != ids.end()) {
        id = it->second;
      } else {
        id = nextId++;
        // The first point to reach a key gives the vertex its unrounded position; later points
        // with that key take this position.
        graph.addVertex(OdGePoint2d(u, v), id);
        ids.emplace(key, id);
      }
      // Points that round to the same vertex would otherwise add an edge from the vertex to
      // itself.
      if (previous != -1 && previous != id) graph.addEdge(previous, id, OdDbObjectId(), 0);
      previous = id;
    }
  }
}

TopoDS_Wire wireThrough(const gp_Pln& plane, const WallGraphPrimitive& chain, bool closed) {
  BRepBuilderAPI_MakeWire maker;
  const std::size_t n = chain.sequence.size();
  // Four vertices give four segments when closed, the last from 3 back to 0, and three when open.
  // An empty open chain would wrap n - 1 to a huge count, so the size must be checked before the
  // call.
  const std::size_t count = closed ? n : n - 1;
  for (std::size_t k = 0; k < count; ++k) {
    maker.Add(BRepBuilderAPI_MakeEdge(pointOnPlane(plane, chain.sequence[k].first),
                                      pointOnPlane(plane, chain.sequence[(k + 1) % n].first))
                  .Edge());
  }
  return maker.Wire();
}

void collectChains(const WallGraph& graph, const gp_Pln& plane, std::vector<TopoDS_Wire>& closed,
                   std::vector<TopoDS_Wire>& open) {
  // Only the open chains are replaced. Closed wires accumulate over the passes, and
  // getMinimalCycles reads its progress from their number.
  open.clear();
  for (const auto& chain : graph.primitives()) {
    if (chain->type == WallGraphPrimitive::kFilament && chain->sequence.size() >= 2) {
      open.push_back(wireThrough(plane, *chain, false));
    } else if (chain->type == WallGraphPrimitive::kMinimalCycle && chain->sequence.size() > 2) {
      closed.push_back(wireThrough(plane, *chain, true));
    }
  }
}

void decompose(const std::vector<TopoDS_Edge>& edges, const gp_Pln& plane,
               std::vector<TopoDS_Wire>& closed, std::vector<TopoDS_Wire>& open) {
  WallGraph graph;
  fillGraph(graph, edges, plane);
  graph.extractFilaments();
  collectChains(graph, plane, closed, open);
}

}  // namespace

TopoDS_Wire OCCUtilities::flattenZwire(const TopoDS_Wire& wire) {
  TopoDS_Wire result;
  if (wire.IsNull()) return result;
  occ_guard::run("flattenZwire", [&] {
    // Built from the matrix directly, so the form is the general one: letting the transformation
    // derive its form would refuse the null determinant of a projection.
    const gp_GTrsf flatten(gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 0), gp_XYZ(0, 0, 0));
    BRepBuilderAPI_GTransform transform(wire, flatten, true);
    // Only the first wire is looked at; if it is empty, the result stays null.
    for (TopExp_Explorer it(transform.Shape(), TopAbs_WIRE, TopAbs_FACE); it.More(); it.Next()) {
      const TopoDS_Wire flat = TopoDS::Wire(it.Current());
      if (!isEmptyShape(flat)) result = flat;
      break;
    }
  });
  return result;
}

std::vector<TopoDS_Vertex> OCCUtilities::intersectionEdgeEdge(const TopoDS_Edge& a, const TopoDS_Edge& b,
                                                             double fuzzy) {
  std::vector<TopoDS_Vertex> vertices;
  // Most pairs callers try (the edges of a room's outline, two by two) are apart: they cross
  // nowhere, and their sections would touch neither edge.
  if (occ_internal::edgesOutOfReach(a, b, fuzzy)) return vertices;
  occ_guard::run("intersectionEdgeEdge", [&] {
    BRepAlgoAPI_Section section(a, b, true);
    section.SetFuzzyValue(fuzzy);
    section.Build();
    // A section that fails gives the same empty list as edges that do not meet.
    if (!section.IsDone()) return;
    for (TopExp_Explorer it(section.Shape(), TopAbs_VERTEX); it.More(); it.Next()) {
      if (!it.Current().IsNull()) vertices.push_back(TopoDS::Vertex(it.Current()));
    }
  });
  return vertices;
}

void OCCUtilities::removeEdgeIntersection(std::vector<TopoDS_Edge>& edges, double endTolerance,
                                          double minLength, double angularTolerance) {
  if (edges.size() <= 2) return;
  for (std::size_t k = 0; k + 2 < edges.size(); ++k) {
    const gp_Pnt p1 = firstPoint(edges[k]);
    gp_Pnt p2 = lastPoint(edges[k]);
    // gp_Dir raises on a zero vector, so every edge needs distinct ends. Pieces are rebuilt as
    // straight segments between end points, so the edges must be straight too.
    const gp_Dir dk(gp_Vec(p1, p2));
    // Starts two further on because neighbours in a chain already meet at their common end.
    for (std::size_t j = k + 2; j < edges.size(); ++j) {
      const gp_Pnt q1 = firstPoint(edges[j]);
      const gp_Pnt q2 = lastPoint(edges[j]);
      const gp_Dir dj(gp_Vec(q1, q2));
      const double angle = dk.Angle(dj);
      // The angle runs from 0 to pi, so the second test catches edges parallel but opposed.
      if (angle <= angularTolerance || std::numbers::pi - angle <= angularTolerance) continue;
      const std::vector<TopoDS_Vertex> crossing = intersectionEdgeEdge(edges[k], edges[j], kCrossingFuzzy);
      // Overlapping edges give more than one vertex and are left whole.
      if (crossing.size() != 1) continue;
      const gp_Pnt x = BRep_Tool::Pnt(crossing[0]);
      // The later edge is split first, because inserting after k shifts it. Splitting both edges
      // of the pair 0 and 2 leaves 0a, 0b, 1, 2a, 2b; the next j is 3, so 2a is tried again, but
      // it only touches 0a at its end and is not split.
      if (splits(q1, q2, x, endTolerance, minLength)) {
        const TopAbs_Orientation orientation = edges[j].Orientation();
        edges[j] = straightPiece(q1, x, orientation);
        edges.insert(edges.begin() + std::ptrdiff_t(j) + 1, straightPiece(x, q2, orientation));
      }
      if (splits(p1, p2, x, endTolerance, minLength)) {
        const TopAbs_Orientation orientation = edges[k].Orientation();
        edges[k] = straightPiece(p1, x, orientation);
        edges.insert(edges.begin() + std::ptrdiff_t(k) + 1, straightPiece(x, p2, orientation));
        // Edge k now ends at x. Its other half stands at k + 1 and is tested against the later
        // edges in its own turn.
        p2 = x;
      }
    }
  }
}

void OCCUtilities::getMinimalCycles(const std::vector<TopoDS_Edge>& edges, const gp_Pln& plane,
                                    std::vector<TopoDS_Wire>& closed, std::vector<TopoDS_Wire>& open) {
  decompose(edges, plane, closed, open);
  // Chains left open may still cross themselves. Split each where it does and decompose again, as
  // long as the previous pass found cycles. Chains are not split against each other.
  std::size_t previous = 0;
  // If the first decomposition finds 2 cycles and the next brings them to 3, another pass follows;
  // if that one still leaves 3, the loop ends. With no cycle at the start, the open chains are
  // never split.
  for (int pass = 0;; ++pass) {
    const std::size_t found = closed.size();
    if (found == previous || open.empty()) break;
    if (pass == kMaxMinimalCyclePasses) {
      occ_guard::reportLine("getMinimalCycles: pass limit reached, open chains left as they are\n");
      break;
    }
    std::vector<TopoDS_Edge> split;
    for (const TopoDS_Wire& wire : open) {
      std::vector<TopoDS_Edge> chain;
      // The explorer walks the edges in connection order, which removeEdgeIntersection relies on
      // when it skips neighbours.
      for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) chain.push_back(it.Current());
      if (chain.empty()) continue;
      removeEdgeIntersection(chain, kChainSplitEndTol, kChainSplitMinLength, kChainSplitAngularTol);
      split.insert(split.end(), chain.begin(), chain.end());
    }
    // The pieces were copied out beforehand because this call clears the open chains. They all
    // enter one graph, so ends of different chains can weld again.
    decompose(split, plane, closed, open);
    previous = found;
  }
}
