#include "ifc/convert/vh_ifc_wall_edge_loops.h"

#include <cstddef>
#include <map>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pln.hxx>

#include "geometry/solid/occ_utilities.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeRay2d.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge;

// The face's crossings: ends closer than this (m) are not split, pieces shorter than the second
// are not made, lines closer to parallel than the third (rad) are not crossed.
constexpr double kCrossingEndTolerance = 1e-6;
constexpr double kCrossingShortestPiece = 0.001;
constexpr double kCrossingParallelAngle = 1e-4;
// A room's sides along no wall at least this long between two walls stay in its loop.
constexpr double kShortestOpenSide = 0.25;

struct Ends {
  gp_Pnt start, end;
};

bool endsOf(const TopoDS_Edge& edge, Ends& ends) {
  TopoDS_Vertex first, last;
  if (!OCCUtilities::getVerticesOfEdge(edge, first, last) || first.IsNull() || last.IsNull()) return false;
  ends = {BRep_Tool::Pnt(first), BRep_Tool::Pnt(last)};
  return true;
}

Ends endsOf(const TopoDS_Edge& edge) {
  Ends ends;
  endsOf(edge, ends);
  return ends;
}

// Points in the plan, relative to a local origin so that drawing coordinates cost no digits.
struct LocalPlan {
  gp_Pnt origin;
  OdGePoint2d operator()(const gp_Pnt& p) const { return OdGePoint2d(p.X() - origin.X(), p.Y() - origin.Y()); }
  gp_Pnt back(const OdGePoint2d& p, double z) const { return gp_Pnt(p.x + origin.X(), p.y + origin.Y(), z); }
};

void becomes(const Record::Ptr& record, const gp_Pnt& from, const gp_Pnt& to) {
  record->setOrientedEdge(BRepBuilderAPI_MakeEdge(from, to).Edge());
}

// Both ends moved to the junction point, each only when that leaves it at least d long.
void joinAt(const Record::Ptr& a, const Record::Ptr& b, const Ends& ea, const Ends& eb, const gp_Pnt& x, double d) {
  if (ea.start.Distance(x) >= d) becomes(a, ea.start, x);
  if (x.Distance(eb.end) >= d) becomes(b, x, eb.end);
}

Record::Ptr connectorRecord(const gp_Pnt& from, const gp_Pnt& to, const std::shared_ptr<VhIfcSpaceData>& space) {
  const Record::Ptr connector = Record::makeUnoriented(BRepBuilderAPI_MakeEdge(from, to).Edge(), nullptr, space, nullptr);
  connector->connector = true;
  return connector;
}

// Two parallel lines with a gap: both run to the mid-line of the gap along them; a connector
// across the remaining sideways offset. True when a connector was inserted after position k.
bool bridgeParallelGap(VhIfcWallEdgeLoop& loop, std::size_t k, const Record::Ptr& a, const Record::Ptr& b, const Ends& ea,
                       const Ends& eb, const std::shared_ptr<VhIfcSpaceData>& space, double d) {
  const gp_Pnt& u = ea.end;
  const gp_Pnt& t = eb.start;
  if (u.Distance(t) < d) return false;
  const LocalPlan plan{u};
  const OdGeLine2d lineA(plan(ea.start), plan(ea.end));
  const OdGeLine2d lineB(plan(eb.start), plan(eb.end));
  const OdGeVector2d along = lineA.direction();
  const OdGeVector2d p(-along.y, along.x);
  OdGePoint2d x, y;
  if (!lineA.intersectWith(OdGeLine2d(plan(t), p), x)) return false;
  const OdGePoint2d m((plan(u).x + x.x) * 0.5, (plan(u).y + x.y) * 0.5);
  if (!lineB.intersectWith(OdGeLine2d(m, p), y)) return false;
  const gp_Pnt e = plan.back(m, u.Z());
  const gp_Pnt s = plan.back(y, t.Z());
  if (ea.start.Distance(e) >= d) becomes(a, ea.start, e);
  if (s.Distance(eb.end) >= d) becomes(b, s, eb.end);
  if (e.Distance(s) < d) return false;
  loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(k + 1), connectorRecord(e, s, space));
  return true;
}

