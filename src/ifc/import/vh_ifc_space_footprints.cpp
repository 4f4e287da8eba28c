// Space footprints of one storey: each space's section on the storey's plane, completed round
// the columns on its outline, cut into floor pieces against the slabs under it and ceiling pieces
// against the slabs over it; and the obstructions of the columns standing in the space.
//
// The body runs on the pool's workers for the spaces of one storey at once, and each space's
// floor and ceiling sides as tasks of their own. It writes only its own space's footprints; the
// wall and slab footprints, the columns' solids and the coverings are read (booleans work on
// copies of what other tasks read), and the obstructions and the columns' per-storey state are
// written under the reader's lock.
#include <algorithm>
#include <mutex>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "elements/vh_simple_obstruction_obj.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_slab_face_boundary.h"
#include "ifc/convert/vh_ifc_slab_faces.h"
#include "ifc/convert/vh_ifc_wall_edge_loops.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

constexpr double kFuzzy = 0.001;
constexpr double kMinimumArea = 0.01;
constexpr double kBoxMargin = 0.01;
// Above the lowest point of a space, where its floor section is taken when it starts above the
// storey's plane (on its floor finish), as its net area is measured.
constexpr double kFloorSectionLift = 0.001;
constexpr double kSampleStep = 0.5;
constexpr double kSampleAngle = 0.15707963267948966;
// A column whose section shares this many edges with its part inside the face stands free in it.
constexpr std::size_t kFreeColumnEdges = 4;

TopoDS_Face movedUp(const TopoDS_Face& face, double dz) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0.0, 0.0, dz));
  return TopoDS::Face(BRepBuilderAPI_Transform(face, move, false).Shape());
}

// The face's box (with its triangulation when it has one); false when void or open.
bool faceBox(const TopoDS_Face& face, Bnd_Box& box) {
  BRepBndLib::Add(face, box, true);
  return OCCUtilities::isValid(box);
}

bool nearSpace(const TopoDS_Face& face, const Bnd_Box& spaceBox) {
  Bnd_Box box;
  return faceBox(face, box) && !spaceBox.IsOut(box);
}

// Each piece's boundary split into wall-edge records (the wall footprints compared at the piece's
// level through the transform), its stubs taken off, closed into loops and the face they bound.
void traceSlabFaceWalls(const std::shared_ptr<VhIfcSpaceData>& space,
                        const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& walls,
                        const std::vector<TopoDS_Edge>& innerEdges,
                        const std::vector<std::shared_ptr<VhIfcSpaceSlabFace>>& pieces, const gp_Trsf& toPiece) {
  for (const auto& piece : pieces) {
    analyseSlabFaceBoundary(space, walls, innerEdges, piece, toPiece);
    collectSlabFaceWallEdgeLoops(space, piece, kWallEdgeAngleTolerance, kWallEdgeTolerance);
    buildSlabFaceWallEdgeFace(piece);
  }
}

}  // namespace

