#include "ifc/convert/vh_ifc_slab_face_boundary.h"

#include <cstddef>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>
#include <gp_Vec.hxx>

#include <ifcpp/IFC4/include/IfcCurtainWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_edge_offset.h"
#include "ifc/convert/vh_ifc_edge_face_reach.h"
#include "ifc/convert/vh_ifc_wall_stubs.h"
#include "ifc/model/vh_ifc_building_element_data.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge;

// Edges not longer than this (m) are passed over.
constexpr double kShortestEdge = 1e-7;
// How far beside an edge a wall face is looked for (m): a room outline that stops short of a
// wall by less than this still runs along that wall.
constexpr double kBesideDistance = 0.05;
// An edge part shorter than this (m) is not searched for a wall beside it.
constexpr double kShortestBesideSearch = 0.01;
// Pieces of the shifted part inside the wall shorter than this (m) are not taken as its face.
constexpr double kShortestBesidePiece = 0.25;
// The length (m) of the cross segments that project an edge's ends onto a part.
constexpr double kProjectionLength = 0.1;
// A contact part shorter than the wall's width, and never longer than this (m), gets no record.
constexpr double kShortestContact = 0.01;

// A wall footprint as the analysis of one piece compares it: its own copy of the face, moved to
// the piece's level, and what the steps read of its wall.
struct ComparedWall {
  std::shared_ptr<VhIfcWallData> wall;
  TopoDS_Face face;
  // The face's straight outline: an edge clear of it needs no boolean to tell what the face's
  // booleans would give.
  StraightFaceOutline outline;
  bool curtain = false;
  bool hasDirection = false;  // the location line has a plan extent
  gp_Dir direction;
  double width = 0.0;
};

enum class Mode { Contact, Beside, Curtain };

std::vector<ComparedWall> compared(const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& footprints,
                                   const gp_Trsf& toPiece) {
  std::vector<ComparedWall> walls;
  walls.reserve(footprints.size());
  for (const auto& footprint : footprints) {
    if (!footprint || footprint->face.IsNull() || !footprint->wall()) continue;
    ComparedWall compared;
    compared.wall = footprint->wall();
    // A copy: every space of the storey reads the same footprint faces, and the booleans may write
    // pcurves and tolerances into what they are given.
    compared.face = TopoDS::Face(BRepBuilderAPI_Transform(footprint->face, toPiece, true).Shape());
    compared.outline = StraightFaceOutline(compared.face);
    compared.curtain = static_cast<bool>(std::dynamic_pointer_cast<IfcCurtainWall>(compared.wall->Product()));
    const TopoDS_Edge line = compared.wall->LocationLine();
    if (!line.IsNull()) {
      gp_Vec along(BRep_Tool::Pnt(TopExp::FirstVertex(line)), BRep_Tool::Pnt(TopExp::LastVertex(line)));
      along.SetZ(0.0);
      if (along.Magnitude() > gp::Resolution()) {
        compared.hasDirection = true;
        compared.direction = gp_Dir(along);
      }
    }
    compared.width = compared.wall->geometricWidth();
    walls.push_back(std::move(compared));
  }
  return walls;
}

// The parts of the edge inside the wall's face (the fuzzy common of the two); nothing without the
// boolean when the edge lies apart from the face by more than the boolean reaches.
std::vector<TopoDS_Edge> insideWall(const ComparedWall& wall, const TopoDS_Edge& edge) {
  if (wall.outline.against(edge, kWallEdgeTolerance) == EdgeFaceReach::Apart) return {};
  return OCCUtilities::commonEdgeFaceArea(edge, wall.face, kWallEdgeTolerance);
}

// Whether any part of the edge lies inside the wall's face, as the fuzzy common tells it; told
// without the boolean where the edge, or its middle, keeps clear of the face's boundary.
bool meetsWall(const ComparedWall& wall, const TopoDS_Edge& edge) {
  switch (wall.outline.against(edge, kWallEdgeTolerance)) {
    case EdgeFaceReach::Apart: return false;
    case EdgeFaceReach::Inside:
    case EdgeFaceReach::Meets: return true;
    case EdgeFaceReach::Unknown: break;
  }
  return !OCCUtilities::commonEdgeFaceArea(edge, wall.face, kWallEdgeTolerance).empty();
}