void insertConnector(VhIfcWallEdgeLoop& loop, std::size_t k, const gp_Pnt& from, const gp_Pnt& to,
                     const std::shared_ptr<VhIfcSpaceData>& space) {
  loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(k + 1), connectorRecord(from, to, space));
}

// The first pass: lines run to their junctions and parallel gaps are bridged at their mid-line.
void joinJunctions(VhIfcWallEdgeLoop& loop, const std::shared_ptr<VhIfcSpaceData>& space, double angle, double d) {
  for (std::size_t k = 0; k < loop.size();) {
    const Record::Ptr a = loop[k];
    const Record::Ptr b = loop[(k + 1) % loop.size()];
    bool bridged = false;
    try {
      const Ends ea = endsOf(a->orientedEdge()), eb = endsOf(b->orientedEdge());
      gp_Pnt x, second;
      const int code = classifyEdgeJunction(a->orientedEdge(), b->orientedEdge(), x, second, angle, d);
      if (code == kJunctionCrossing || code == kJunctionTouching)
        joinAt(a, b, ea, eb, x, d);
      else if (code == kJunctionParallelGap)
        bridged = bridgeParallelGap(loop, k, a, b, ea, eb, space, d);
    } catch (const Standard_Failure&) {
      // The pair keeps what was stored before the failure.
    }
    k += bridged ? 2 : 1;
  }
}

// The second pass: what the junctions left open is snapped shut or bridged.
void closeGaps(VhIfcWallEdgeLoop& loop, const std::shared_ptr<VhIfcSpaceData>& space, double angle, double d) {
  for (std::size_t k = 0; k < loop.size();) {
    const Record::Ptr a = loop[k];
    const Record::Ptr b = loop[(k + 1) % loop.size()];
    const Ends ea = endsOf(a->orientedEdge()), eb = endsOf(b->orientedEdge());
    const double gap = ea.end.Distance(eb.start);
    bool bridged = false;
    // A gap up to kJoinedGap is a joint.
    if (gap > kJoinedGap && gap < d) {
      if (ea.end.Distance(eb.end) >= d)
        becomes(b, ea.end, eb.end);
      else if (ea.start.Distance(eb.start) >= d)
        becomes(a, ea.start, eb.start);
    } else if (gap >= d) {
      try {
        gp_Pnt x, second;
        const int code = classifyEdgeJunction(a->orientedEdge(), b->orientedEdge(), x, second, angle, d);
        if (code == kJunctionCrossing || code == kJunctionTouching) {
          joinAt(a, b, ea, eb, x, d);
        } else if (code == kJunctionParallelGap) {
          if (x.Distance(second) >= d) {
            insertConnector(loop, k, x, second, space);
            bridged = true;
          }
        } else {
          insertConnector(loop, k, ea.end, eb.start, space);
          bridged = true;
        }
      } catch (const Standard_Failure&) {
        // The pair stays open.
      }
    }
    k += bridged ? 2 : 1;
  }
}

// The records left out of a loop, by the record of the loop they follow along the wire.
using LeftOut = std::map<const Record*, std::vector<Record::Ptr>>;

// Two lines the closing could not join (their only junction lies behind them, as with two walls
// of an L-shaped room whose other two sides run along no wall) would leave the loop open: the
// records along no wall between them are put back into the loop there. True when any was.
bool bridgeOpenGaps(VhIfcWallEdgeLoop& loop, const LeftOut& leftOut, double d) {
  bool bridged = false;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const auto skipped = leftOut.find(loop[k].get());
    if (skipped == leftOut.end() || skipped->second.empty()) continue;
    const Record::Ptr& next = loop[(k + 1) % loop.size()];
    if (endsOf(loop[k]->orientedEdge()).end.Distance(endsOf(next->orientedEdge()).start) < d) continue;
    loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(k + 1), skipped->second.begin(), skipped->second.end());
    k += skipped->second.size();
    bridged = true;
  }
  return bridged;
}