void VhIfcDataReader::buildSpaceFootPrint(OdDbDatabase* database, const std::shared_ptr<VhIfcSpaceData>& space,
                                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                          const WallFootprintList& wallFootprints,
                                          const SlabFootprintList& floorSlabFootprints,
                                          const SlabFootprintList& ceilingSlabFootprints, ColumnList carriedColumns,
                                          bool parallel) {
  const std::shared_ptr<clsVhSpaceData> record = space->VhSpaceData();
  if (record && record->type == 0) return;
  const Bnd_Box own = space->BBox();
  if (!OCCUtilities::isValid(own)) return;
  double x0, y0, z0, x1, y1, z1;
  own.Get(x0, y0, z0, x1, y1, z1);
  const double E = storey->Elevation();
  const double H = storey->Height();
  // A space on a floor finish has its footprint laid onto the storey's plane: its box reaches
  // down to the plane, where the floor slabs' footprints lie.
  Bnd_Box spaceBox;
  spaceBox.Update(x0 - kBoxMargin, y0 - kBoxMargin, std::min(z0, E) - kBoxMargin, x1 + kBoxMargin, y1 + kBoxMargin,
                  z1 + kBoxMargin);

  // Only the footprints near the space go on to the booleans.
  WallFootprintList walls;
  for (const auto& footprint : wallFootprints)
    if (nearSpace(footprint->face, spaceBox)) walls.push_back(footprint);
  SlabFootprintList floors;
  for (const auto& footprint : floorSlabFootprints)
    if (nearSpace(footprint->face, spaceBox)) floors.push_back(footprint);
  SlabFootprintList ceilings;
  for (const auto& footprint : ceilingSlabFootprints) {
    const Bnd_Box slabBox = footprint->slab() ? footprint->slab()->BBox() : Bnd_Box();
    if (!OCCUtilities::isValid(slabBox)) continue;
    double sx0, sy0, sz0, sx1, sy1, sz1;
    slabBox.Get(sx0, sy0, sz0, sx1, sy1, sz1);
    if (nearSpace(movedUp(footprint->face, sz0 - E), spaceBox)) ceilings.push_back(footprint);
  }

  const std::vector<TopoDS_Solid> solids = solidsOf(*space, VhIfcProductData::kChildrenWhenNoOwnSolids);
  if (solids.empty()) return;
  // A space on a floor finish starts above the storey's plane: its section is taken just above
  // its lowest point and laid onto the plane.
  const double sectionZ = std::max(E, z0 + kFloorSectionLift);
  const gp_Pln plane(gp_Pnt(0.0, 0.0, E), gp::DZ());
  ColumnList columns = storey->Columns();
  columns.insert(columns.end(), carriedColumns.begin(), carriedColumns.end());
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0.0, 0.0, H));
  // The footprints, each completed round its columns (which writes the column obstructions in
  // the sections' order), then each footprint's floor and its ceiling analysed as two tasks of
  // their own (on the pool with the flag): the floor side reads the footprint's face, the ceiling
  // side its own copy of the face and of the coverings, and each side makes its own pieces.
  struct Side {
    std::shared_ptr<VhIfcSpaceFootPrintData> footprint;
    bool floor;
    TopoDS_Face ownFace;  // the ceiling side's copy of the footprint's face
  };
  std::vector<Side> sides;
  for (TopoDS_Face face : OCCUtilities::sectionSolidsByPlane(solids, gp_Pln(gp_Pnt(0.0, 0.0, sectionZ), gp::DZ()))) {
    if (sectionZ > E) face = movedUp(face, E - sectionZ);
    if (OCCUtilities::computeArea(face) <= kMinimumArea) continue;
    processSpaceColumns(database, storey, face, columns, plane);
    auto footprint = std::make_shared<VhIfcSpaceFootPrintData>(face, storey->Product(), space);
    space->FootPrints().push_back(footprint);
    sides.push_back({footprint, true, TopoDS_Face()});
    sides.push_back({footprint, false, copiedFace(face)});
  }
  const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings = space->FloorCeilingCoverings();
  const std::vector<TopoDS_Solid> ceilingCoverings = copiedSolids(coveringSolidsOf(coverings));
  forEachIfcElement(sides, parallel, [&](const Side& side) {
    VhIfcSpaceFootPrintData& footprint = *side.footprint;
    if (side.floor) {
      footprint.floorFaces = buildSpaceSlabFaces(footprint, floors, coverings, E, true);
      traceSlabFaceWalls(space, walls, innerEdgesOfSlabFaces(footprint.floorFaces), footprint.floorFaces, gp_Trsf());
      return;
    }
    std::vector<std::shared_ptr<VhIfcSpaceSlabFace>> pieces =
        buildSpaceSlabFaces(side.ownFace, ceilings, ceilingCoverings, E, false);
    for (const auto& piece : pieces) piece->face = movedUp(piece->face, H);
    traceSlabFaceWalls(space, walls, innerEdgesOfSlabFaces(pieces), pieces, up);
    footprint.ceilingFaces = std::move(pieces);
  });
}

