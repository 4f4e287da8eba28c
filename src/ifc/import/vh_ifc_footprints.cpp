// Wall and slab footprints of one storey: the plan shapes of its walls and slabs on the plane of
// its elevation, each wall linked with the columns it meets and given the windows and doors that
// stand in it without an opening element, each slab's column notches filled.
//
// The bodies run on the pool's workers for the walls (or slabs) of one storey at once: every
// append to a list another wall reads, every column link and every guest claim is made under the
// reader's lock, and shapes other tasks read (columns) are copied before a boolean touches them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "od/ge/OdGeLine3d.h"

namespace {

// One tolerance serves the booleans, the comparison of points and the comparison of edges, so
// raising it also merges sample points and matches edges that lie further apart.
constexpr double kFuzzy = 0.001;
constexpr double kClearance = 0.01;
constexpr double kClipSize = 10000.0;
// A storey at least this high has no upper clip for its curtain walls. A topmost level inserted by
// detectOffsetLevel, with its height of 99999, falls under this.
constexpr double kUnboundedHeight = 1000.0;
// Used in two places: how far a wall must rise past the storey's top to count as continuing, and
// how far above its highest guest a wall is cut.
constexpr double kContinueMargin = 0.1;
constexpr double kHullTolerance = 1e-6;
// Above a wall's foot, where it is cut when it stands on the floor slab.
constexpr double kFloorSectionLift = 0.001;
constexpr double kSampleStep = 0.5;
constexpr double kSampleAngle = 0.15707963267948966;

gp_Pln horizontalPlane(double z) { return gp_Pln(gp_Pnt(0.0, 0.0, z), gp::DZ()); }

TopoDS_Face translated(const TopoDS_Face& face, double dz) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0.0, 0.0, dz));
  return TopoDS::Face(BRepBuilderAPI_Transform(face, move, false).Shape());
}

// On false both outputs keep whatever they held, so they may be read only after a true result.
bool boxBounds(const Bnd_Box& box, double& zMin, double& zMax) {
  if (!OCCUtilities::isValid(box)) return false;
  double x0, y0, x1, y1;
  box.Get(x0, y0, zMin, x1, y1, zMax);
  return true;
}

// A product that is not an IfcOpeningElement, or is null, gives false here and is therefore
// handled like an opening with a window or door in it.
bool isUnfilledOpening(const VhIfcProductData& opening) {
  auto element = std::dynamic_pointer_cast<IfcOpeningElement>(opening.Product());
  return element && element->m_HasFillings_inverse.empty();
}

// A missing storey or a storey without an elevation counts as height 0, which places its group
// among the others when footprints are sorted.
double storeyElevationOf(const std::shared_ptr<IfcBuildingStorey>& storey) {
  return storey && storey->m_Elevation ? storey->m_Elevation->m_value : 0.0;
}

bool samePoint(const gp_XYZ& a, const gp_XYZ& b) { return (a - b).Modulus() <= kFuzzy; }

// Where a wall that starts above the storey's plane stands on the floor: its foot, when a space
// of the storey beside it has its floor there or higher (a wall hanging from the ceiling, over a
// door or a stair, stands on no floor); else the plane itself.
double footOnSpaceFloor(const VhIfcWallData& wall, const VhIfcBuildingStoreyData& storey) {
  const double E = storey.Elevation();
  const Bnd_Box& wallBox = wall.BBox();
  if (!OCCUtilities::isValid(wallBox)) return E;
  double wx0, wy0, foot, wx1, wy1, wz1;
  wallBox.Get(wx0, wy0, foot, wx1, wy1, wz1);
  // With E = 3 and a height of 3, a foot at 3.1 goes on to the spaces. A foot at 3.0 or lower, or
  // at 5.99 or higher, gives the plane at once.
  if (foot <= E || foot >= E + storey.Height() - kClearance) return E;
  for (const auto& space : storey.Spaces()) {
    if (!space || !OCCUtilities::isValid(space->BBox())) continue;
    double sx0, sy0, sz0, sx1, sy1, sz1;
    space->BBox().Get(sx0, sy0, sz0, sx1, sy1, sz1);
    // Only the plan extents are compared, each widened by the clearance, so a space that merely
    // touches the wall's box counts as beside it. Height is judged separately below.
    const bool beside = sx0 <= wx1 + kClearance && wx0 <= sx1 + kClearance && sy0 <= wy1 + kClearance &&
                        wy0 <= sy1 + kClearance;
    // For a foot at 3.1 a space floor at 3.095 passes, since the limit is 3.09. A space floor at
    // 3.0 does not, and the search goes on to the next space.
    if (beside && sz0 >= foot - kClearance) return foot;
  }
  return E;
}

}  // namespace

