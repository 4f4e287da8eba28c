/*
 * Tidies the wall records round each boundary wire of a piece where the outline runs along one
 * wall and back along its other side. Three passes run in a fixed order: overlapping opposite
 * lines are split, opposite pairs are taken out of the wire as stubs and the lines beside them
 * joined, and lines along no wall that lie inside a neighbouring entry's wall are dropped.
 * Splitting comes first because the second pass removes whole records, which would take the part
 * of a longer line beyond the overlap with them. All passes edit the entries' wallEdges in place,
 * and the removed sides are kept in the piece's stubEdges.
 */
#include "ifc/convert/vh_ifc_wall_stubs.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numbers>
#include <vector>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/convert/vh_ifc_slab_face_boundary.h"
#include "ifc/model/vh_ifc_building_element_data.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge;
using Entries = std::vector<SpaceSlabFaceBoundaryEdge>;

// Two lines run exactly opposite (or the same way) within this angle (rad).
constexpr double kExactAngle = 1e-4;
// Below this distance (m) a record's line and its boundary piece count as one.
constexpr double kShiftTolerance = 0.001;

int wallIdOf(const Record::Ptr& record) {
  return record && record->element() ? record->element()->Id() : -1;
}

bool opposite(const gp_Dir& a, const gp_Dir& b) { return a.Angle(b) >= std::numbers::pi - kExactAngle; }

// The one common part of an opposite pair's lines, or null when they are no such pair.
TopoDS_Edge oppositeOverlap(const Record::Ptr& r, const Record::Ptr& s) {
  const int id = wallIdOf(r);
  // Without the test for -1, two records along no wall would count as sharing one.
  if (id == -1 || id != wallIdOf(s)) return TopoDS_Edge();
  if (!opposite(planDirectionOf(r->orientedEdge()), planDirectionOf(s->orientedEdge()))) return TopoDS_Edge();
  const std::vector<TopoDS_Edge> common =
      OCCUtilities::commonEdgeEdge(r->orientedEdge(), s->orientedEdge(), kWallEdgeTolerance);
  // Lines that meet in several stretches are treated as no pair, since the callers work with a
  // single overlap.
  return common.size() == 1 ? common.front() : TopoDS_Edge();
}

// What findOpposite hands back: the index k of the later entry, its record s and the stretch both
// lines share.
struct Pair {
  std::size_t k = 0;
  Record::Ptr s;
  TopoDS_Edge overlap;
};

// The first record s of the entries after i, each searched from its last record, that forms an
// opposite pair with r.
bool findOpposite(const Entries& entries, std::size_t i, const Record::Ptr& r, Pair& found) {
  // Starting after i means a pair is found from its earlier entry only, and two records of the
  // same entry are never paired.
  for (std::size_t k = i + 1; k < entries.size(); ++k) {
    const auto& records = entries[k].wallEdges;
    for (std::size_t j = records.size(); j-- > 0;) {
      const TopoDS_Edge overlap = oppositeOverlap(r, records[j]);
      if (overlap.IsNull()) continue;
      found = {k, records[j], overlap};
      return true;
    }
  }
  return false;
}

bool contains(const std::vector<Record::Ptr>& records, const Record::Ptr& record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

void erase(std::vector<Record::Ptr>& records, const Record::Ptr& record) {
  records.erase(std::remove(records.begin(), records.end(), record), records.end());
}

// The edge turned to run the way of d. Only an exactly opposite edge is reversed; one at another
// angle comes back unchanged.
TopoDS_Edge alongEntry(const TopoDS_Edge& edge, const gp_Dir& d) {
  return opposite(planDirectionOf(edge), d) ? OCCUtilities::ReverseEdge(edge) : edge;
}

// The flag true makes the transform copy the geometry, so the edge passed in is not altered.
TopoDS_Edge movedBy(const TopoDS_Edge& edge, const gp_Trsf& move) {
  return TopoDS::Edge(BRepBuilderAPI_Transform(edge, move, true).Shape());
}

// Replaces x in the entry by its part on the overlap and, after it, its rest.
void split(SpaceSlabFaceBoundaryEdge& entry, const Record::Ptr& x, const TopoDS_Edge& overlap, const TopoDS_Edge& rest) {
  const gp_Dir d = planDirectionOf(entry.edge);
  const TopoDS_Edge c = alongEntry(overlap, d);
  const TopoDS_Edge r = alongEntry(rest, d);
  // The shift of x is applied to both parts, so each new record keeps the offset x had between its
  // line and its boundary piece.
  const gp_Trsf back = x->orientedEdgeShift(kShiftTolerance);
  auto& records = entry.wallEdges;
  const auto at = std::find(records.begin(), records.end(), x);
  if (at == records.end()) return;
  const Record::Ptr onOverlap = Record::make(d, movedBy(c, back), c, x->element(), x->space(), x->adjacentSpace());
  const Record::Ptr onRest = Record::make(d, movedBy(r, back), r, x->element(), x->space(), x->adjacentSpace());
  *at = onOverlap;
  // The insertion may move the vector's storage, so the slot at `at` is overwritten before it. The
  // sort then sets the final order along the entry's edge, whichever part comes first.
  records.insert(at + 1, onRest);
  SortSubEdges(records, entry.edge);
}

void splitOverlaps(Entries& entries) {
  if (entries.size() < 2) return;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    // Each record is split at most once: the records made by a split are not in the snapshot.
    const std::vector<Record::Ptr> snapshot = entries[i].wallEdges;
    for (std::size_t j = snapshot.size(); j-- > 0;) {
      const Record::Ptr& r = snapshot[j];
      if (!contains(entries[i].wallEdges, r)) continue;
      Pair pair;
      if (!findOpposite(entries, i, r, pair)) continue;
      std::vector<TopoDS_Edge> rest =
          OCCUtilities::differenceEdgeEdge(r->orientedEdge(), pair.overlap, kWallEdgeTolerance);
      // With r running from 0 to 5 and s from 2 back to 0, the overlap is 0 to 2 and the one rest
      // 2 to 5, so r becomes two records and s stays. The line of s is looked at only when r does
      // not leave exactly one rest.
      if (rest.size() == 1) {
        split(entries[i], r, pair.overlap, rest.front());
        continue;
      }
      rest = OCCUtilities::differenceEdgeEdge(pair.s->orientedEdge(), pair.overlap, kWallEdgeTolerance);
      if (rest.size() == 1) split(entries[pair.k], pair.s, pair.overlap, rest.front());
    }
  }
}

