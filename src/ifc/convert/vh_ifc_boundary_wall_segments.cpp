/*
 * Turns the edges where rooms meet walls into plan segments for each wall. One group of functions
 * edits lists of edge records in place: adding, sorting, trimming, dropping and merging.
 * buildBoundaryWallSegments then reads group.edges and appends to group.segments, so
 * mergeBoundaryWallSegments and joinSegmentsAcrossOpenings have work only after it has run.
 * Records are shared pointers, so a new edge set on one is seen by every holder of it. A segment
 * carries both its plan line and the sample points it came from, and steps that change its ends
 * must keep the two in step.
 */
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Vec.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"
#include "od/ge/OdGeTol.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge::Ptr;
using Records = std::vector<Record>;

// Tolerance handed to the common and difference helpers; placeOnInnerFace also adds it to its
// offsets, so that probes land just past a face instead of on it.
constexpr double kFuzzy = 0.001;
constexpr double kShortestRecord = 0.01;
constexpr double kShortestPair = 0.01;
// In radians: two directions count as opposite when their angle is within this of pi.
constexpr double kOppositeTolerance = 1e-4;
constexpr double kParallelAngle = 0.03490658503988659;  // 2 degrees
constexpr double kOuterFaceRest = 0.02;
constexpr double kSampleAngle = std::numbers::pi / 20.0;
// Two segments lie on one line when the ends of one are at most this far off the other's line.
constexpr double kOnOneLine = 0.01;
// How far a jamb of an opening may lie from a segment's end for the segment to reach across it.
constexpr double kJambReach = 0.05;

// A null product gives -1, so two missing ones compare equal, and a record without a wall never
// matches a real wall's id as long as ids are not negative.
int idOf(const std::shared_ptr<VhIfcProductData>& product) { return product ? product->Id() : -1; }
int idOf(const std::shared_ptr<VhIfcSpaceData>& space) { return space ? space->Id() : -1; }

gp_Pnt firstPoint(const TopoDS_Edge& edge) { return edgeStartPoint(edge); }
gp_Pnt lastPoint(const TopoDS_Edge& edge) { return edgeEndPoint(edge); }

// The points must differ: for coincident ones the toolkit builds no edge and Edge() raises its
// not-done error.
TopoDS_Edge edgeBetween(const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

// The plan direction from a to b; a zero one raises the toolkit's construction error.
gp_Dir planDirection(const gp_XYZ& a, const gp_XYZ& b) { return gp_Dir(b.X() - a.X(), b.Y() - a.Y(), 0.0); }

double sumOfLengths(const std::vector<TopoDS_Edge>& edges) {
  double sum = 0.0;
  for (const TopoDS_Edge& edge : edges) sum += OCCUtilities::getLengthOfEdge(edge);
  return sum;
}

// Replaces the element at `at` by the list, in order.
template <class T>
void replaceAt(std::vector<T>& list, std::size_t at, const std::vector<T>& by) {
  // An empty list just removes the element, and `at` then denotes the one that followed it. The
  // loops that call this rely on that.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), by.begin(), by.end());
}

// Gives 0 for a null element or one that is no building element; buildBoundaryWallSegments then
// leaves the segment on the centre line.
double widthOf(const std::shared_ptr<VhIfcProductData>& element) {
  const auto building = std::dynamic_pointer_cast<VhIfcBuildingElementData>(element);
  return building ? building->geometricWidth() : 0.0;
}

}  // namespace

gp_Pnt edgeStartPoint(const TopoDS_Edge& edge) {
  TopoDS_Vertex first, last;
  OCCUtilities::getVerticesOfEdge(edge, first, last);
  return BRep_Tool::Pnt(first);
}

gp_Pnt edgeEndPoint(const TopoDS_Edge& edge) {
  TopoDS_Vertex first, last;
  OCCUtilities::getVerticesOfEdge(edge, first, last);
  return BRep_Tool::Pnt(last);
}

// Pairs a record with those already listed from the space across, so that a stretch seen from both
// sides is stored once. Example: a listed record covers 0 to 5 and the new one 3 to 8. The listed
// one shrinks to 3 to 5, its rest 0 to 3 becomes a record after it, and only 5 to 8 is appended
// for the new one.
void addEdgeToBoundaryWall(const std::shared_ptr<VhIfcProductData>& wall, const Record& record, Records& edges) {
  if (!record || OCCUtilities::getLengthOfEdge(record->orientedEdge()) < kShortestRecord) return;
  // With no space across there can be no opposite record to pair with, so the edge goes in uncut.
  if (!record->adjacentSpace()) {
    edges.push_back(VhIfcSpaceSlabFaceWallEdge::clone(record));
    return;
  }
  const int across = idOf(record->adjacentSpace());
  std::vector<TopoDS_Edge> pieces{record->orientedEdge()};
  std::size_t l = 0;
  // The index moves on only when no record matched. What is left after a cut takes the same place
  // and is tested against the whole list again, since it may overlap a further record.
  while (l < pieces.size()) {
    bool matched = false;
    for (std::size_t x = 0; x < edges.size(); ++x) {
      const Record seen = edges[x];
      if (idOf(seen->space()) != across) continue;
      const std::vector<TopoDS_Edge> common = OCCUtilities::commonEdgeEdge(seen->orientedEdge(), pieces[l], kFuzzy);
      // Only a single common part is handled; none, or several, leaves both edges as they are.
      if (common.size() != 1) continue;
      // The same wall seen from the space across: that record keeps the common part, its rest
      // follows it as records of its own.
      const TopoDS_Edge former = seen->orientedEdge();
      // The old edge was copied beforehand because the difference below still needs its full
      // extent.
      seen->setOrientedEdge(common.front());
      Records rest;
      for (const TopoDS_Edge& part : OCCUtilities::differenceEdgeEdge(former, common.front(), kFuzzy))
        rest.push_back(VhIfcSpaceSlabFaceWallEdge::makeUnoriented(part, wall, seen->space(), seen->adjacentSpace()));
      // The inserted records move the later ones up, so the scan over x must end here and start
      // afresh for the next piece.
      edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(x) + 1, rest.begin(), rest.end());
      replaceAt(pieces, l, OCCUtilities::differenceEdgeEdge(pieces[l], common.front(), kFuzzy));
      matched = true;
      break;
    }
    if (!matched) ++l;
  }
  for (const TopoDS_Edge& piece : pieces)
    edges.push_back(VhIfcSpaceSlabFaceWallEdge::makeUnoriented(piece, wall, record->space(), record->adjacentSpace()));
}