// Whether the two lines run opposite ways (within the angle tolerance): the room turns back
// between them.
bool runOpposite(const Record::Ptr& a, const Record::Ptr& b, double angle) {
  gp_Dir da, db;
  if (!lineDirectionOf(edgeLineCurve(a->orientedEdge()), da) || !lineDirectionOf(edgeLineCurve(b->orientedEdge()), db))
    return false;
  const Ends ea = endsOf(a->orientedEdge()), eb = endsOf(b->orientedEdge());
  const gp_Vec va(ea.start, ea.end), vb(eb.start, eb.end);
  if (va.Magnitude() == 0.0 || vb.Magnitude() == 0.0) return false;
  return va.Angle(vb) >= std::numbers::pi - angle;
}

// The room's own sides along no wall between two walls are put back into the loop there when the
// walls run opposite ways (bridged at the mid-line of their longitudinal gap, the longer wall would
// be cut short and the room lose the strip beyond) or when the sides are at least kShortestOpenSide
// long (the walls' junction would cut the room off where it runs on past a wall's end along no
// wall, as an entrance open to the rooms beside it). Shorter ones are the slack of the outline
// beside a wall's end or face, which the walls' lines close.
void keepOpenSides(VhIfcWallEdgeLoop& loop, LeftOut& leftOut, double angle) {
  if (loop.size() < 2) return;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const auto skipped = leftOut.find(loop[k].get());
    if (skipped == leftOut.end() || skipped->second.empty()) continue;
    double length = 0.0;
    for (const Record::Ptr& side : skipped->second) {
      const Ends ends = endsOf(side->orientedEdge());
      length += ends.start.Distance(ends.end);
    }
    if (length < kShortestOpenSide && !runOpposite(loop[k], loop[(k + 1) % loop.size()], angle)) continue;
    std::vector<Record::Ptr> sides = std::move(skipped->second);
    leftOut.erase(skipped);
    loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(k + 1), sides.begin(), sides.end());
    k += sides.size();
  }
}

}  // namespace

Handle(Geom_Curve) edgeLineCurve(const TopoDS_Edge& edge) {
  if (edge.IsNull()) return Handle(Geom_Curve)();
  double first = 0.0, last = 0.0;
  return BRep_Tool::Curve(edge, first, last);
}

bool lineDirectionOf(const Handle(Geom_Curve)& curve, gp_Dir& direction) {
  if (curve.IsNull()) return false;
  if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve); !line.IsNull()) {
    direction = line->Position().Direction();
    return true;
  }
  if (const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull())
    return lineDirectionOf(trimmed->BasisCurve(), direction);
  return false;
}

int classifyEdgeJunction(const TopoDS_Edge& current, const TopoDS_Edge& next, gp_Pnt& point, gp_Pnt& second,
                         double angleTolerance, double distanceTolerance) {
  const Handle(Geom_Curve) curveA = edgeLineCurve(current), curveB = edgeLineCurve(next);
  if (curveA.IsNull() || curveB.IsNull()) return kJunctionNone;
  Ends a, b;
  if (!endsOf(current, a) || !endsOf(next, b)) return kJunctionNone;
  gp_Dir dirA, dirB;
  if (!lineDirectionOf(curveA, dirA) || !lineDirectionOf(curveB, dirB)) return kJunctionNone;
  const double alpha = dirA.Angle(dirB);
  if (alpha <= angleTolerance || alpha >= std::numbers::pi - angleTolerance) {
    point = a.end;
    if (a.end.Distance(b.start) <= distanceTolerance) return kJunctionTouching;
    second = b.start;
    return kJunctionParallelGap;
  }
  const LocalPlan plan{a.start};
  const OdGeLineSeg2d segmentA(plan(a.start), plan(a.end)), segmentB(plan(b.start), plan(b.end));
  // The rays run along the loop: from the current line's end onward, from the next line's start
  // backward.
  const OdGeRay2d rayA(plan(a.end), plan(a.end) - plan(a.start));
  const OdGeRay2d rayB(plan(b.start), plan(b.start) - plan(b.end));
  OdGePoint2d hit;
  if (segmentA.intersectWith(segmentB, hit) || rayA.intersectWith(segmentB, hit) ||
      rayB.intersectWith(segmentA, hit) || rayA.intersectWith(rayB, hit)) {
    point = plan.back(hit, a.start.Z());
    return kJunctionCrossing;
  }
  return kJunctionNone;
}