// A stub's side belongs to no wall and has no space across; keepInPlace exempts it from the
// half-width move.
Record::Ptr stubRecord(const TopoDS_Edge& edge, const std::shared_ptr<VhIfcSpaceData>& space) {
  Record::Ptr record = Record::makeUnoriented(edge, nullptr, space, nullptr);
  record->keepInPlace = true;
  return record;
}

// True when the common part of the two lines is one edge lying within `line`.
bool oneCommonPartWithin(const TopoDS_Edge& candidate, const TopoDS_Edge& line) {
  const std::vector<TopoDS_Edge> common = OCCUtilities::commonEdgeEdge(candidate, line, kWallEdgeTolerance);
  return common.size() == 1 && OCCUtilities::EdgeContainsEdge(line, common.front(), kWallEdgeTolerance);
}

// Lets the host wall's lines on either side of a stub meet midway between their ends.
void joinAcross(Entries& entries, std::size_t before, std::size_t after) {
  // In a wire of four entries with the stub's sides at 1 and 3, both neighbours are entry 0, which
  // cannot be joined to itself.
  if (before == after) return;
  auto& b = entries[before];
  auto& a = entries[after];
  if (b.wallEdges.empty() || a.wallEdges.empty()) return;
  // Only entries running the same way can be two stretches of one straight host wall; at a corner
  // the lines are left alone.
  if (planDirectionOf(b.edge).Angle(planDirectionOf(a.edge)) > kExactAngle) return;
  const Record::Ptr& lb = b.wallEdges.back();
  const Record::Ptr& la = a.wallEdges.front();
  const TopoDS_Edge lineB = lb->orientedEdge(), lineA = la->orientedEdge();
  // If the first line ends at 2.0 and the second starts at 2.3, both are drawn to 2.15, which
  // closes the gap the stub's foot left.
  const gp_Pnt m((edgeEndPoint(lineB).XYZ() + edgeStartPoint(lineA).XYZ()) * 0.5);
  const gp_Pnt fromB = edgeStartPoint(lineB), toA = edgeEndPoint(lineA);
  // No edge can be made between coinciding points.
  if (fromB.Distance(m) <= gp::Resolution() || m.Distance(toA) <= gp::Resolution()) return;
  const TopoDS_Edge nb = BRepBuilderAPI_MakeEdge(fromB, m).Edge();
  const TopoDS_Edge na = BRepBuilderAPI_MakeEdge(m, toA).Edge();
  // Each new line may reach beyond its old one but must still share one stretch with it. Both are
  // tested before either is stored, so the two lines change together or not at all.
  if (!oneCommonPartWithin(nb, lineB) || !oneCommonPartWithin(na, lineA)) return;
  lb->setOrientedEdge(nb);
  la->setOrientedEdge(na);
}