// Takes the line of the first edge as reference, turns opposed edges to its direction, finds the
// extent of all edges along it and lets SortSubEdges order them on that span. If the first edge
// does not lie on a straight line, the order stays as it was.
void sortWallEdges(Records& edges) {
  if (edges.size() < 2) return;
  occ_guard::run(
      "sortWallEdges",
      [&] {
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edges.front()->orientedEdge(), first, last);
        if (curve.IsNull()) return;
        Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
        if (line.IsNull()) {
          const Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve);
          if (!trimmed.IsNull()) line = Handle(Geom_Line)::DownCast(trimmed->BasisCurve());
        }
        if (line.IsNull()) return;
        const gp_Pnt p1 = firstPoint(edges.front()->orientedEdge());
        const gp_Pnt p2 = lastPoint(edges.front()->orientedEdge());
        gp_Pnt lowest = last > first ? p1 : p2;
        gp_Pnt highest = last > first ? p2 : p1;
        const gp_Dir d0(gp_Vec(lowest, highest));
        // Parameters along d0 from the lowest point.
        auto along = [&](const gp_Pnt& p) { return gp_Vec(lowest, p).Dot(gp_Vec(d0)); };
        double low = 0.0, high = along(highest);
        for (std::size_t i = 1; i < edges.size(); ++i) {
          gp_Pnt v1 = firstPoint(edges[i]->orientedEdge());
          gp_Pnt v2 = lastPoint(edges[i]->orientedEdge());
          // The distance is tested first because Angle raises an error for a vector of zero
          // length.
          if (v1.Distance(v2) > 0.0 && gp_Vec(v1, v2).Angle(gp_Vec(d0)) >= std::numbers::pi - kOppositeTolerance) {
            std::swap(v1, v2);
            const Record old = edges[i];
            edges[i] = VhIfcSpaceSlabFaceWallEdge::makeFromEdge(d0, edgeBetween(v1, v2), old->element(), old->space(),
                                                                old->adjacentSpace());
          }
          // Widens the span where an end lies outside it. With a reference from 0 to 4, an edge
          // from -2 to 0 lowers `low` to -2 and makes its first point the lowest, while an edge
          // from 1 to 3 changes nothing.
          for (const gp_Pnt& v : {v1, v2}) {
            const double t = along(v);
            if (t < low) {
              low = t;
              lowest = v;
            }
            if (t > high) {
              high = t;
              highest = v;
            }
          }
        }
        SortSubEdges(edges, edgeBetween(lowest, highest));
      },
      "sortWallEdges failed!\n");
}

// Collects, keyed by Guid, the spaces reachable through neighbours from both sides of the record,
// leaving out the record's own two. `found` stops cycles, since a space enters `order` once;
// `order` is walked by index because it grows during the walk, which would invalidate iterators.
std::unordered_map<OdString, std::shared_ptr<VhIfcSpaceData>> collectNeighbourSpaces(const Record& record) {
  std::unordered_map<OdString, std::shared_ptr<VhIfcSpaceData>> found;
  const std::shared_ptr<VhIfcSpaceData> space = record->space();
  const std::shared_ptr<VhIfcSpaceData> across = record->adjacentSpace();
  // Stands in for the Guid of a missing space; a neighbour that bears it as its own Guid is
  // skipped as well.
  const OdString dash(u"-");
  const OdString acrossId = across ? across->Guid() : dash;
  const OdString ownId = space ? space->Guid() : dash;
  std::vector<std::shared_ptr<VhIfcSpaceData>> order;
  auto add = [&](const std::shared_ptr<VhIfcSpaceData>& neighbour) {
    if (!neighbour) return;
    const OdString key = neighbour->Guid();
    if (key == dash || key == ownId || key == acrossId || found.count(key) != 0) return;
    found.emplace(key, neighbour);
    order.push_back(neighbour);
  };
  if (space)
    for (const auto& neighbour : space->Neighbors()) add(neighbour);
  if (across)
    for (const auto& neighbour : across->Neighbors()) add(neighbour);
  // The closure over the neighbours' own neighbours, in the order they were found.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (const auto& neighbour : order[i]->Neighbors()) add(neighbour);
  return found;
}