void VhIfcDataReader::processSpaceColumns(OdDbDatabase* database,
                                          const std::shared_ptr<VhIfcBuildingStoreyData>& storey, TopoDS_Face& face,
                                          ColumnList columns, const gp_Pln& plane) {
  Bnd_Box box;
  if (!faceBox(face, box)) return;
  const double E = storey->Elevation();
  // Under the lock: the column's per-storey tables, which another space's task may be writing.
  auto obstruct = [&](const std::shared_ptr<VhIfcColumnData>& column, const OdArray<OdGePoint2d>& outline,
                      bool onlyWithoutWalls) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (onlyWithoutWalls && !column->Walls(E).empty() && !column->Supported(E)) return;
    createColumnObstruction(database, outline, storey->objectId(), column, storey);
    column->SetExternal(E, false);
  };
  for (const auto& column : columns) {
    if (box.IsOut(column->BBox())) continue;
    // Every space round the column reads its solids.
    const std::vector<TopoDS_Solid> solids = copiedSolids(solidsOf(*column, VhIfcProductData::kChildrenNever));
    if (solids.empty()) continue;
    const std::vector<TopoDS_Face> sections = OCCUtilities::sectionSolidsByPlane(solids, plane);
    if (sections.empty()) continue;
    const TopoDS_Face& section = sections.front();
    const std::vector<TopoDS_Edge> shared = OCCUtilities::commonFaceFace(section, face, kFuzzy);
    const std::vector<TopoDS_Face> regions = OCCUtilities::commonPlanarFaces(section, face, kFuzzy);
    if (regions.size() == 1) {
      // Inside the face: the part inside keeps all four sides of a rectangular column.
      if (OCCUtilities::commonFaceFace(regions.front(), section, kFuzzy).size() != kFreeColumnEdges) continue;
      OdArray<OdGePoint2d> outline;
      for (TopExp_Explorer edges(regions.front(), TopAbs_EDGE); edges.More(); edges.Next()) {
        for (const gp_XYZ& p :
             OCCUtilities::getEdgePoints(TopoDS::Edge(edges.Current()), false, false, kSampleStep, kSampleAngle)) {
          const OdGePoint2d q(p.X(), p.Y());
          if (std::none_of(outline.begin(), outline.end(), [&](const OdGePoint2d& o) { return o.isEqualTo(q); }))
            outline.push_back(q);
        }
      }
      obstruct(column, outline, false);
      continue;
    }
    // On the outline, or ringed by it: the notch is filled up to where the face's sides meet.
    std::vector<gp_XYZ> points = distinctEdgePoints(shared);
    if (points.size() <= 2 || !addNotchCorner(face, shared, points)) continue;
    OdArray<OdGePoint2d> outline;
    for (const gp_XYZ& p : points) outline.push_back(OdGePoint2d(p.X(), p.Y()));
    obstruct(column, outline, true);
    fillNotch(face, points);
  }
}

OdDbObjectId VhIfcDataReader::createColumnObstruction(OdDbDatabase* database, const OdArray<OdGePoint2d>& outline,
                                                      const OdDbObjectId& levelId,
                                                      const std::shared_ptr<VhIfcColumnData>& column,
                                                      const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  if (!database) return OdDbObjectId();
  std::lock_guard<std::recursive_mutex> hold(lock);
  const OdDbObjectId layer = switchedOnLayer(OdString(u"VhObstructionLayerName"), database);
  // Reaching the storey's top, the column is bounded by the roofs above; its own top is kept.
  ObstructionBaseParams height;
  height.height = column->RelativeHeight(storey->Elevation());
  height.constrainsHeight = height.height >= storey->Height();
  VhSimpleObstructionObjPtr obstruction = createSimpleObstruction(&height, outline, levelId, layer);
  // The merge into an earlier drawing copies every element named "-" as drawn by the user.
  obstruction->setName(column->Guid());
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return modelSpace->appendOdDbEntity(obstruction.get());
}