// Only the first entry's solids are returned. An empty vector means the product has none, and
// callers test for that before cutting or comparing.
std::vector<TopoDS_Solid> solidsOf(const VhIfcProductData& product, VhIfcProductData::eChildren children) {
  auto entries = VhIfcProductData::getProductsSolids(product.ProductShapeData(), children, true);
  return entries.empty() ? std::vector<TopoDS_Solid>{} : entries.front().second;
}

// Solids another task may read at the same time: booleans write pcurves and tolerances into
// their arguments, so they work on copies.
std::vector<TopoDS_Solid> copiedSolids(const std::vector<TopoDS_Solid>& solids) {
  std::vector<TopoDS_Solid> copies;
  copies.reserve(solids.size());
  for (const TopoDS_Solid& solid : solids) copies.push_back(TopoDS::Solid(BRepBuilderAPI_Copy(solid).Shape()));
  return copies;
}

TopoDS_Face copiedFace(const TopoDS_Face& face) { return TopoDS::Face(BRepBuilderAPI_Copy(face).Shape()); }


// A curtain wall is clipped to the storey and projected to its convex hull. Any other wall is cut
// by a horizontal plane, linked with its columns, and then has the gaps of its guests and openings
// closed. An ordinary wall without a section still reaches convertedWalls, while a curtain wall
// with nothing left in the storey returns before any list is touched.
void VhIfcDataReader::buildWallFootPrint(const std::shared_ptr<VhIfcWallData>& wall,
                                         const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                         WallList& convertedWalls, WallFootprintList& wallFootprints,
                                         WallList& continuingWalls, const ColumnList& carriedColumns) {
  const double E = storey->Elevation();
  const double H = storey->Height();
  const gp_Pln floor = horizontalPlane(E);
  const std::vector<TopoDS_Solid> solids = solidsOf(*wall, VhIfcProductData::kChildrenWhenNoOwnSolids);
  std::vector<TopoDS_Face> faces;

  if (std::dynamic_pointer_cast<IfcCurtainWall>(wall->Product())) {
    // The clearance leaves a thin margin on both sides: for E = 3 and a height of 3, what remains
    // of the wall lies between 2.99 and 6.01.
    const TopoDS_Solid below = OCCUtilities::createXYclippingSolid(gp_Pnt(0.0, 0.0, E - kClearance), -kClipSize);
    TopoDS_Solid above;
    if (H < kUnboundedHeight) above = OCCUtilities::createXYclippingSolid(gp_Pnt(0.0, 0.0, E + H + kClearance), kClipSize);
    std::vector<TopoDS_Solid> kept;
    for (const TopoDS_Solid& solid : solids) {
      TopoDS_Shape rest = OCCUtilities::differenceShapes(solid, below, kFuzzy);
      if (!rest.IsNull() && !above.IsNull()) rest = OCCUtilities::differenceShapes(rest, above, kFuzzy);
      if (!rest.IsNull()) OCCUtilities::retrieveSolidsOfShape(rest, kept);
    }
    if (kept.empty()) return;
    Bnd_Box box;
    if (VhIfcProductData::computeBoundingBoxOf(kept, box)) {
      double zMin, zMax;
      boxBounds(box, zMin, zMax);
      // The height becomes that of the clipped part, not of the whole wall: a curtain wall from 0
      // to 9 in a storey from 3 to 6 gets about 3.02.
      wall->height = zMax - zMin;
    }
    // Panels and mullions leave gaps in a plain section, so the outline is the convex hull in
    // plan. Lifting it by E puts it on the storey's plane only if the hull lies at height 0.
    const TopoDS_Face hull = OCCUtilities::get2dConvexHull(kept, kHullTolerance);
    if (!hull.IsNull()) faces.push_back(translated(hull, E));
  } else {
    if (!solids.empty()) faces = OCCUtilities::sectionSolidsByPlane(solids, floor);
    // A wall standing on the floor slab starts above the storey's plane: it is cut just above its
    // foot and laid onto the plane, as the spaces on that floor are.
    gp_Pln cut = floor;
    double lift = 0.0;
    if (faces.empty() && !solids.empty()) {
      const double foot = footOnSpaceFloor(*wall, *storey);
      if (foot > E) {
        // With E = 3 and a foot at 3.1 the lift is 0.101 and the cut lies at 3.101. A plane
        // exactly at the foot would coincide with a flat underside instead of passing through the
        // body.
        lift = foot + kFloorSectionLift - E;
        cut = horizontalPlane(E + lift);
        faces = OCCUtilities::sectionSolidsByPlane(solids, cut);
      }
    }
    if (!storey->Columns().empty() || !carriedColumns.empty()) linkWallColumns(storey, wall, carriedColumns);
    // This must use the same plane as the section above, because one lift is undone for whichever
    // of the two results is kept. An empty result leaves the plain section in place.
    std::vector<TopoDS_Face> squared = VhIfcWallData::getWallFootprints(wall, cut);
    if (!squared.empty()) faces = std::move(squared);
    // The faces have to be back on the storey's plane before the next two steps, which fuse them
    // with sections they lay onto E. Faces at different heights would not be coplanar.
    if (lift > 0.0)
      for (TopoDS_Face& face : faces) face = translated(face, -lift);
    if (!faces.empty() && !storey->NoOpeningGuests().empty()) assignNoOpeningGuests(storey, wall, faces);
    if (!faces.empty() && !wall->Openings().empty()) closeOpeningsInFootprint(wall, solids, E, H, faces);
  }

  std::lock_guard<std::recursive_mutex> hold(lock);
  for (const TopoDS_Face& face : faces) {
    // Only the outer outline goes into a footprint, so holes in the face are dropped. A face whose
    // outline gives no new face is skipped.
    const TopoDS_Face outer = OCCUtilities::buildFaceFrom(OCCUtilities::outerWireOf(face));
    if (outer.IsNull()) continue;
    auto footprint = std::make_shared<VhIfcWallFootPrintData>(outer, storey->Product(), wall);
    wall->FootPrints().push_back(footprint);
    wallFootprints.push_back(footprint);
  }
  double zMin, zMax;
  // For E = 0 and a height of 3, a top at 3.05 does not continue and one at 3.2 does. This holds
  // even when the wall left no footprint here.
  if (boxBounds(wall->BBox(), zMin, zMax) && zMax > E + H + kContinueMargin) continuingWalls.push_back(wall);
  convertedWalls.push_back(wall);
}