// Cuts out of each edge what lies on the floor wall-edge faces of the surrounding spaces and puts
// records for the remaining pieces in its place. An edge that is wholly covered disappears; one
// that no face touches keeps its original record.
void trimEdgesByNeighbourSpaces(Records& edges) {
  std::size_t c = 0;
  while (c < edges.size()) {
    const Record record = edges[c];
    const TopoDS_Edge whole = record->orientedEdge();
    std::vector<TopoDS_Edge> pieces{whole};
    bool cut = false;
    for (const auto& [key, neighbour] : collectNeighbourSpaces(record)) {
      for (const auto& footprint : neighbour->FootPrints()) {
        for (const auto& slabFace : footprint->floorFaces) {
          if (!slabFace || slabFace->wallEdgeFace.IsNull()) continue;
          // The pieces left by a cut are skipped for this face, which has already been taken from
          // them, but meet the next faces. If nothing is left, p already points at the following
          // piece.
          for (std::size_t p = 0; p < pieces.size();) {
            if (OCCUtilities::commonEdgeFaceArea(pieces[p], slabFace->wallEdgeFace, kFuzzy).empty()) {
              ++p;
              continue;
            }
            cut = true;
            const std::vector<TopoDS_Edge> rest =
                OCCUtilities::differenceEdgeFaceArea(pieces[p], slabFace->wallEdgeFace, kFuzzy);
            replaceAt(pieces, p, rest);
            p += rest.size();
          }
          if (pieces.empty()) break;
        }
        if (pieces.empty()) break;
      }
      if (pieces.empty()) break;
    }
    if (!cut) {
      ++c;
      continue;
    }
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(whole, first, last);
    // Taken from the uncut edge, so that each piece is made with the direction of the original.
    const gp_Dir direction(gp_Vec(firstPoint(whole), lastPoint(whole)));
    // From here c counts past the pieces inserted, so they are not trimmed a second time; with no
    // pieces it already denotes the next record.
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(c));
    if (pieces.size() > 1 && !curve.IsNull()) {
      // The order of the pieces after several cuts is not relied on: they are sorted by the
      // parameter of their first point on the original curve. Pieces starting at 3, 0 and 5 are
      // inserted as 0, 3, 5.
      std::vector<std::pair<double, TopoDS_Edge>> keyed;
      for (const TopoDS_Edge& piece : pieces) {
        double low = DBL_MAX, high = DBL_MAX;
        const gp_Pnt p = firstPoint(piece);
        OCCUtilities::getFirstLastParam(curve, p, p, low, high);
        keyed.emplace_back(low, piece);
      }
      std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t i = 0; i < keyed.size(); ++i) pieces[i] = keyed[i].second;
    }
    for (const TopoDS_Edge& piece : pieces) {
      Record made = VhIfcSpaceSlabFaceWallEdge::make(direction, piece, piece, record->element(), record->space(),
                                                     record->adjacentSpace());
      if (!made || made->orientedEdge().IsNull()) continue;
      edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(c), made);
      ++c;
    }
  }
}

// Removes a record only when a single footprint of another wall covers its whole edge, that is
// when the difference is empty. An edge that sticks out even partly stays at full length, and
// records marked keepInPlace are not tested.
void dropEdgesInsideOtherWalls(Records& edges, const VhIfcWallFootprints& footprints) {
  for (std::size_t i = 0; i < edges.size();) {
    const Record& record = edges[i];
    bool inside = false;
    if (!record->keepInPlace) {
      const int own = idOf(record->element());
      for (const auto& footprint : footprints) {
        if (!footprint || footprint->face.IsNull()) continue;
        // The record's own wall must be left out, as its footprint would naturally cover the edge.
        if (idOf(std::static_pointer_cast<VhIfcProductData>(footprint->wall())) == own) continue;
        // An edge out of reach of the face could not be covered by it, so the difference need not
        // be computed.
        if (OCCUtilities::edgeOutOfReachOfPlanarFace(record->orientedEdge(), footprint->face, kFuzzy)) continue;
        if (OCCUtilities::differenceEdgeFaceArea(record->orientedEdge(), footprint->face, kFuzzy).empty()) {
          inside = true;
          break;
        }
      }
    }
    if (inside)
      edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// Compares neighbours in the list only, so the records should already be in order along the wall.
// After a join w stays put, and the grown record is tried against the next one: 0 to 3, 3 to 5 and
// 5 to 6 end up as one record from 0 to 6.
void mergeConsecutiveWallEdges(Records& edges) {
  std::size_t w = 0;
  while (w + 1 < edges.size()) {
    const Record a = edges[w];
    const Record b = edges[w + 1];
    const int as = idOf(a->space()), aa = idOf(a->adjacentSpace());
    const int bs = idOf(b->space()), ba = idOf(b->adjacentSpace());
    // The two spaces may be swapped, since the same stretch can be recorded from either side; a
    // missing space counts as -1 and matches another missing one.
    if (!((as == bs && aa == ba) || (as == ba && aa == bs))) {
      ++w;
      continue;
    }
    const std::vector<TopoDS_Edge> common = OCCUtilities::commonEdgeEdge(a->orientedEdge(), b->orientedEdge(), kFuzzy);
    if (!common.empty()) {
      // The overlap stays with a. With a from 0 to 3 and b from 2 to 5, b becomes 3 to 5; the two
      // then touch but remain separate records, because w moves on.
      const std::vector<TopoDS_Edge> rest = OCCUtilities::differenceEdgeEdge(b->orientedEdge(), common.front(), kFuzzy);
      if (!rest.empty()) {
        b->setOrientedEdge(rest.front());
        ++w;
      } else {
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(w) + 1);
      }
      continue;
    }
    const gp_Pnt af = firstPoint(a->orientedEdge()), al = lastPoint(a->orientedEdge());
    const gp_Pnt bf = firstPoint(b->orientedEdge()), bl = lastPoint(b->orientedEdge());
    // Compares coordinate by coordinate, so each of X, Y and Z may differ by up to the tolerance.
    auto equal = [](const gp_Pnt& p, const gp_Pnt& q) { return p.XYZ().IsEqual(q.XYZ(), kFuzzy); };
    // Whichever ends meet, the new edge goes between the two outer ends and keeps a's direction.
    // It is straight and no angle is tested, so the records passed in must lie on one line.
    TopoDS_Edge joined;
    if (equal(al, bf))
      joined = edgeBetween(af, bl);
    else if (equal(af, bl))
      joined = edgeBetween(bf, al);
    else if (equal(al, bl))
      joined = edgeBetween(af, bf);
    else if (equal(af, bf))
      joined = edgeBetween(bl, al);
    if (joined.IsNull()) {
      ++w;
      continue;
    }
    a->setOrientedEdge(joined);
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(w) + 1);
  }
}

