/*
 * Turns the slope records of a roof into the parts of one joined roof and finds how the spaces
 * below divide a slope. collectMergeableRoofSlopes wraps the slopes in sub-slope records,
 * joinRoofSlopeOutlines fuses their plan outlines, and matchRoofOutlineEdges ties the edges of
 * such an outline back to slopes. The last two keep their progress in the `merged` flags of those
 * records, so they must not work on the same list at the same time. The space searches compare
 * footprint faces with plan geometry, and computeSlopeDivisionLines relies on findMainRoofSpace to
 * learn which kind of space dominates.
 */
#include "ifc/convert/vh_ifc_roof_entities.h"

#include <algorithm>
#include <set>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"

namespace {

// Wires and faces of plan outlines: shortest edge kept and direction tolerance of the gap closing.
constexpr double kOutlineMinEdge = 0.001;
constexpr double kOutlineGapTolerance = 0.01;
// Coplanar floor pieces of one space fuse with this fuzzy value.
constexpr double kPieceFuseFuzzy = 0.01;
// Space edges are clipped to a slope with this fuzzy value.
constexpr double kEdgeClipFuzzy = 0.001;
// Division segments shorter than this are dropped (metres).
constexpr double kShortestDivision = 0.01;
// The angle step of the samples along a clipped piece: pi/20.
constexpr double kSampleAngle = 0.15707963267948966;
// Plan points lie in a footprint face within this (metres).
constexpr double kPointInFaceTolerance = 0.01;
// Footprint faces and lifted slopes meet within this fuzzy value.
constexpr double kCommonFaceFuzzy = 0.001;

bool isValidShape(const TopoDS_Shape& shape) { return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid(); }

// False also for a space without a record, so a caller that must tell unconditioned from unknown
// has to test the record itself.
bool hasConditionedRecord(const VhIfcSpaceData& space) {
  const auto record = space.VhSpaceData();
  return record && record->IsClimatized();
}

// The wire of a plan outline, at z = 0; null when it gives none.
TopoDS_Wire outlineWire(const std::vector<OdGePoint2d>& points) {
  if (points.size() < 3) return TopoDS_Wire();
  return OCCUtilities::getWireOf(points, false, kOutlineMinEdge, kOutlineGapTolerance);
}

int wireCount(const TopoDS_Face& face) {
  int count = 0;
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) ++count;
  return count;
}

}  // namespace

// Adding 1 to the slope keeps the sub-slopes of slope 0 clear of small plain indices: slope 0 with
// sub-slope 3 gives 103, slope 2 alone gives 2. The codes are distinct while both numbers stay
// below 100; slope 0 with sub-slope 100 would give 200, as does slope 1 with sub-slope 0.
int encodeSlopeIndex(int slope, int subSlope) { return subSlope < 0 ? slope : (slope + 1) * 100 + subSlope; }

std::vector<double> distinctVertexHeights(const TopoDS_Shape& shape, double tolerance) {
  std::vector<double> heights;
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next())
    heights.push_back(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).Z());
  std::sort(heights.begin(), heights.end());
  std::vector<double> distinct;
  // Each height is measured against the last one kept, not against its neighbour, so a chain of
  // small steps cannot hide a real rise: with tolerance 1, the heights 0, 0.6 and 1.2 give 0 and
  // 1.2.
  for (const double z : heights)
    if (distinct.empty() || z - distinct.back() >= tolerance) distinct.push_back(z);
  return distinct;
}

double roofSlopeBaseHeight(const RoofSlope& slope) { return slope.record.planePointHeights[0]; }

RoofSlope defaultRoofEdgeSlope() {
  RoofSlope slope;
  slope.record.sloped = 0;
  slope.record.thickness = kRoofDefaultEdgeThickness;
  return slope;
}

bool isRoofSlopeBaseEdge(const RoofSlope& slope, const OdGePoint2d& p, const OdGePoint2d& q, const OdGeTol& tol) {
  const OdGePoint2d& a = slope.planePoints[0];
  const OdGePoint2d& b = slope.planePoints[1];
  return (a.isEqualTo(p, tol) && b.isEqualTo(q, tol)) || (a.isEqualTo(q, tol) && b.isEqualTo(p, tol));
}