// The parts of the edge that run along the wall face's boundary; none without the boolean when
// the edge keeps clear of that boundary by more than the boolean reaches.
std::vector<TopoDS_Edge> alongWall(const ComparedWall& wall, const TopoDS_Edge& edge) {
  if (wall.outline.clearOfBoundary(edge, kWallEdgeTolerance)) return {};
  return OCCUtilities::commonEdgeCompound(edge, wall.face, kWallEdgeTolerance);
}

TopoDS_Edge moved(const TopoDS_Edge& edge, const gp_Vec& by) {
  gp_Trsf move;
  move.SetTranslation(by);
  return TopoDS::Edge(BRepBuilderAPI_Transform(edge, move, true).Shape());
}

void replaceAt(std::vector<TopoDS_Edge>& parts, std::size_t k, const std::vector<TopoDS_Edge>& pieces) {
  parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
  parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin(), pieces.end());
}

// The straight edge between the points where the cross segments through the boundary edge's ends
// meet the part, run along the direction; null unless each meets it exactly once.
TopoDS_Edge projectionOnPart(const TopoDS_Edge& boundaryEdge, const TopoDS_Edge& part, const gp_Dir& d) {
  const gp_Vec across = gp_Vec(-d.Y(), d.X(), 0.0) * (0.5 * kProjectionLength);
  gp_Pnt hits[2];
  const gp_Pnt ends[2] = {BRep_Tool::Pnt(TopExp::FirstVertex(boundaryEdge)),
                          BRep_Tool::Pnt(TopExp::LastVertex(boundaryEdge))};
  for (int i = 0; i < 2; ++i) {
    const TopoDS_Edge cross = BRepBuilderAPI_MakeEdge(ends[i].Translated(-across), ends[i].Translated(across)).Edge();
    const std::vector<TopoDS_Vertex> met = OCCUtilities::intersectionEdgeEdge(cross, part, kWallEdgeTolerance);
    if (met.size() != 1) return TopoDS_Edge();
    hits[i] = BRep_Tool::Pnt(met[0]);
  }
  if (hits[0].Distance(hits[1]) <= kShortestEdge) return TopoDS_Edge();
  gp_Vec run(hits[0], hits[1]);
  run.SetZ(0.0);
  if (run.Magnitude() > gp::Resolution() && gp_Dir(run).Angle(d) > kWallEdgeAngleTolerance)
    std::swap(hits[0], hits[1]);
  return BRepBuilderAPI_MakeEdge(hits[0], hits[1]).Edge();
}

class EdgeAnalysis {
public:
  EdgeAnalysis(const std::shared_ptr<VhIfcSpaceData>& space, const std::shared_ptr<VhIfcSpaceSlabFace>& piece,
               const TopoDS_Edge& edge)
      : m_space(space), m_piece(piece), m_d(planDirectionOf(edge)), m_parts{edge} {
    m_entry.edge = edge;
  }

  void innerEdges(const std::vector<TopoDS_Edge>& inner);
  void walls(const std::vector<ComparedWall>& walls);
  SpaceSlabFaceBoundaryEdge finish();

private:
  Record::Ptr add(const TopoDS_Edge& edge, const TopoDS_Edge& oriented, std::shared_ptr<VhIfcProductData> element) {
    Record::Ptr record = Record::make(m_d, edge, oriented, std::move(element), m_space, nullptr);
    if (!record || record->orientedEdge().IsNull()) return nullptr;
    m_entry.wallEdges.push_back(record);
    return record;
  }
  // The parts of the part that the wall claims, with their records made; empty when it claims none.
  std::vector<TopoDS_Edge> claimedBy(const ComparedWall& wall, const TopoDS_Edge& part);

  const std::shared_ptr<VhIfcSpaceData>& m_space;
  const std::shared_ptr<VhIfcSpaceSlabFace>& m_piece;
  const gp_Dir m_d;
  std::vector<TopoDS_Edge> m_parts;
  SpaceSlabFaceBoundaryEdge m_entry;
};