// Windows and doors take their wall's material out of its section at the floor where they
// reach it; the section just above them is laid onto the floor and fused in, so the wall runs
// on under a door in one piece.
void VhIfcDataReader::closeOpeningsInFootprint(const std::shared_ptr<VhIfcWallData>& wall,
                                               const std::vector<TopoDS_Solid>& solids, double E, double H,
                                               std::vector<TopoDS_Face>& faces) {
  // The original faces stay untouched while sections are gathered. The sizes are compared at the
  // end to see whether there is anything to fuse.
  std::vector<TopoDS_Face> work = faces;
  for (const auto& opening : wall->Openings()) {
    // An opening with nothing standing in it is a real gap in the wall, so its hole in the
    // footprint is left open.
    if (!opening || isUnfilledOpening(*opening)) continue;
    double bottom, top;
    if (!boxBounds(opening->BBox(), bottom, top)) continue;
    // This drops openings that start at the storey's top or higher, or end at its floor or lower.
    // The others need not touch the floor to be treated.
    if (bottom > E + H - kClearance || top < E + kClearance) continue;
    // For E = 0 and a door top at 2.1 the wall is cut at 2.11, and the section found there is
    // moved down by 2.11.
    const double y = top + kClearance;
    const std::size_t before = work.size();
    if (y <= E + H && !solids.empty()) {
      for (const TopoDS_Face& face : OCCUtilities::sectionSolidsByPlane(solids, horizontalPlane(y)))
        work.push_back(translated(face, -(y - E)));
    }
    // Reached when this opening added nothing, for instance because it goes up to the storey's top
    // and the cut above it would leave the storey. The opening's own body, cut at the floor, then
    // fills the gap; it is already on E and needs no move.
    if (work.size() == before && geometryConverter && opening->Product()) {
      auto shape = geometryConverter->getIfcObjectDefinitionShape(opening->Product(), true);
      auto entries = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenWhenNoOwnSolids, true);
      if (!entries.empty()) {
        for (const TopoDS_Face& face : OCCUtilities::sectionSolidsByPlane(entries.front().second, horizontalPlane(E)))
          work.push_back(face);
      }
    }
  }
  if (work.size() > faces.size()) {
    // If the fusion yields nothing, the faces stay as they came in.
    std::vector<TopoDS_Face> fused = OCCUtilities::fuseCoplanarFaces(work, 0.0);
    if (!fused.empty()) faces = std::move(fused);
  }
}