// The shared areas of a space's footprints are summed before spaces are compared, so two
// footprints sharing 6 and 5 beat a single one sharing 10.
std::shared_ptr<VhIfcSpaceData> findMainRoofSpace(const TopoDS_Wire& flatWire, const IfcRoofSpaces& spaces) {
  std::shared_ptr<VhIfcSpaceData> best;
  if (flatWire.IsNull()) return best;
  double bestArea = 0.0;
  for (const auto& space : spaces) {
    if (!space) continue;
    double sum = 0.0;
    for (const auto& footprint : space->FootPrints()) {
      if (!footprint || footprint->face.IsNull()) continue;
      Bnd_Box box;
      BRepBndLib::Add(footprint->face, box, true);
      if (!OCCUtilities::isValid(box)) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      gp_Trsf lift;
      // The common of planar faces needs both in one plane, so a copy of the flat wire is lifted
      // to the lowest height of the footprint's box. The caller's wire stays where it is.
      lift.SetTranslation(gp_Vec(0.0, 0.0, z0));
      const TopoDS_Wire lifted = TopoDS::Wire(BRepBuilderAPI_Transform(flatWire, lift, true).Shape());
      const TopoDS_Face slopeFace = OCCUtilities::buildFaceFrom(lifted);
      if (slopeFace.IsNull()) continue;
      for (const TopoDS_Face& common : OCCUtilities::commonPlanarFaces(footprint->face, slopeFace, kCommonFaceFuzzy))
        sum += OCCUtilities::computeArea(common);
    }
    if (sum > bestArea) {
      bestArea = sum;
      best = space;
    }
  }
  return best;
}

std::shared_ptr<VhIfcSpaceData> findRoofSpaceAtPoint(const OdGePoint2d& point, const IfcRoofSpaces& spaces) {
  const gp_Pnt at(point.x, point.y, 0.0);
  for (const auto& space : spaces) {
    if (!space) continue;
    for (const auto& footprint : space->FootPrints())
      if (footprint && OCCUtilities::isPointInside(footprint->face, at, kPointInFaceTolerance)) return space;
  }
  return nullptr;
}

// The records made here share the slope data with the groups instead of copying it, so a change
// made through one is seen through the other.
bool collectMergeableRoofSlopes(const IfcRoofSlopeGroups& groups, IfcSubRoofSlopes& out) {
  out.clear();
  std::size_t count = 0;
  for (const IfcRoofSlopeGroup& group : groups) count += group.slopes.size();
  // One slope alone always makes one roof, whatever its shape.
  const bool several = groups.size() > 1 || count > 1;
  const IfcRoofSlopeData* first = nullptr;
  for (const IfcRoofSlopeGroup& group : groups)
    for (const auto& slope : group.slopes) {
      if (!slope) continue;
      // A slope with a level lower and a level upper edge has two heights, say 3.0 and 5.0. A
      // further corner at 4.0 makes three and rules out the whole roof, not just this slope.
      if (several && distinctVertexHeights(slope->outerWire, kRoofVertexHeightTolerance).size() > 2) {
        out.clear();
        return false;
      }
      // The first slope found sets the height for the rest; measuring against it, not against the
      // previous slope, keeps small differences from adding up.
      if (!first) first = slope.get();
      if (std::abs(roofSlopeBaseHeight(slope->slope) - roofSlopeBaseHeight(first->slope)) > kRoofBaseHeightTolerance) {
        out.clear();
        return false;
      }
      auto sub = std::make_shared<IfcSubRoofSlopeData>();
      sub->object = group.object;
      sub->slopeData = slope;
      out.push_back(std::move(sub));
    }
  return !out.empty();
}