void EdgeAnalysis::innerEdges(const std::vector<TopoDS_Edge>& inner) {
  if (inner.empty()) return;
  // A fuzzy difference can leave a part that still overlaps the inner edge: the same position is
  // examined again, but not without end.
  int examinations = 0;
  for (std::size_t k = 0; k < m_parts.size();) {
    if (++examinations > kMaxExaminations) break;
    std::vector<TopoDS_Edge> common;
    for (const TopoDS_Edge& line : inner) {
      common = OCCUtilities::commonEdgeEdge(m_parts[k], line, kWallEdgeTolerance);
      if (!common.empty()) break;
    }
    if (common.empty()) {
      ++k;
      continue;
    }
    for (const TopoDS_Edge& c : common)
      if (const Record::Ptr record = add(c, c, nullptr)) record->innerEdge = true;
    replaceAt(m_parts, k, OCCUtilities::differenceEdgeListEdge(m_parts[k], common, kWallEdgeTolerance));
  }
}

std::vector<TopoDS_Edge> EdgeAnalysis::claimedBy(const ComparedWall& wall, const TopoDS_Edge& part) {
  if (wall.hasDirection && !isParallelWithin(wall.direction, m_d, kWallEdgeAngleTolerance)) return {};
  const TopoDS_Face& g = wall.face;
  std::vector<TopoDS_Edge> claimed = alongWall(wall, part);
  Mode mode = Mode::Contact;
  gp_Vec side;
  if (claimed.empty() && !wall.curtain) {
    // A part already inside the wall is not looked at beside it.
    if (meetsWall(wall, part)) return {};
    const gp_Pnt p1 = BRep_Tool::Pnt(TopExp::FirstVertex(part));
    const gp_Pnt p2 = BRep_Tool::Pnt(TopExp::LastVertex(part));
    if (p1.Distance(p2) < kShortestBesideSearch) return {};
    side = gp_Vec(-m_d.Y(), m_d.X(), 0.0);
    std::vector<TopoDS_Edge> inside = insideWall(wall, moved(part, kBesideDistance * side));
    if (inside.empty()) {
      side.Reverse();
      inside = insideWall(wall, moved(part, kBesideDistance * side));
    }
    for (const TopoDS_Edge& q : inside) {
      if (OCCUtilities::getLengthOfEdge(q) < kShortestBesidePiece) continue;
      collectWallFaceEdgesInStrip(q, moved(q, -kBesideDistance * side), m_d, g, claimed);
    }
    if (!claimed.empty()) mode = Mode::Beside;
  }
  if (claimed.empty() && wall.curtain) {
    claimed = insideWall(wall, part);
    mode = Mode::Curtain;
  }
  if (claimed.empty()) return {};

  const double w = wall.width;
  switch (mode) {
    case Mode::Curtain:
      for (const TopoDS_Edge& c : claimed)
        if (const Record::Ptr record = add(c, c, wall.wall)) record->keepInPlace = true;
      break;
    case Mode::Contact:
      // Parts too short for a record still leave the boundary: they are taken off with the rest.
      for (const TopoDS_Edge& c : claimed) {
        if (OCCUtilities::getLengthOfEdge(c) < std::min(w, kShortestContact)) continue;
        TopoDS_Edge middle = offsetEdgeFromFace(c, m_piece->face, true, 0.5 * w, kEdgeOffsetProbe);
        // The space runs through an opening of the wall to its far face (a door's reveal): the
        // wall lies on the space's side of that face, and its middle with it.
        if (!middle.IsNull() && !meetsWall(wall, middle)) {
          const TopoDS_Edge inward = offsetEdgeFromFace(c, m_piece->face, false, 0.5 * w, kEdgeOffsetProbe);
          if (!inward.IsNull() && meetsWall(wall, inward))
            middle = inward;
        }
        if (!middle.IsNull()) add(c, middle, wall.wall);
      }
      break;
    case Mode::Beside:
      for (std::size_t i = 0; i < claimed.size();) {
        const TopoDS_Edge middle = moved(claimed[i], 0.5 * w * side);
        const TopoDS_Edge projected = projectionOnPart(m_entry.edge, part, m_d);
        if (projected.IsNull()) {
          claimed.erase(claimed.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        claimed[i] = projected;
        add(projected, middle, wall.wall);
        ++i;
      }
      break;
  }
  return claimed;
}

void EdgeAnalysis::walls(const std::vector<ComparedWall>& walls) {
  if (walls.empty()) return;
  int examinations = 0;
  for (std::size_t k = 0; k < m_parts.size();) {
    // At the limit the parts left are recorded without a wall.
    if (++examinations > kMaxExaminations) break;
    const TopoDS_Edge part = m_parts[k];
    bool replaced = false;
    for (const ComparedWall& wall : walls) {
      const std::vector<TopoDS_Edge> claimed = claimedBy(wall, part);
      if (claimed.empty()) continue;
      replaceAt(m_parts, k, OCCUtilities::differenceEdgeListEdge(part, claimed, kWallEdgeTolerance));
      replaced = true;
      break;
    }
    if (!replaced) ++k;
  }
}

SpaceSlabFaceBoundaryEdge EdgeAnalysis::finish() {
  for (const TopoDS_Edge& part : m_parts)
    if (OCCUtilities::isValidEdge(part, kShortestEdge)) add(part, part, nullptr);
  SortSubEdges(m_entry.wallEdges, m_entry.edge);
  return std::move(m_entry);
}

}  // namespace

gp_Dir planDirectionOf(const TopoDS_Edge& edge) {
  gp_Dir d = OCCUtilities::computeEdgeDirection(edge);
  d.SetZ(0.0);  // raises for an edge with no plan extent
  return d;
}

bool isParallelWithin(const gp_Dir& a, const gp_Dir& b, double angle) {
  const double between = a.Angle(b);
  return between <= angle || between >= std::numbers::pi - angle;
}

void analyseSlabFaceBoundary(const std::shared_ptr<VhIfcSpaceData>& space,
                             const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& wallFootprints,
                             const std::vector<TopoDS_Edge>& innerEdges, const std::shared_ptr<VhIfcSpaceSlabFace>& piece,
                             const gp_Trsf& toPiece) {
  if (!piece || piece->face.IsNull()) return;
  const std::vector<ComparedWall> walls = compared(wallFootprints, toPiece);
  for (TopExp_Explorer wires(piece->face, TopAbs_WIRE); wires.More(); wires.Next()) {
    std::vector<SpaceSlabFaceBoundaryEdge> entries;
    for (BRepTools_WireExplorer it(TopoDS::Wire(wires.Current())); it.More(); it.Next()) {
      TopoDS_Edge edge = it.Current();
      if (!OCCUtilities::isValidEdge(edge, kShortestEdge)) continue;
      if (edge.Orientation() == TopAbs_REVERSED) edge = OCCUtilities::ReverseEdge(edge);
      EdgeAnalysis analysis(space, piece, edge);
      analysis.innerEdges(innerEdges);
      analysis.walls(walls);
      entries.push_back(analysis.finish());
    }
    if (!entries.empty()) piece->boundaryEdges.push_back(std::move(entries));
  }
  resolveWallStubs(piece);
}

void collectWallFaceEdgesInStrip(const TopoDS_Edge& part, const TopoDS_Edge& probePart, const gp_Dir& direction,
                                 const TopoDS_Face& wallFace, std::vector<TopoDS_Edge>& result) {
  const TopoDS_Face strip = OCCUtilities::buildProfile(part, probePart);
  if (strip.IsNull() || wallFace.IsNull()) return;
  for (TopExp_Explorer wires(wallFace, TopAbs_WIRE); wires.More(); wires.Next()) {
    for (BRepTools_WireExplorer it(TopoDS::Wire(wires.Current())); it.More(); it.Next()) {
      const TopoDS_Edge& e = it.Current();
      // An edge of the wall's outline with no plan extent runs along nothing.
      if (!OCCUtilities::isValidEdge(e, kShortestEdge)) continue;
      gp_Vec along(BRep_Tool::Pnt(TopExp::FirstVertex(e)), BRep_Tool::Pnt(TopExp::LastVertex(e)));
      along.SetZ(0.0);
      if (along.Magnitude() <= gp::Resolution()) continue;
      if (!isParallelWithin(gp_Dir(along), direction, kWallEdgeAngleTolerance)) continue;
      for (const TopoDS_Edge& c : OCCUtilities::commonEdgeFaceArea(e, strip, kWallEdgeTolerance)) {
        if (planDirectionOf(c).Angle(direction) <= kWallEdgeAngleTolerance)
          result.push_back(c);
        else
          result.push_back(OCCUtilities::ReverseEdge(c));
      }
    }
  }
}