// Each column is tested in two stages. Shared volume links it at once; otherwise the sections of
// both on the floor plane are compared, and the number of edges they share decides how the column
// relates to the wall.
void VhIfcDataReader::linkWallColumns(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                      const std::shared_ptr<VhIfcWallData>& wall, ColumnList columns) {
  const std::vector<TopoDS_Solid> wallSolids = solidsOf(*wall, VhIfcProductData::kChildrenWhenNoOwnSolids);
  if (wallSolids.empty()) return;
  const double E = storey->Elevation();
  const gp_Pln floor = horizontalPlane(E);
  ColumnList candidates = storey->Columns();
  candidates.insert(candidates.end(), columns.begin(), columns.end());
  const TopoDS_Compound wallCompound = OCCUtilities::buildCompoundFrom(wallSolids);
  std::vector<TopoDS_Face> wallSections;
  bool sectioned = false;

  // Writes both directions of the link. The caller must hold the lock, since walls handled at the
  // same time append to the same column's list.
  auto link = [&](const std::shared_ptr<VhIfcColumnData>& column) {
    column->Walls(E).push_back(wall);
    wall->Columns().push_back(column);
  };
  for (const auto& column : candidates) {
    {
      std::lock_guard<std::recursive_mutex> hold(lock);
      const auto& linked = column->Walls(E);
      // The column's list for this elevation is the record of earlier links, so a column that
      // appears in both the storey's and the carried list is linked once.
      if (std::find(linked.begin(), linked.end(), wall) != linked.end()) continue;
    }
    if (wall->BBox().IsOut(column->BBox())) continue;
    const std::vector<TopoDS_Solid> columnSolids =
        copiedSolids(solidsOf(*column, VhIfcProductData::kChildrenWhenNoOwnSolids));
    if (columnSolids.empty()) continue;
    if (!OCCUtilities::isEmptyShape(
            OCCUtilities::commonShapes(wallCompound, OCCUtilities::buildCompoundFrom(columnSolids), kFuzzy))) {
      std::lock_guard<std::recursive_mutex> hold(lock);
      link(column);
      continue;
    }
    const std::vector<TopoDS_Face> columnSections = OCCUtilities::sectionSolidsByPlane(columnSolids, floor);
    if (columnSections.empty()) continue;
    // The wall is cut only when the first column gets as far as the edge test, and that result
    // serves the remaining columns.
    if (!sectioned) {
      wallSections = OCCUtilities::sectionSolidsByPlane(wallSolids, floor);
      sectioned = true;
    }
    // The edges are summed over all sections of the wall. A column at a wall's end shares one edge
    // and is marked as supported; a column filling a gap between two sections shares one with
    // each, giving 2, and marks the wall as cut by columns.
    std::size_t shared = 0;
    for (const TopoDS_Face& face : wallSections)
      shared += OCCUtilities::commonFaceFace(face, columnSections.front(), kFuzzy).size();
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (shared == 1) {
      column->SetSupported(E, true);
      link(column);
    } else if (shared >= 2) {
      link(column);
      wall->SetCutByColumns(true);
    }
  }
}