// Grows one region from the first slope, the flags marking which slopes it has taken in. When the
// first outline gives no face, no other slope can join it.
bool joinRoofSlopeOutlines(const IfcSubRoofSlopes& subSlopes, OdArray<OdGePoint2d>& outline) {
  outline.clear();
  if (subSlopes.empty()) return false;
  // The outlines join as regions: the toolkit's fuse of two wires keeps the edge they share,
  // so the joined outline is the boundary of the fused plan faces, one face without a hole.
  std::vector<TopoDS_Wire> wires;
  std::vector<TopoDS_Face> faces;
  for (const auto& sub : subSlopes) {
    wires.push_back(outlineWire(sub->slopeData->slope.outline.outer));
    faces.push_back(wires.back().IsNull() ? TopoDS_Face() : OCCUtilities::buildFaceFrom(wires.back()));
    sub->merged = false;
  }
  TopoDS_Face joined = faces.front();
  TopoDS_Wire joinedWire = wires.front();
  subSlopes.front()->merged = true;
  // Every join marks one more slope: at most one successful scan per slope.
  for (bool again = true; again && !joined.IsNull();) {
    again = false;
    // The scan starts over after a join because the larger region may touch a slope passed over
    // before: if the second slope borders only the third, the third joins first and the second on
    // the next scan.
    for (std::size_t i = 0; i < subSlopes.size(); ++i) {
      if (subSlopes[i]->merged || faces[i].IsNull()) continue;
      if (OCCUtilities::commonWireWire(joinedWire, wires[i], kRoofOutlineJoinTolerance).empty()) continue;
      const std::vector<TopoDS_Face> fused = OCCUtilities::fuseFaceFace(joined, faces[i], kRoofOutlineJoinTolerance);
      // Several faces make no single outline, and a second wire is a hole, as when slopes close a
      // ring around a gap. The slope stays unmarked and is tried again after the next join, which
      // may fill the gap.
      if (fused.size() != 1 || wireCount(fused.front()) != 1) continue;
      joined = fused.front();
      joinedWire = OCCUtilities::outerWireOf(joined);
      subSlopes[i]->merged = true;
      again = true;
      break;
    }
  }
  bool all = true;
  for (const auto& sub : subSlopes) {
    all = all && sub->merged;
    sub->merged = false;
  }
  if (!all || joinedWire.IsNull()) return false;
  outline = OCCUtilities::getPolyline2dArrayOf(joinedWire, OdGeContext::gTol);
  return outline.size() >= 3;
}

// An edge takes at most one slope and a slope at most one edge, so of two slopes with the same
// base edge the second goes unmatched unless the outline has that edge again. The marks are still
// set on return.
bool matchRoofOutlineEdges(const OdArray<OdGePoint2d>& outline, const IfcSubRoofSlopes& subSlopes,
                           std::vector<int>& edgeSlopes) {
  edgeSlopes.assign(outline.size(), -1);
  for (const auto& sub : subSlopes) sub->merged = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& p = outline[static_cast<unsigned>(i)];
    // The modulo closes the outline: with 4 points, edge 3 runs from point 3 back to point 0.
    const OdGePoint2d& q = outline[static_cast<unsigned>((i + 1) % n)];
    for (std::size_t k = 0; k < subSlopes.size(); ++k) {
      if (subSlopes[k]->merged || !isRoofSlopeBaseEdge(subSlopes[k]->slopeData->slope, p, q, OdGeContext::gTol))
        continue;
      subSlopes[k]->merged = true;
      edgeSlopes[i] = static_cast<int>(k);
      break;
    }
  }
  bool all = true;
  for (const auto& sub : subSlopes) all = all && sub->merged;
  return all;
}

std::shared_ptr<IfcSubRoofSlopeData> findSubSlopeByBaseEdge(const IfcSubRoofSlopes& subSlopes, const OdGePoint2d& a,
                                                            const OdGePoint2d& b) {
  // A tolerance of its own, not the context's one used by matchRoofOutlineEdges, so the two may
  // judge the same points differently.
  const OdGeTol tol(kRoofPlanePointTolerance, kRoofPlanePointTolerance);
  for (const auto& sub : subSlopes)
    if (sub && sub->slopeData && isRoofSlopeBaseEdge(sub->slopeData->slope, a, b, tol)) return sub;
  return nullptr;
}