// Moves P and Q from the wall's centre line onto the face towards the room, by half the width. The
// result runs with the room on its right and the wall on its left, hence the swap when the room
// was on the left. With width 0.3, P (0,0), Q (4,0) and the room above, they become (4,0.15) and
// (0,0.15). On false, P and Q are untouched, so the caller can try another footprint.
bool placeOnInnerFace(double elevation, double width, const TopoDS_Face& face, gp_XYZ& P, gp_XYZ& Q,
                      std::uint8_t& sideCode, bool& swapped) {
  if (face.IsNull()) return false;
  const gp_Dir d = planDirection(P, Q);
  const gp_XYZ n(-d.Y(), d.X(), 0.0);
  // The probe takes its height from `elevation` and not from P and Q, so the elevation must be
  // that of the face.
  const gp_Pnt m(0.5 * (P.X() + Q.X()), 0.5 * (P.Y() + Q.Y()), elevation);
  auto onLeft = [&] {
    P += n * (width / 2.0);
    Q += n * (width / 2.0);
    std::swap(P, Q);
    swapped = true;
    sideCode = VhIfcBoundaryWallSegment::kInnerFace;
    return true;
  };
  auto onRight = [&] {
    P -= n * (width / 2.0);
    Q -= n * (width / 2.0);
    sideCode = VhIfcBoundaryWallSegment::kInnerFace;
    return true;
  };
  // First test: a point a full width to the side of the middle, which is half a width beyond the
  // inner face. The left side is tried first and wins if both would do.
  if (OCCUtilities::isPointOn(face, gp_Pnt(m.XYZ() + n * (width + kFuzzy)), kFuzzy)) return onLeft();
  if (OCCUtilities::isPointOn(face, gp_Pnt(m.XYZ() - n * (width + kFuzzy)), kFuzzy)) return onRight();
  auto shiftedCommon = [&](double by) {
    const gp_XYZ a(P.X() + n.X() * by, P.Y() + n.Y() * by, elevation);
    const gp_XYZ b(Q.X() + n.X() * by, Q.Y() + n.Y() * by, elevation);
    return OCCUtilities::commonEdgeFaceArea(edgeBetween(gp_Pnt(a), gp_Pnt(b)), face, kFuzzy).size() == 1;
  };
  // Second test, for when the middle point misses the face: the whole line, shifted just past the
  // inner face (0.151 for width 0.3), must share exactly one piece with it.
  if (shiftedCommon(width / 2.0 + kFuzzy)) return onLeft();
  if (shiftedCommon(-(width / 2.0 + kFuzzy))) return onRight();
  return false;
}