// The wall is cut lengthwise by an upright plane, and whatever its section lacks against its own
// convex hull is a hole. A guest whose centre, followed across the wall, meets a hole takes it as
// its opening. Afterwards the wall's section above the guests is fused into its footprint.
void VhIfcDataReader::assignNoOpeningGuests(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                            const std::shared_ptr<VhIfcWallData>& wall,
                                            std::vector<TopoDS_Face>& faces) {
  const double E = storey->Elevation();
  const double t = wall->geometricWidth();
  if (wall->LocationLine().IsNull()) return;
  const gp_Dir d = OCCUtilities::computeEdgeDirection(wall->LocationLine());
  // A vertical location line has no direction in plan. The normal below would then have zero
  // length, which gp_Dir rejects with an exception.
  if (std::hypot(d.X(), d.Y()) <= std::numeric_limits<double>::min()) return;
  const gp_Dir nrm(-d.Y(), d.X(), 0.0);
  GProp_GProps props;
  BRepGProp::SurfaceProperties(faces.front(), props);
  // The plane runs through the centroid of the first footprint face only, with the wall's
  // direction turned by 90 degrees as its normal: (1, 0) gives (0, 1).
  const gp_Pln middle(props.CentreOfMass(), nrm);

  double top = 0.0;
  const std::vector<TopoDS_Solid> solids = solidsOf(*wall, VhIfcProductData::kChildrenWhenNoOwnSolids);
  if (solids.empty()) return;
  const std::vector<TopoDS_Face> elevations = OCCUtilities::sectionSolidsByPlane(solids, middle);
  TopoDS_Face reference;
  if (!elevations.empty()) {
    reference = faces.front();
    if (faces.size() > 1) {
      std::vector<TopoDS_Wire> wires;
      for (const TopoDS_Face& face : faces) wires.push_back(OCCUtilities::outerWireOf(face));
      reference = OCCUtilities::buildFaceFrom(
          OCCUtilities::getConvexHull(wires, horizontalPlane(E), kHullTolerance, kFuzzy, 1e-4));
    }
  }
  if (!elevations.empty() && !reference.IsNull()) {
    for (const TopoDS_Face& section : elevations) {
      const TopoDS_Wire outer = OCCUtilities::outerWireOf(section);
      if (outer.IsNull()) return;
      // A door gap is open at the bottom, so it is a notch in the section's outline and not an
      // inner hole. The hull closes it, and the difference below then returns it beside the
      // windows' holes.
      const TopoDS_Face hull =
          OCCUtilities::buildFaceFrom(OCCUtilities::getConvexHull(outer, middle, kHullTolerance, kFuzzy, 1e-4));
      if (hull.IsNull()) return;
      const std::vector<TopoDS_Face> holes = OCCUtilities::differencePlanarFaces(hull, section, kFuzzy);
      Bnd_Box referenceBox;
      if (holes.empty() || !VhIfcProductData::computeBoundingBoxOf(reference, referenceBox)) return;
      for (const auto& guest : storey->NoOpeningGuests()) {
        if (wall->BBox().IsOut(guest->BBox())) continue;
        const gp_Lin line(guest->CentreOfMass(), nrm);
        gp_Pnt hit;
        {
          std::lock_guard<std::recursive_mutex> hold(lock);
          // An early look that saves the intersections. It does not decide anything for an
          // unclaimed guest, because another wall may take it before the claim below asks again.
          if (guest->Host()) continue;
        }
        if (OCCUtilities::lineIntersectFace(line, hull, hit, kFuzzy)) {
          for (const TopoDS_Face& hole : holes) {
            if (!OCCUtilities::lineIntersectFace(line, hole, hit, kFuzzy)) continue;
            {
              // Claimed in one step: two walls never take the same guest.
              std::lock_guard<std::recursive_mutex> hold(lock);
              if (guest->Host()) break;
              guest->SetHost(wall->Product());
            }
            wall->NoOpeningGuests().push_back(guest);
            // The hole lies in the wall's middle plane. For a width of 0.3 it is shifted by -0.15
            // and extruded by 0.3, so the opening runs from one side of the wall to the other.
            gp_Trsf shift;
            shift.SetTranslation(gp_Vec(nrm) * (-t / 2.0));
            const TopoDS_Face moved = TopoDS::Face(BRepBuilderAPI_Transform(hole, shift, false).Shape());
            guest->SetOpening(TopoDS::Solid(BRepPrimAPI_MakePrism(moved, gp_Vec(nrm) * t, false, true).Shape()));
            break;
          }
        } else {
          continue;
        }
        double zMin, zMax;
        if (boxBounds(guest->BBox(), zMin, zMax)) top = std::max(top, zMax);
      }
    }
  }
  if (wall->NoOpeningGuests().empty() || top <= E) return;
  // For a highest guest top at 2.1 the wall is cut at 2.2 and that section is laid onto E. If the
  // wall has no material there, the footprint stays as it is.
  const double y = top + kContinueMargin;
  const std::vector<TopoDS_Face> above = OCCUtilities::sectionSolidsByPlane(solids, horizontalPlane(y));
  if (above.empty()) return;
  std::vector<TopoDS_Face> work = faces;
  for (const TopoDS_Face& face : above) work.push_back(translated(face, -(y - E)));
  std::vector<TopoDS_Face> fused = OCCUtilities::fuseCoplanarFaces(work, 0.0);
  if (!fused.empty()) faces = std::move(fused);
}