void closeWallEdgeLoops(std::vector<VhIfcWallEdgeLoop>& loops, const std::shared_ptr<VhIfcSpaceData>& space,
                        double angleTolerance, double distanceTolerance) {
  for (VhIfcWallEdgeLoop& loop : loops) {
    // A single line would be its own successor: joined to itself it only gains a connector back
    // over itself, which bounds nothing.
    if (loop.size() < 2) continue;
    joinJunctions(loop, space, angleTolerance, distanceTolerance);
    closeGaps(loop, space, angleTolerance, distanceTolerance);
  }
}

void collectSlabFaceWallEdgeLoops(const std::shared_ptr<VhIfcSpaceData>& space,
                                  const std::shared_ptr<VhIfcSpaceSlabFace>& piece, double angleTolerance,
                                  double distanceTolerance) {
  if (!piece || piece->boundaryEdges.empty()) return;
  std::vector<VhIfcWallEdgeLoop> loops;
  std::vector<LeftOut> leftOut;
  loops.reserve(piece->boundaryEdges.size());
  for (const auto& wire : piece->boundaryEdges) {
    VhIfcWallEdgeLoop loop;
    LeftOut after;
    std::vector<Record::Ptr> beforeFirst;
    // Records along no wall and no cut line leave a gap that the closing bridges.
    for (const SpaceSlabFaceBoundaryEdge& entry : wire)
      for (const Record::Ptr& record : entry.wallEdges) {
        if (!record) continue;
        if (record->innerEdge || record->element())
          loop.push_back(record);
        else
          (loop.empty() ? beforeFirst : after[loop.back().get()]).push_back(record);
      }
    // The wire is a cycle: what lies before the first record follows the last.
    if (!loop.empty()) {
      auto& last = after[loop.back().get()];
      last.insert(last.end(), beforeFirst.begin(), beforeFirst.end());
    }
    keepOpenSides(loop, after, angleTolerance);
    loops.push_back(std::move(loop));
    leftOut.push_back(std::move(after));
  }
  closeWallEdgeLoops(loops, space, angleTolerance, distanceTolerance);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (bridgeOpenGaps(loops[i], leftOut[i], distanceTolerance)) {
      std::vector<VhIfcWallEdgeLoop> again(1, std::move(loops[i]));
      closeWallEdgeLoops(again, space, angleTolerance, distanceTolerance);
      loops[i] = std::move(again.front());
    }
  }
  for (VhIfcWallEdgeLoop& loop : loops) piece->wallEdgeLoops.push_back(std::move(loop));
}

TopoDS_Face faceFromWallEdgeLoops(const std::vector<VhIfcWallEdgeLoop>& loops) {
  std::vector<TopoDS_Edge> edges;
  for (const VhIfcWallEdgeLoop& loop : loops)
    for (const Record::Ptr& record : loop)
      if (record && !record->orientedEdge().IsNull()) edges.push_back(record->orientedEdge());
  if (edges.empty()) return TopoDS_Face();
  OCCUtilities::removeEdgeIntersection(edges, kCrossingEndTolerance, kCrossingShortestPiece, kCrossingParallelAngle);
  const gp_Pln plane(gp_Pnt(0.0, 0.0, endsOf(edges.front()).start.Z()), gp_Dir(0.0, 0.0, 1.0));
  std::vector<TopoDS_Wire> closed, open;
  OCCUtilities::getMinimalCycles(edges, plane, closed, open);
  const std::vector<TopoDS_Face> faces = OCCUtilities::computeFacesFrom(closed);
  return faces.size() == 1 ? faces.front() : TopoDS_Face();
}

void buildSlabFaceWallEdgeFace(const std::shared_ptr<VhIfcSpaceSlabFace>& piece) {
  if (!piece) return;
  const TopoDS_Face face = faceFromWallEdgeLoops(piece->wallEdgeLoops);
  if (!face.IsNull()) piece->wallEdgeFace = face;
}