// Cuts P to Q by the footprints of the other walls. It returns true if nothing was cut or one
// straight piece remains, and false if the line is covered, stays split or is too short. Only X
// and Y are written back; the heights of P and Q stay.
bool clipSegmentByOtherWalls(gp_XYZ& P, gp_XYZ& Q, int wallId, const VhIfcWallFootprints& footprints,
                             const std::shared_ptr<VhIfcSpaceData>& space) {
  std::vector<TopoDS_Edge> pieces{edgeBetween(gp_Pnt(P), gp_Pnt(Q))};
  bool cut = false;
  for (std::size_t i = 0; i < pieces.size();) {
    bool replaced = false;
    for (const auto& footprint : footprints) {
      if (!footprint || footprint->face.IsNull()) continue;
      if (idOf(std::static_pointer_cast<VhIfcProductData>(footprint->wall())) == wallId) continue;
      if (OCCUtilities::commonEdgeFaceArea(pieces[i], footprint->face, kFuzzy).empty()) continue;
      cut = true;
      // The index stays, so the remainder is tested against all footprints again; it moves on when
      // none has anything in common with the piece.
      replaceAt(pieces, i, OCCUtilities::differenceEdgeFaceArea(pieces[i], footprint->face, kFuzzy));
      replaced = true;
      break;
    }
    if (!replaced) ++i;
  }
  if (!cut) return true;
  if (pieces.size() > 1) {
    // Among several pieces, those that touch the space's own floor wall-edge faces are kept.
    // Without a space none can touch, so a split line is then rejected. Going backwards keeps the
    // indices still to be visited valid.
    for (std::size_t i = pieces.size(); i-- > 0;) {
      bool touches = false;
      if (space)
        for (const auto& footprint : space->FootPrints())
          for (const auto& slabFace : footprint->floorFaces)
            if (!touches && slabFace && !slabFace->wallEdgeFace.IsNull() &&
                !OCCUtilities::commonEdgeFaceArea(pieces[i], slabFace->wallEdgeFace, kFuzzy).empty())
              touches = true;
      if (!touches) pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (pieces.size() != 1) return false;
  const std::vector<gp_XYZ> points = OCCUtilities::getEdgePoints(pieces.front(), false, false, -1.0, kSampleAngle);
  // More than two sample points would mean a curved piece, which a single pair P and Q cannot
  // hold.
  if (points.size() != 2 || (points[1] - points[0]).Modulus() < kShortestPair) return false;
  P.SetX(points[0].X());
  P.SetY(points[0].Y());
  Q.SetX(points[1].X());
  Q.SetY(points[1].Y());
  return true;
}

bool isOuterFaceClear(const gp_XYZ& P, const gp_XYZ& Q, int wallId, const VhIfcWallFootprints& footprints) {
  const TopoDS_Edge line = edgeBetween(gp_Pnt(P), gp_Pnt(Q));
  const gp_Vec d(Q - P);
  for (const auto& footprint : footprints) {
    if (!footprint || footprint->face.IsNull() || !footprint->wall()) continue;
    if (footprint->wall()->Id() == wallId) continue;
    const TopoDS_Edge location = footprint->wall()->LocationLine();
    if (!location.IsNull()) {
      const gp_Vec axis = footprint->wall()->Direction();
      if (axis.Magnitude() > DBL_MIN && d.Magnitude() > DBL_MIN) {
        const double angle = gp_Vec(axis.X(), axis.Y(), 0.0).Angle(gp_Vec(d.X(), d.Y(), 0.0));
        // Walls within 2 degrees of parallel, in either sense, do not cross the line, so an
        // overlap with them is ignored. A wall without a location line gets no such exemption.
        if (angle <= kParallelAngle || angle >= std::numbers::pi - kParallelAngle) continue;
      }
    }
    if (OCCUtilities::commonEdgeFaceArea(line, footprint->face, kFuzzy).empty()) continue;
    const std::vector<TopoDS_Edge> rest = OCCUtilities::differenceEdgeFaceArea(line, footprint->face, kFuzzy);
    if (rest.empty() || sumOfLengths(rest) <= kOuterFaceRest) return false;
  }
  return true;
}

// Samples each edge into points and makes at most one segment per consecutive pair, so a curved
// edge gives several. A pair with a space on one side only, a wall width and footprints goes onto
// the inner face; other pairs stay on the centre line and are clipped by other walls, unless
// keepInPlace is set. Pairs that fail their test give no segment.
void buildBoundaryWallSegments(VhIfcBoundaryWallData& group, const VhIfcWallFootprints& remainingFootprints,
                               double elevation) {
  // A wall without width (a curtain wall without layers) is drawn as a line on its edges, not over
  // its footprint: the boundary along no wall runs on to that line instead of stopping short of it
  // at the footprint's face, which would leave the room open there.
  VhIfcWallFootprints clips;
  if (!group.wall)
    for (const auto& footprint : remainingFootprints)
      if (footprint && footprint->wall() && footprint->wall()->geometricWidth() > 0.0) clips.push_back(footprint);
  const VhIfcWallFootprints& clipping = group.wall ? remainingFootprints : clips;
  for (const Record& record : group.edges) {
    const TopoDS_Edge edge = record->orientedEdge();
    if (edge.IsNull()) continue;
    const std::vector<gp_XYZ> pts =
        OCCUtilities::getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED, false, -1.0, kSampleAngle);
    if (pts.size() < 2) continue;
    const double width = widthOf(record->element());
    const int wallId = idOf(record->element());
    for (std::size_t j = 1; j < pts.size(); ++j) {
      if ((pts[j] - pts[j - 1]).Modulus() < kShortestPair) continue;
      gp_XYZ P = pts[j - 1], Q = pts[j];
      bool swapped = false;
      std::uint8_t sideCode = VhIfcBoundaryWallSegment::kCentreLine;
      const std::shared_ptr<VhIfcSpaceData> space = record->space();
      if (space && !record->adjacentSpace() && width > 0.0 && !space->FootPrints().empty()) {
        bool placed = false;
        for (const auto& footprint : space->FootPrints()) {
          if (placeOnInnerFace(elevation, width, footprint->face, P, Q, sideCode, swapped)) {
            placed = true;
            break;
          }
        }
        if (!placed) continue;
        // The wall body lies on the segment's left: its far face must not run inside a wall
        // crossing it.
        const gp_Dir d = planDirection(P, Q);
        // The direction is taken again after placement, since P and Q may have been swapped. P and
        // Q lie on the inner face, so a full width to the left gives the far face: for width 0.3,
        // from 0.15 on one side of the centre line to 0.15 on the other.
        const gp_XYZ n(-d.Y() * width, d.X() * width, 0.0);
        if (!isOuterFaceClear(P + n, Q + n, wallId, remainingFootprints)) continue;
      } else if (!record->keepInPlace && !clipSegmentByOtherWalls(P, Q, wallId, clipping, space)) {
        continue;
      }
      VhIfcBoundaryWallSegment segment;
      segment.space = space;
      segment.adjacentSpace = record->adjacentSpace();
      segment.sideCode = sideCode;
      segment.segment.set(OdGePoint2d(P.X(), P.Y()), OdGePoint2d(Q.X(), Q.Y()));
      // These keep the unshifted, unclipped sample points of the edge; they are exchanged with the
      // swap so that they run the same way as the plan line.
      segment.start = swapped ? pts[j] : pts[j - 1];
      segment.end = swapped ? pts[j - 1] : pts[j];
      group.segments.push_back(segment);
    }
  }
}

// Joins neighbouring segments of a wall that are thermally alike and meet at an end. After a join
// b stays, so a chain of segments collapses into the first. Groups without a wall are left alone.
void mergeBoundaryWallSegments(VhIfcBoundaryWallData& group) {
  if (!group.wall) return;
  auto& segments = group.segments;
  auto hasCoverings = [](const std::shared_ptr<VhIfcSpaceData>& space) {
    return space && !space->WallCoverings().empty();
  };
  const OdGeTol tolerance(kFuzzy);
  std::size_t b = 0;
  while (b + 1 < segments.size()) {
    VhIfcBoundaryWallSegment& A = segments[b];
    const VhIfcBoundaryWallSegment& B = segments[b + 1];
    const clsThermalStruct ta(1, A.space.get(), A.adjacentSpace.get());
    const clsThermalStruct tb(1, B.space.get(), B.adjacentSpace.get());
    bool qualifies = ta.boundaryKind == tb.boundaryKind && ta.neighbourId == tb.neighbourId;
    // Where any space involved has wall coverings, thermal likeness is not enough: the joined
    // segment keeps A's spaces, so B's must be the same ones, on the same sides.
    if (qualifies && (hasCoverings(A.space) || hasCoverings(B.space) || hasCoverings(A.adjacentSpace) ||
                      hasCoverings(B.adjacentSpace)))
      qualifies = idOf(A.space) == idOf(B.space) && idOf(A.adjacentSpace) == idOf(B.adjacentSpace);
    bool joined = false;
    if (qualifies && OCCUtilities::commonEdgeEdge(A.segment, B.segment, kFuzzy).empty()) {
      const OdGePoint2d a1 = A.segment.startPoint(), a2 = A.segment.endPoint();
      const OdGePoint2d b1 = B.segment.startPoint(), b2 = B.segment.endPoint();
      // The four cases cover which ends meet, and A's direction is kept in each. As the meeting
      // points coincide, the distance tested amounts to A's own length. Example: A from 0 to 3 and
      // B from 5 to 3 meet at their ends, so A becomes 0 to 5 and takes B's start as its end.
      if (a2.isEqualTo(b1, tolerance) && a1.distanceTo(b1) >= kShortestPair) {
        A.segment.set(a1, b2);
        A.end = B.end;
        joined = true;
      } else if (a1.isEqualTo(b2, tolerance) && b2.distanceTo(a2) >= kShortestPair) {
        A.segment.set(b1, a2);
        A.start = B.start;
        joined = true;
      } else if (a2.isEqualTo(b2, tolerance) && a1.distanceTo(b2) >= kShortestPair) {
        A.segment.set(a1, b1);
        A.end = B.start;
        joined = true;
      } else if (a1.isEqualTo(b1, tolerance) && b1.distanceTo(a2) >= kShortestPair) {
        A.segment.set(b2, a2);
        A.start = B.end;
        joined = true;
      }
    }
    if (joined)
      segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(b) + 1);
    else
      ++b;
  }
}