// Building only appends to the wall's footprints, so they have to be released before the wall is
// built again or the old ones would remain beside the new.
void releaseFootprints(VhIfcWallData& wall) {
  wall.FootPrints().clear();
  wall.Columns().clear();
}

void releaseFootprints(VhIfcSlabData& slab) { slab.FootPrints().clear(); }

// Footprints are grouped by the storey their wall belongs to, and every group loses the area
// covered by the groups of higher storeys. With fewer than two groups the list is left alone;
// otherwise it is rebuilt in order of elevation.
void finishWallFootPrints(std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& wallFootprints) {
  using Group = std::vector<std::shared_ptr<VhIfcWallFootPrintData>>;
  std::vector<std::pair<std::shared_ptr<IfcBuildingStorey>, Group>> groups;
  for (const auto& footprint : wallFootprints) {
    const std::shared_ptr<IfcBuildingStorey> owner = footprint->wall() ? footprint->wall()->Storey() : nullptr;
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == owner; });
    if (found == groups.end()) {
      groups.emplace_back(owner, Group{});
      // Adding a group may move the vector's storage, so the iterator is taken anew.
      found = groups.end() - 1;
    }
    found->second.push_back(footprint);
  }
  if (groups.size() < 2) return;
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return storeyElevationOf(a.first) < storeyElevationOf(b.first);
  });
  // Going upwards means the groups used for cutting are still whole, as each is cut only in its
  // own later turn. The highest group is never cut.
  for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
    Group kept;
    for (const auto& footprint : groups[g].second) {
      std::vector<TopoDS_Face> pieces{footprint->face};
      bool cut = false;
      for (std::size_t h = g + 1; h < groups.size() && !pieces.empty(); ++h) {
        cutByHigherFootprints(pieces, groups[h].second, cut);
      }
      // An untouched footprint stays the same object. A cut one is replaced by a new object for
      // each remaining piece, and by none when it was covered completely.
      if (!cut) {
        kept.push_back(footprint);
        continue;
      }
      for (const TopoDS_Face& piece : pieces)
        kept.push_back(std::make_shared<VhIfcWallFootPrintData>(piece, footprint->storey, footprint->wall()));
    }
    groups[g].second = std::move(kept);
  }
  wallFootprints.clear();
  for (const auto& group : groups) wallFootprints.insert(wallFootprints.end(), group.second.begin(), group.second.end());
}