std::vector<OdGeLineSeg2d> computeSlopeDivisionLines(const std::vector<OdGePoint2d>& outline,
                                                     const IfcRoofSpaces& spaces) {
  std::vector<OdGeLineSeg2d> lines;
  std::set<int> covered, conditioned, unconditioned;
  for (const auto& space : spaces) {
    if (!space) continue;
    if (!space->RoofCoverings().empty()) covered.insert(space->Id());
    if (const auto record = space->VhSpaceData()) (record->IsClimatized() ? conditioned : unconditioned).insert(space->Id());
  }
  // Without coverings and with at most one of the two kinds present there is nothing to divide, so
  // no geometry is built.
  if (covered.empty() && (conditioned.empty() || unconditioned.empty())) return lines;

  const TopoDS_Wire wire = outlineWire(outline);
  if (wire.IsNull()) return lines;
  // 0 stays when there is no main space or it has no record, and then neither test below skips a
  // space. 1 marks a conditioned main space, 7 an unconditioned one.
  int mainKind = 0;
  if (const auto main = findMainRoofSpace(wire, spaces); main && main->VhSpaceData())
    mainKind = hasConditionedRecord(*main) ? 1 : 7;
  const TopoDS_Face slopeFace = OCCUtilities::getFaceOf(outline, false, kOutlineMinEdge, kOutlineGapTolerance);
  if (slopeFace.IsNull()) return lines;

  for (const auto& space : spaces) {
    if (!space) continue;
    const int id = space->Id();
    // A space with roof coverings is drawn whatever its kind, even when it is the main space. A
    // space without a record is in neither kind's set, so it is drawn too.
    if (!covered.count(id)) {
      if (conditioned.count(id) && mainKind == 1) continue;
      if (unconditioned.count(id) && mainKind == 7) continue;
    }
    std::vector<TopoDS_Face> faces;
    for (const auto& footprint : space->FootPrints()) {
      if (!footprint) continue;
      for (const auto& piece : footprint->floorFaces) {
        if (!piece) continue;
        // Candidates stand in order of preference; stopping at the first valid one keeps a piece
        // from being drawn in several variants.
        for (const TopoDS_Face* candidate : {&piece->adjustedWallEdgeFace, &piece->wallEdgeFace, &piece->face})
          if (isValidShape(*candidate)) {
            faces.push_back(*candidate);
            break;
          }
      }
    }
    // Fusing the pieces of a space keeps the seams between them from coming out as division lines.
    if (faces.size() > 1) faces = OCCUtilities::fuseCoplanarFaces(faces, kPieceFuseFuzzy);
    for (const TopoDS_Face& face : faces)
      for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
        for (BRepTools_WireExplorer edges(TopoDS::Wire(wires.Current())); edges.More(); edges.Next()) {
          TopoDS_Vertex v0, v1;
          if (!OCCUtilities::getVerticesOfEdge(edges.Current(), v0, v1) || v0.IsNull() || v1.IsNull()) continue;
          gp_Pnt a = BRep_Tool::Pnt(v0), b = BRep_Tool::Pnt(v1);
          // Only the ends are used, brought down to plan level, so a curved edge counts as its
          // chord.
          a.SetZ(0.0);
          b.SetZ(0.0);
          // Ends that fall together in plan, as those of a vertical edge do, leave no straight
          // edge to build.
          if (a.Distance(b) < kOutlineMinEdge) continue;
          const TopoDS_Edge flat = BRepBuilderAPI_MakeEdge(a, b).Edge();
          for (const TopoDS_Edge& piece : OCCUtilities::commonEdgeFaceArea(flat, slopeFace, kEdgeClipFuzzy)) {
            const std::vector<gp_XYZ> points = OCCUtilities::getEdgePoints(piece, false, false, -1.0, kSampleAngle);
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
              if ((points[k + 1] - points[k]).Modulus() < kShortestDivision) continue;
              const OdGeLineSeg2d segment(OdGePoint2d(points[k].X(), points[k].Y()),
                                          OdGePoint2d(points[k + 1].X(), points[k + 1].Y()));
              // Neighbouring spaces can both bring the border between them, in opposite
              // directions. Only a segment with the same two ends counts as known; one that merely
              // overlaps another is kept.
              const bool known = std::any_of(lines.begin(), lines.end(), [&](const OdGeLineSeg2d& line) {
                const OdGePoint2d s = line.startPoint(), e = line.endPoint();
                return (s.isEqualTo(segment.startPoint()) && e.isEqualTo(segment.endPoint())) ||
                       (s.isEqualTo(segment.endPoint()) && e.isEqualTo(segment.startPoint()));
              });
              if (!known) lines.push_back(segment);
            }
          }
        }
  }
  return lines;
}