// Takes each opposite pair out of its two entries and records both sides, and where it applies the
// end between them, as stubs. The entries themselves stay in the wire, possibly without records,
// so the indices i and k remain valid throughout.
void takeStubs(Entries& entries, std::vector<Record::Ptr>& stubEdges) {
  const std::size_t n = entries.size();
  if (n < 2) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The records are erased from the entry while it is being walked, so the walk goes over a
    // copy, which also keeps them alive.
    const std::vector<Record::Ptr> snapshot = entries[i].wallEdges;
    for (std::size_t j = snapshot.size(); j-- > 0;) {
      const Record::Ptr r = snapshot[j];
      if (!contains(entries[i].wallEdges, r)) continue;
      Pair pair;
      if (!findOpposite(entries, i, r, pair)) continue;
      const std::size_t k = pair.k;
      // The stub takes the boundary piece, not the wall's line, so it follows the outline of the
      // room.
      stubEdges.push_back(stubRecord(r->edge(), r->space()));
      stubEdges.push_back(stubRecord(pair.s->edge(), pair.s->space()));
      erase(entries[i].wallEdges, r);
      erase(entries[k].wallEdges, pair.s);
      // With k equal to i + 1 the two sides follow each other directly and there is no entry
      // between them to close the stub.
      if (k > i + 1) {
        // The entry just before s closes the stub when it lies on the outline of the stub's sides.
        const TopoDS_Face sides =
            OCCUtilities::buildProfile(r->edge(), TopoDS::Edge(pair.s->edge().Reversed()));
        // The second side runs back along the wall, so it was reversed to run with the first
        // before the face between them was built. Without such a face the entry keeps its records.
        if (!sides.IsNull() &&
            !OCCUtilities::commonEdgeCompound(entries[k - 1].edge, sides, kWallEdgeTolerance).empty()) {
          entries[k - 1].wallEdges.clear();
          stubEdges.push_back(stubRecord(entries[k - 1].edge, r->space()));
        }
      }
      // The indices wrap round the wire: with six entries and sides at 0 and 2, entries 5 and 3
      // are joined.
      joinAcross(entries, (i + n - 1) % n, (k + 1) % n);
    }
  }
}

// The faces of every wall footprint pass 3 compares, each copied once: the footprints are shared
// by all spaces of the storey.
class FootprintCopies {
public:
  // The returned reference stays valid while further faces are added, as a map does not move its
  // elements.
  const TopoDS_Face& of(const std::shared_ptr<VhIfcWallFootPrintData>& footprint) {
    auto found = m_copies.find(footprint.get());
    if (found == m_copies.end())
      found = m_copies.emplace(footprint.get(), TopoDS::Face(BRepBuilderAPI_Copy(footprint->face).Shape())).first;
    return found->second;
  }

private:
  // The keys are bare addresses, so the copies must not outlive the footprints; they last for one
  // call of resolveWallStubs.
  std::map<const VhIfcWallFootPrintData*, TopoDS_Face> m_copies;
};

bool insideWallOf(const Record::Ptr& wallRecord, const TopoDS_Edge& line, FootprintCopies& copies) {
  const auto wall = std::dynamic_pointer_cast<VhIfcWallData>(wallRecord->element());
  if (!wall) return false;
  for (const auto& footprint : wall->FootPrints()) {
    if (!footprint || footprint->face.IsNull()) continue;
    const TopoDS_Face& face = copies.of(footprint);
    // Both tests are needed: the line must share a stretch with the face, and no part of it may
    // lie outside. Each footprint is tested alone, so a line covered only by two of them together
    // does not count as inside.
    if (OCCUtilities::commonEdgeCompound(line, face, kWallEdgeTolerance).empty()) continue;
    if (OCCUtilities::differenceEdgeFaceArea(line, face, kWallEdgeTolerance).empty()) return true;
  }
  return false;
}

bool insideNeighbouringWall(const std::vector<Record::Ptr>& neighbour, const TopoDS_Edge& line,
                            FootprintCopies& copies) {
  for (const Record::Ptr& other : neighbour)
    if (other && other->element() && insideWallOf(other, line, copies)) return true;
  return false;
}

// Only records without a wall are dropped and only those with one are tested against, so a drop in
// one entry cannot change the result for the next.
void dropEndsInsideWalls(Entries& entries, FootprintCopies& copies) {
  const std::size_t n = entries.size();
  for (std::size_t e = 0; e < n; ++e) {
    auto& records = entries[e].wallEdges;
    // Walking from the back keeps the positions still to be visited valid after an erase.
    for (std::size_t j = records.size(); j-- > 0;) {
      if (records[j]->element()) continue;
      const TopoDS_Edge line = records[j]->orientedEdge();
      if (insideNeighbouringWall(entries[(e + n - 1) % n].wallEdges, line, copies) ||
          insideNeighbouringWall(entries[(e + 1) % n].wallEdges, line, copies))
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
}

}  // namespace

// Each pass finishes all wires before the next begins. The stubs are appended to stubEdges, so a
// list already filled grows. The loops are collected from the same wallEdges, so they show the
// result only when collected afterwards.
void resolveWallStubs(const std::shared_ptr<VhIfcSpaceSlabFace>& piece) {
  if (!piece) return;
  for (Entries& entries : piece->boundaryEdges) splitOverlaps(entries);
  for (Entries& entries : piece->boundaryEdges) takeStubs(entries, piece->stubEdges);
  FootprintCopies copies;
  for (Entries& entries : piece->boundaryEdges) dropEndsInsideWalls(entries, copies);
}