// Works in place on the list. The flag is only ever set, never cleared, so the caller can carry it
// through several calls for one footprint.
void cutByHigherFootprints(std::vector<TopoDS_Face>& pieces,
                           const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& higher, bool& cut) {
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    // A fuzzy difference can leave a piece that still overlaps its tool: the same position is
    // examined again at most this many times.
    for (int examinations = 0; examinations < kMaxExaminations && j < pieces.size(); ++examinations) {
      bool changed = false;
      for (const auto& other : higher) {
        if (OCCUtilities::commonPlanarFaces(pieces[j], other->face, kFuzzy).empty()) continue;
        std::vector<TopoDS_Face> rest = OCCUtilities::differencePlanarFaces(pieces[j], other->face, kFuzzy);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        // The remains take the place of the piece at j, which is then examined again. Two remains
        // leave the second for the next j; no remains bring the following piece to j.
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(j), rest.begin(), rest.end());
        cut = true;
        changed = true;
        break;
      }
      if (!changed) break;
    }
  }
}

void VhIfcDataReader::buildSlabFootPrints(const gp_Pln& floorPlane, const gp_Pln& ceilingPlane,
                                          const std::shared_ptr<VhIfcSlabData>& slab,
                                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                          SlabFootprintList& floorFootprints, SlabFootprintList& ceilingFootprints,
                                          const ColumnList& carriedColumns) {
  buildSlabFootPrint(floorPlane, slab, storey, floorFootprints, carriedColumns, gp_Trsf());
  // The ceiling is tried only when the floor plane left the slab without a footprint. This reads
  // the slab's own list, so footprints from an earlier build would suppress it.
  if (slab->FootPrints().empty() && storey->Height() > 0.0) {
    gp_Trsf down;
    down.SetTranslation(gp_Vec(0.0, 0.0, -storey->Height()));
    buildSlabFootPrint(ceilingPlane, slab, storey, ceilingFootprints, carriedColumns, down);
  }
}

void VhIfcDataReader::buildSlabFootPrint(const gp_Pln& plane, const std::shared_ptr<VhIfcSlabData>& slab,
                                         const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                         SlabFootprintList& footprints, const ColumnList& carriedColumns,
                                         const gp_Trsf& transform) {
  const std::vector<TopoDS_Solid> solids = solidsOf(*slab, VhIfcProductData::kChildrenWhenNoOwnSolids);
  if (solids.empty()) return;
  ColumnList columns = storey->Columns();
  columns.insert(columns.end(), carriedColumns.begin(), carriedColumns.end());
  for (TopoDS_Face face : OCCUtilities::sectionSolidsByPlane(solids, plane)) {
    // Notches are filled before the move, because the columns are cut by the same untransformed
    // plane as the slab.
    fillColumnNotches(face, columns, plane);
    const TopoDS_Face moved = TopoDS::Face(BRepBuilderAPI_Transform(face, transform, false).Shape());
    auto footprint = std::make_shared<VhIfcSlabFootPrintData>(moved, storey->Product(), slab);
    slab->FootPrints().push_back(footprint);
    std::lock_guard<std::recursive_mutex> hold(lock);
    footprints.push_back(footprint);
  }
}

// The size of the list stands for "not found".
std::size_t findSameEdge(const std::vector<TopoDS_Edge>& edges, const TopoDS_Edge& edge) {
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (OCCUtilities::SameEdge(edges[i], edge, true, kFuzzy)) return i;
  return edges.size();
}