namespace {

// Swapped sides count as the same rooms, and a missing space matches another missing one.
bool sameRooms(const VhIfcBoundaryWallSegment& a, const VhIfcBoundaryWallSegment& b) {
  const int as = idOf(a.space), aa = idOf(a.adjacentSpace), bs = idOf(b.space), ba = idOf(b.adjacentSpace);
  return (as == bs && aa == ba) || (as == ba && aa == bs);
}

// A segment's axis (its sample points, as the guests measure on it) from its start: the unit
// direction and the length.
struct Axis {
  gp_Pnt start;
  gp_Vec direction;
  double length = 0.0;
  // Negative before the start and greater than `length` beyond the end.
  double along(const gp_Pnt& p) const { return gp_Vec(start, p).Dot(direction); }
  // The plan cross product with a unit direction, which equals the distance from the line; heights
  // play no part.
  double off(const gp_Pnt& p) const {
    const gp_Vec v(start, p);
    return std::abs(v.X() * direction.Y() - v.Y() * direction.X());
  }
};

// Flattens the sample points to height 0, so that lengths and offsets are plan measures. Returns
// false, with the axis unset, for a segment too short to give a direction.
bool axisOf(const VhIfcBoundaryWallSegment& segment, Axis& axis) {
  const gp_Pnt a(segment.start), b(segment.end);
  const gp_Vec plan(b.X() - a.X(), b.Y() - a.Y(), 0.0);
  if (plan.Magnitude() < kShortestPair) return false;
  axis = {gp_Pnt(a.X(), a.Y(), 0.0), plan.Normalized(), plan.Magnitude()};
  return true;
}

// Moves the segment's start (or end) along its line by `by` (positive outward).
void lengthen(VhIfcBoundaryWallSegment& segment, bool atEnd, double by) {
  // The plan line and the sample points may lie apart, so each is moved along its own direction by
  // the same amount. The plan line must have a length, as it is divided by it; the heights of the
  // sample points do not change.
  const OdGePoint2d p = segment.segment.startPoint(), q = segment.segment.endPoint();
  const OdGeVector2d d = (q - p) / p.distanceTo(q);
  const gp_Vec d3(segment.end - segment.start);
  const gp_Vec u = gp_Vec(d3.X(), d3.Y(), 0.0).Normalized();
  if (atEnd) {
    segment.segment.set(p, q + d * by);
    segment.end += u.XYZ() * by;
  } else {
    segment.segment.set(p - d * by, q);
    segment.start -= u.XYZ() * by;
  }
}

// The stretch of the opening along the segment's axis, when its middle lies on the axis' line
// (within the wall's width) but beyond the segment's ends.
bool spanBeyond(const Axis& axis, const std::vector<TopoDS_Solid>& solids, double width, double& low, double& high) {
  IfcOpeningMeasure measure;
  if (!measureOpeningInWall(axis.start, gp_Dir(axis.direction), solids, measure)) return false;
  const gp_Pnt centre(measure.centre.X(), measure.centre.Y(), 0.0);
  if (axis.off(centre) > width + kOnOneLine) return false;
  const double t = axis.along(centre);
  // A middle exactly on an end still counts as within the segment. For an axis 3 long, a middle at
  // 3.5 with width 1 gives the stretch 3 to 4.
  if (t >= 0.0 && t <= axis.length) return false;
  low = t - measure.width / 2.0;
  high = t + measure.width / 2.0;
  return true;
}

// The opening's middle on a segment's axis already: it has its host.
bool hostedAlready(const std::vector<VhIfcBoundaryWallSegment>& segments, const std::vector<TopoDS_Solid>& solids,
                   double width) {
  for (const VhIfcBoundaryWallSegment& segment : segments) {
    Axis axis;
    IfcOpeningMeasure measure;
    // axisOf has to come first, as the other two tests use the axis it fills.
    if (!axisOf(segment, axis) || openingMiddleOutsideAlong(axis.start, gp_Dir(axis.direction), solids, 0.0, axis.length) ||
        !measureOpeningInWall(axis.start, gp_Dir(axis.direction), solids, measure))
      continue;
    const gp_Pnt centre(measure.centre.X(), measure.centre.Y(), 0.0);
    const double t = axis.along(centre);
    if (axis.off(centre) <= width + kOnOneLine && t >= 0.0 && t <= axis.length) return true;
  }
  return false;
}

// The segment between the same rooms, on a's line, whose near end lies at `far` beyond a's end
// (or start); segments.size() when none.
std::size_t segmentBeyond(const std::vector<VhIfcBoundaryWallSegment>& segments, std::size_t a, const Axis& axis,
                          bool atEnd, double far) {
  for (std::size_t b = 0; b < segments.size(); ++b) {
    const VhIfcBoundaryWallSegment& B = segments[b];
    // Besides the rooms, the side code must agree: an inner-face segment and a centre-line one are
    // not joined.
    if (b == a || !sameRooms(segments[a], B) || segments[a].sideCode != B.sideCode) continue;
    const gp_Pnt p1(B.start.X(), B.start.Y(), 0.0), p2(B.end.X(), B.end.Y(), 0.0);
    if (axis.off(p1) > kOnOneLine || axis.off(p2) > kOnOneLine) continue;
    const double t1 = axis.along(p1), t2 = axis.along(p2);
    // Distance from a's end, or start, outwards to B's nearer end. For an axis 3 long and an
    // opening from 3 to 4, `far` is 1; a B from 4.02 to 6 gives 1.02, which is within reach.
    const double nearest = atEnd ? std::min(t1, t2) - axis.length : -std::max(t1, t2);
    if (std::abs(nearest - far) <= kJambReach) return b;
  }
  return segments.size();
}

// Joins segment b onto a beyond a's end (or start): b's far end, with its own sample point,
// becomes a's.
void joinOnto(std::vector<VhIfcBoundaryWallSegment>& segments, std::size_t a, std::size_t b, const Axis& axis,
              bool atEnd) {
  VhIfcBoundaryWallSegment& A = segments[a];
  const VhIfcBoundaryWallSegment& B = segments[b];
  const double t1 = axis.along(gp_Pnt(B.start.X(), B.start.Y(), 0.0));
  const double t2 = axis.along(gp_Pnt(B.end.X(), B.end.Y(), 0.0));
  // B may run either way along the line, so its far end is found by position and not by its start
  // or end role.
  const bool startIsFar = atEnd ? t1 > t2 : t1 < t2;
  const OdGePoint2d far = startIsFar ? B.segment.startPoint() : B.segment.endPoint();
  const gp_XYZ farPoint = startIsFar ? B.start : B.end;
  if (atEnd) {
    A.segment.set(A.segment.startPoint(), far);
    A.end = farPoint;
  } else {
    A.segment.set(far, A.segment.endPoint());
    A.start = farPoint;
  }
  // If b comes before a, this shifts a down by one, so the caller must not use either index
  // afterwards.
  segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(b));
}