// Points keep the order in which they are first met, and ends shared by neighbouring edges appear
// once. The order matters: the first and last point are taken as the mouth of the notch, and the
// sequence becomes the outline of the patch.
std::vector<gp_XYZ> distinctEdgePoints(const std::vector<TopoDS_Edge>& edges) {
  std::vector<gp_XYZ> points;
  for (const TopoDS_Edge& edge : edges) {
    for (const gp_XYZ& p : OCCUtilities::getEdgePoints(edge, false, false, kSampleStep, kSampleAngle)) {
      if (std::none_of(points.begin(), points.end(), [&](const gp_XYZ& q) { return samePoint(p, q); }))
        points.push_back(p);
    }
  }
  return points;
}

// Looks for the slab's edges that leave the notch at its first and last point and extends both as
// straight lines. Where they cross is the slab corner that the column took away.
bool addNotchCorner(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& shared, std::vector<gp_XYZ>& points) {
  if (points.empty()) return false;
  const gp_XYZ first = points.front();
  const gp_XYZ last = points.back();
  OdGeLine3d atFirst, atLast;
  bool foundFirst = false, foundLast = false;
  for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    if (findSameEdge(shared, edge) != shared.size()) continue;
    const std::vector<gp_XYZ> samples = OCCUtilities::getEdgePoints(edge, false, false, kSampleStep, kSampleAngle);
    if (samples.size() < 2) continue;
    // The line runs through the edge's end samples, so a curved side is represented by its chord.
    const OdGePoint3d a(samples.front().X(), samples.front().Y(), samples.front().Z());
    const OdGePoint3d b(samples.back().X(), samples.back().Y(), samples.back().Z());
    for (const gp_XYZ& q : samples) {
      if (samePoint(q, first)) {
        atFirst.set(a, b);
        foundFirst = true;
      } else if (samePoint(q, last)) {
        atLast.set(a, b);
        foundLast = true;
      }
    }
  }
  // A notch ringed by the column (a hole the column fills) has neither side and needs no corner;
  // with one side only there is no corner to put back, and the notch stays open.
  if (foundFirst != foundLast) return false;
  OdGePoint3d corner;
  // A column on the corner (0, 0) with sides of 0.4 gives the points (0.4, 0), (0.4, 0.4) and (0,
  // 0.4). The slab's sides along y = 0 and x = 0 meet in (0, 0), which closes the square. On a
  // straight side both lines coincide and no corner is added.
  if (foundFirst && !atFirst.isColinearTo(atLast, OdGeContext::gTol) &&
      atFirst.intersectWith(atLast, corner, OdGeContext::gTol))
    points.emplace_back(corner.x, corner.y, corner.z);
  return true;
}

void fillNotch(TopoDS_Face& face, const std::vector<gp_XYZ>& points) {
  std::vector<OdGePoint3d> polygon;
  for (const gp_XYZ& p : points) polygon.emplace_back(p.X(), p.Y(), p.Z());
  const TopoDS_Face patch = OCCUtilities::getFaceOf(polygon, false, kFuzzy, 0.01);
  const std::vector<TopoDS_Face> fused = OCCUtilities::fuseCoplanarFaces({face, patch}, 0.0);
  // Only the first fused face is kept, and a fusion without result leaves the face as it was.
  if (!fused.empty()) face = fused.front();
}

// The face is changed column by column, so each column meets the outline already filled for those
// before it.
void fillColumnNotches(TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcColumnData>>& columns,
                       const gp_Pln& plane) {
  for (const auto& column : columns) {
    const std::vector<TopoDS_Solid> solids = copiedSolids(solidsOf(*column, VhIfcProductData::kChildrenNever));
    if (solids.empty()) continue;
    const std::vector<TopoDS_Face> sections = OCCUtilities::sectionSolidsByPlane(solids, plane);
    if (sections.empty()) continue;
    const std::vector<TopoDS_Edge> shared = OCCUtilities::commonFaceFace(sections.front(), face, kFuzzy);
    // A single shared edge means the column merely stands against one side of the slab; a notch
    // needs at least two.
    if (shared.size() < 2) continue;
    std::vector<gp_XYZ> points = distinctEdgePoints(shared);
    if (!addNotchCorner(face, shared, points)) continue;
    fillNotch(face, points);
  }
}