// Carries the first segment with a jamb of the opening at one of its ends across the opening.
void reachAcross(std::vector<VhIfcBoundaryWallSegment>& segments, const std::vector<TopoDS_Solid>& solids,
                 double width) {
  for (std::size_t a = 0; a < segments.size(); ++a) {
    Axis axis;
    double low = 0.0, high = 0.0;
    if (!axisOf(segments[a], axis) || !spanBeyond(axis, solids, width, low, high)) continue;
    // Picks the side on which the opening lies; near and far are then both measured outwards from
    // that end. Axis length 3 with the opening from 3.02 to 4.02 gives 0.02 and 1.02, and so does
    // an opening from -1.02 to -0.02 at the start.
    const bool atEnd = low > 0.0;
    const double near = atEnd ? low - axis.length : -high;
    if (std::abs(near) > kJambReach) continue;
    const double far = atEnd ? high - axis.length : -low;
    const std::size_t b = segmentBeyond(segments, a, axis, atEnd, far);
    if (b < segments.size())
      joinOnto(segments, a, b, axis, atEnd);
    else
      lengthen(segments[a], atEnd, far);
    // One segment takes the opening. Stopping here also avoids going on with indices that the join
    // has shifted.
    return;
  }
}

}  // namespace

// Openings are handled one after another on the same list, so a segment carried across one can go
// on to reach the next. An opening whose middle already lies on a segment is skipped.
void joinSegmentsAcrossOpenings(VhIfcBoundaryWallData& group, const std::vector<std::vector<TopoDS_Solid>>& openings) {
  if (!group.wall) return;
  const double width = widthOf(group.wall);
  for (const std::vector<TopoDS_Solid>& solids : openings)
    if (!solids.empty() && !hostedAlready(group.segments, solids, width)) reachAcross(group.segments, solids, width);
}

// Gathers the parts of a room's loop that run along no wall, joining consecutive ones on a
// straight line into one side. The loop must be in order with each edge starting where the
// previous one ends, as inLine tests just that joint.
std::vector<Record> wallLessSidesOf(const Records& loop, double shortest) {
  auto alongNoWall = [](const Record& r) { return r && !r->element() && !r->innerEdge && !r->connector; };
  auto inLine = [](const Record& a, const Record& b) {
    const gp_Pnt a0 = firstPoint(a->orientedEdge()), a1 = lastPoint(a->orientedEdge());
    const gp_Pnt b0 = firstPoint(b->orientedEdge()), b1 = lastPoint(b->orientedEdge());
    // Edges without length are ruled out before the angle is taken, which would raise an error for
    // them.
    if (a1.Distance(b0) > kFuzzy || a0.Distance(a1) <= 0.0 || b0.Distance(b1) <= 0.0) return false;
    return gp_Vec(a0, a1).Angle(gp_Vec(b0, b1)) <= kParallelAngle;
  };
  auto alike = [](const Record& a, const Record& b) {
    return idOf(a->adjacentSpace()) == idOf(b->adjacentSpace()) && a->keepInPlace == b->keepInPlace;
  };
  // Runs of records along no wall on one straight line; a run may wrap round the loop's end.
  std::vector<std::vector<Record>> runs;
  for (const Record& r : loop) {
    if (!alongNoWall(r)) {
      // The empty run acts as a barrier: records on either side of a wall, inner edge or connector
      // cannot join. Empty runs are skipped later.
      runs.emplace_back();
      continue;
    }
    if (runs.empty() || runs.back().empty() || !inLine(runs.back().back(), r)) runs.emplace_back();
    runs.back().push_back(r);
  }
  // Joins the last run to the first where the loop closes on a straight line. More than one run is
  // required, or a lone run would be appended to itself.
  if (runs.size() > 1 && !runs.front().empty() && !runs.back().empty() &&
      inLine(runs.back().back(), runs.front().front())) {
    runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
    runs.front().clear();
  }
  std::vector<Record> sides;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    double length = 0.0;
    // The length is that of the whole straight run, not of each part. With `shortest` 0.5, a part
    // of 0.2 is kept if the rest of its run adds 0.4.
    for (const Record& r : run) length += OCCUtilities::getLengthOfEdge(r->orientedEdge());
    for (std::size_t from = 0; from < run.size();) {
      std::size_t to = from + 1;
      while (to < run.size() && alike(run[from], run[to])) ++to;
      const Record& first = run[from];
      // Parts that are kept in place or face another space are returned however short the run is.
      if (first->keepInPlace || first->adjacentSpace() || length >= shortest) {
        if (to - from == 1) {
          sides.push_back(first);
        } else {
          // A lone record is handed back as the same object the loop holds, but several need a new
          // one from the first start to the last end. keepInPlace is not among the arguments, so
          // it is copied over separately.
          Record side = VhIfcSpaceSlabFaceWallEdge::makeUnoriented(
              edgeBetween(firstPoint(first->orientedEdge()), lastPoint(run[to - 1]->orientedEdge())), nullptr,
              first->space(), first->adjacentSpace());
          side->keepInPlace = first->keepInPlace;
          sides.push_back(side);
        }
      }
      from = to;
    }
  }
  return sides;
}
