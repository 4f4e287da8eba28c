// The walls of a storey drawn where its rooms see them: the wall edges round the rooms' floor
// pieces grouped per IFC wall, cleaned and cut into segments (vh_ifc_boundary_wall_segments.h),
// each made into a wall with the IFC wall's layers turned towards the room, its coverings and,
// when the settings ask, the walls standing close behind it.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcCurtainWall.h>

#include "elements/vh_wall_obj.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/import/vh_ifc_wall_guests.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

using PackagePtr = VhIfcDataReader::PackagePtr;

constexpr double kFuzzy = 0.001;
constexpr double kShortWallLessEdge = 0.25;
constexpr double kProbeAbove = 0.01;
constexpr double kCompositeProbeAbove = 0.3;
constexpr double kParallelAxis = 0.001;
constexpr double kNoWallWidth = 0.001;
constexpr double kAirLayerThinnest = 0.01;
constexpr double kCoveringTolerance = 0.001;
constexpr double kCoveringOverlap = 0.001;
constexpr double kCoveringAngle = 0.03490658503988659;  // 2 degrees
constexpr std::uint8_t kWallKind = 1;
// How far below the storey's floor and above its top an opening still belongs to it.
constexpr double kStoreyMargin = 0.1;

TopoDS_Edge edgeBetween(const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

TopoDS_Edge moved(const TopoDS_Edge& edge, const gp_Vec& by) {
  gp_Trsf shift;
  shift.SetTranslation(by);
  return TopoDS::Edge(BRepBuilderAPI_Transform(edge, shift, Standard_True).Shape());
}

// The plan direction of the edge from its first to its last point, unit; a zero one raises.
gp_Dir planDirectionOf(const TopoDS_Edge& edge) {
  const gp_Pnt a = edgeStartPoint(edge), b = edgeEndPoint(edge);
  return gp_Dir(b.X() - a.X(), b.Y() - a.Y(), 0.0);
}

bool conditioned(const std::shared_ptr<VhIfcSpaceData>& space) {
  const auto record = space ? space->VhSpaceData() : nullptr;
  return record && record->IsClimatized();
}

std::vector<TopoDS_Solid> spaceSolids(const std::shared_ptr<VhIfcSpaceData>& space) {
  if (!space) return {};
  const VhIfcObjectSolidsList solids = VhIfcProductData::getProductsSolids(
      space->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  return solids.empty() ? std::vector<TopoDS_Solid>{} : solids.front().second;
}

bool axesParallel(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  if (a.IsNull() || b.IsNull()) return false;
  const gp_Dir da = OCCUtilities::computeEdgeDirection(a), db = OCCUtilities::computeEdgeDirection(b);
  const gp_Vec pa(da.X(), da.Y(), 0.0), pb(db.X(), db.Y(), 0.0);
  if (pa.Magnitude() == 0.0 || pb.Magnitude() == 0.0) return false;
  const double angle = pa.Angle(pb);
  return angle <= kParallelAxis || angle >= std::numbers::pi - kParallelAxis;
}

// The solids of the wall's openings and of the windows and doors standing in it without one, those
// reaching into the storey's height.
std::vector<std::vector<TopoDS_Solid>> openingSolidsAtStorey(const VhIfcWallData& wall,
                                                             const VhIfcBuildingStoreyData& storey) {
  const double low = storey.Elevation() - kStoreyMargin, high = storey.Elevation() + storey.Height() + kStoreyMargin;
  std::vector<std::vector<TopoDS_Solid>> out;
  auto add = [&](std::vector<TopoDS_Solid> solids) {
    Bnd_Box box;
    for (const TopoDS_Solid& solid : solids)
      if (!solid.IsNull()) BRepBndLib::Add(solid, box, true);
    if (box.IsVoid()) return;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    if (z1 >= low && z0 <= high) out.push_back(std::move(solids));
  };
  for (const auto& opening : wall.Openings())
    if (opening && opening->ProductShapeData())
      add(VhIfcProductData::getSolidsOf(opening->ProductShapeData()->representations));
  for (const auto& guest : wall.NoOpeningGuests())
    if (guest && !guest->Opening().IsNull()) add({guest->Opening()});
  return out;
}

}  // namespace

PackagePtr orientCoveringPackage(const std::shared_ptr<VhIfcCoveringData>& covering) {
  if (!covering) return nullptr;
  const PackagePtr package = covering->thermalPackageData();
  const gp_Vec x = covering->ExtrusionDirection();
  if (package && package->layers.size() >= 2 && x.Magnitude() > 0.0 && !covering->Solid().IsNull()) {
    // Pushed through its own thickness twice along its extrusion, a covering whose layers count
    // from the wall lands in the room it lines.
    gp_Trsf shift;
    shift.SetTranslation(x.Normalized() * (2.0 * package->layerWidth()));
    const TopoDS_Shape pushed = BRepBuilderAPI_Transform(covering->Solid(), shift, Standard_True).Shape();
    for (const TopoDS_Solid& solid : spaceSolids(covering->OwnerSpaceData())) {
      const TopoDS_Shape common = OCCUtilities::commonShapes(solid, pushed, kFuzzy);
      if (common.IsNull()) continue;
      if (TopExp_Explorer(common, TopAbs_VERTEX).More())
        return clsVhIfcThermalPackageData::reverseThermalPackageDataLayers(package.get());
    }
  }
  return package;
}

PackagePtr VhIfcDataReader::orientWallPackage(const std::shared_ptr<VhIfcWallData>& wall, const TopoDS_Edge& locationLine,
                                              const VhIfcBoundaryWallSegment& segment) {
  if (!wall) return nullptr;
  PackagePtr package = clsVhIfcThermalPackageData::cloneThermalPackageData(wall->thermalPackageData().get());
  if (settings.ignoreLayerSetDirection != 0 || !package || package->layers.size() < 2 || locationLine.IsNull())
    return package;
  if (conditioned(segment.space) && conditioned(segment.adjacentSpace)) return package;
  std::shared_ptr<VhIfcSpaceData> room = segment.space;
  if (segment.space && segment.space->VhSpaceData() && !conditioned(segment.space) &&
      conditioned(segment.adjacentSpace))
    room = segment.adjacentSpace;
  if (room) {
    // The layer set's own line: the location line moved by its offset to the left.
    const gp_Dir d = planDirectionOf(locationLine);
    const gp_Vec n(-d.Y(), d.X(), 0.0);
    const TopoDS_Edge layerLine = moved(locationLine, n * package->offsetFromReferenceLine);
    for (const auto& footprint : room->FootPrints())
      if (footprint && !footprint->face.IsNull() &&
          !OCCUtilities::commonEdgeCompound(layerLine, footprint->face, kFuzzy).empty())
        return package;
  }
  return clsVhIfcThermalPackageData::reverseThermalPackageDataLayers(package.get());
}

PackagePtr VhIfcDataReader::addWallCoverings(const std::shared_ptr<VhIfcWallData>& wall, const TopoDS_Edge& edge,
                                             const gp_Vec& normal, const std::shared_ptr<VhIfcSpaceData>& space,
                                             const std::shared_ptr<VhIfcSpaceData>& adjacentSpace,
                                             const PackagePtr& package, double& coveringThickness) {
  PackagePtr roomSide, farSide;
  if (space && !space->WallCoverings().empty()) {
    roomSide = orientCoveringPackage(VhIfcCoveringData::getLinkedCoveringThermalPackage(
        edge, space->WallCoverings(), kCoveringTolerance, kCoveringOverlap, kCoveringAngle));
    if (roomSide) coveringThickness = roomSide->layerWidth();
  }
  if (adjacentSpace && !adjacentSpace->WallCoverings().empty()) {
    const double w = wall ? wall->geometricWidth() : 0.0;
    const TopoDS_Edge farFace = moved(edge, normal * -w);
    farSide = orientCoveringPackage(VhIfcCoveringData::getLinkedCoveringThermalPackage(
        farFace, adjacentSpace->WallCoverings(), kCoveringTolerance, kCoveringOverlap, kCoveringAngle));
  }
  if (roomSide || farSide)
    return clsVhIfcThermalPackageData::makeThermalPackageDataWithCovering(roomSide.get(), package.get(), farSide.get());
  return clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
}

PackagePtr VhIfcDataReader::makeCompositeWallPackage(const std::shared_ptr<VhIfcWallData>& wall,
                                                     const TopoDS_Edge& edge, const gp_Vec& normal,
                                                     VhIfcBoundaryWallSegment& segment,
                                                     const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                                     const PackagePtr& package) {
  const double w = wall->geometricWidth();
  const gp_Pnt a = edgeStartPoint(edge), b = edgeEndPoint(edge);
  const gp_Pnt origin((a.XYZ() + b.XYZ()) * 0.5);
  // Distances count from the room-side face. A centre-line wall's edge was moved onto that face
  // already, so both codes reach the stack offset beyond the wall's own width.
  const double reach = settings.wallStackOffset + w;
  const gp_Vec away = -normal;
  const gp_Lin probe(gp_Pnt(origin.X(), origin.Y(), origin.Z() + kCompositeProbeAbove), gp_Dir(away));

  std::vector<std::pair<double, std::shared_ptr<VhIfcWallData>>> candidates;
  const OdString own = wall->Guid();
  for (const auto& candidateStorey : storeys) {
    for (const auto& other : candidateStorey->Walls()) {
      if (!other || other->Guid() == own || !axesParallel(other->LocationLine(), wall->LocationLine())) continue;
      const VhIfcObjectSolidsList solids =
          VhIfcProductData::getProductsSolids(other->ProductShapeData(), VhIfcProductData::kChildrenNever, false);
      if (solids.empty()) continue;
      double d = 0.0;
      if (nearestFaceHit(probe, solids.front().second, reach, d)) candidates.emplace_back(d, other);
    }
    if (candidateStorey->Guid() == storey->Guid()) break;
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });

  bool reverse = true;
  if (!candidates.empty()) {
    // The room behind the last wall of the stack becomes the one across.
    const double depth = reach + candidates.back().second->geometricWidth();
    const TopoDS_Edge through = edgeBetween(origin, gp_Pnt(origin.XYZ() + away.XYZ() * depth));
    const OdString ownSpaceGuid = segment.space ? segment.space->Guid() : OdString(u"-");
    for (const auto& other : storey->Spaces()) {
      if (!other || other->Guid() == ownSpaceGuid) continue;
      for (const auto& footprint : other->FootPrints()) {
        if (!footprint || footprint->face.IsNull()) continue;
        for (TopExp_Explorer it(footprint->face, TopAbs_EDGE); it.More(); it.Next()) {
          if (OCCUtilities::intersectionEdgeEdge(through, TopoDS::Edge(it.Current()), kFuzzy).size() != 1) continue;
          segment.adjacentSpace = other;
          candidates.back().second->SetIsComposite(true);
          reverse = false;
        }
      }
    }
  }

  PackagePtr result = clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
  double reached = w;
  for (const auto& [d, other] : candidates) {
    const double gap = std::max(0.0, d - reached);
    if (gap > settings.maxWallAirGap) break;
    const bool air = gap > kAirLayerThinnest && gap < settings.maxWallAirGap;
    PackagePtr behind = other->thermalPackageData();
    if (reverse && behind && behind->layers.size() >= 2)
      behind = clsVhIfcThermalPackageData::reverseThermalPackageDataLayers(behind.get());
    result = clsVhIfcThermalPackageData::makeThermalPackageDataForCompositeStratigraphy(result.get(), behind.get(), air,
                                                                                          gap);
    reached += gap + other->geometricWidth();
  }
  return result;
}

void VhIfcDataReader::createBoundaryWalls(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                          double lengthFactor, const VhIfcBoundaryWallData& group,
                                          VhIfcGuestMeasures* measures) {
  if (!database || storey->objectId().isNull()) return;
  const std::shared_ptr<VhIfcWallData>& wall = group.wall;
  if (wall && wall->IsComposite()) return;
  const double e = storey->Elevation();
  const OdString dash(u"-");
  for (VhIfcBoundaryWallSegment S : group.segments) {
    OdGePoint2d P = S.segment.startPoint(), Q = S.segment.endPoint();
    const OdGePoint2d M = P + (Q - P) * 0.5;
    vhWallData params{};
    params.locationLine = S.sideCode;
    params.wallType = 0;
    if (wall) {
      const TopoDS_Edge Lz = wall->LocationLine().IsNull() ? TopoDS_Edge() : moved(wall->LocationLine(), gp_Vec(0, 0, e));
      PackagePtr package = orientWallPackage(wall, Lz, S);
      TopoDS_Edge E = edgeBetween(gp_Pnt(P.x, P.y, e), gp_Pnt(Q.x, Q.y, e));
      const gp_Dir D = planDirectionOf(E);
      gp_Vec N(-D.Y(), D.X(), 0.0);
      const double w = wall->geometricWidth();
      // N points into the segment's room: the probe a wall width beside the middle lies in it.
      const gp_Pnt T(M.x + N.X() * w, M.y + N.Y() * w, e + kProbeAbove);
      const std::vector<TopoDS_Solid> solids = spaceSolids(S.space);
      const bool inRoom = std::any_of(solids.begin(), solids.end(),
                                      [&](const TopoDS_Solid& s) { return OCCUtilities::isPointOn(s, T, kFuzzy); });
      if (!inRoom) N.Reverse();
      if (S.sideCode == VhIfcBoundaryWallSegment::kCentreLine && w > 0.0) E = moved(E, N * (w / 2.0));
      if (settings.compositeWallPackages != 0 && package)
        package = makeCompositeWallPackage(wall, E, N, S, storey, package);
      double t = 0.0;
      if (package) package = addWallCoverings(wall, E, N, S.space, S.adjacentSpace, package, t);
      if (S.sideCode != VhIfcBoundaryWallSegment::kCentreLine && t > 0.0) {
        // The room-side covering now belongs to the wall: its face line moves into the room.
        const OdGeVector2d shift(N.X() * t, N.Y() * t);
        P += shift;
        Q += shift;
      }
      if (package) {
        package = findOrAddThermalPackage(package);
        params.structure = resolveThermalStructId(kWallKind, S.space.get(), S.adjacentSpace.get(), package);
        params.width = package->layerWidth();
      } else {
        params.structure = 0;
        params.width = w > 0.0 ? w : kNoWallWidth;
      }
    } else {
      params.structure = 0;
      params.width = kNoWallWidth;
    }

    VhWallObjPtr entity = createWall(&params, P, Q, storey->objectId(), database);
    OdString name = wall ? wall->Guid() : dash;
    // A wall named "-" counts as the user's own when a later import is merged into this drawing:
    // the boundary along no wall takes its room's GlobalId instead.
    if (name == dash && S.space) name = S.space->Guid();
    entity->setName(name);
    OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId wallId = modelSpace->appendOdDbEntity(entity.get());
    modelSpace.release();
    const OdGeLineSeg2d centreLine = entity->getCenterLine();
    // The wall is closed before its guests and bridges open it.
    entity.release();
    if (!wall) continue;
    const gp_Pnt start(S.start), end(S.end);
    if (std::dynamic_pointer_cast<IfcCurtainWall>(wall->Product()))
      createCurtainWallWindow(database, storey, wallId, wall, S.space, S.adjacentSpace, start, end);
    createWallOpeningGuests(database, storey, lengthFactor, wallId, wall->Openings(), S.space, S.adjacentSpace, start,
                            end, measures);
    createNoOpeningGuests(database, storey, lengthFactor, wallId, wall->NoOpeningGuests(), S.space, S.adjacentSpace,
                          start, end, measures);
    createColumnThermalBridges(database, storey, lengthFactor, wallId, wall, S.space, S.adjacentSpace, centreLine);
  }
}

void VhIfcDataReader::buildSpaceBoundaryWalls(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                              double lengthFactor, const WallList& convertedWalls,
                                              const WallFootprintList& wallFootprints, const SpaceList& roomSpaces,
                                              bool parallel) {
  // The records of the rooms' floor pieces by the entity id of their wall, in the order the
  // rooms, footprints, pieces and loops give them.
  using Records = std::vector<VhIfcSpaceSlabFaceWallEdge::Ptr>;
  std::unordered_map<int, Records> recordsOfWall;
  Records wallLessRecords;
  auto longEnough = [](const VhIfcSpaceSlabFaceWallEdge::Ptr& record) {
    return record->keepInPlace || OCCUtilities::getLengthOfEdge(record->orientedEdge()) >= kShortWallLessEdge;
  };
  for (const auto& space : roomSpaces)
    for (const auto& footprint : space->FootPrints())
      for (const auto& piece : footprint->floorFaces) {
        if (!piece) continue;
        for (const auto& loop : piece->wallEdgeLoops) {
          for (const auto& record : loop)
            if (record && record->element()) recordsOfWall[record->element()->Id()].push_back(record);
          for (const auto& side : wallLessSidesOf(loop, kShortWallLessEdge)) wallLessRecords.push_back(side);
        }
        for (const auto& record : piece->stubEdges)
          if (record && longEnough(record)) wallLessRecords.push_back(record);
      }

  // One group per IFC wall entity (a wall met twice, carried from below and the storey's own,
  // takes its records once), then the boundary along no wall; each group's records are added, in
  // their order, in its own task below.
  std::vector<VhIfcBoundaryWallData> groups;
  std::vector<const Records*> recordsOfGroup;
  std::unordered_map<int, std::size_t> groupOfWall;
  for (const auto& wall : convertedWalls) {
    if (!wall) continue;
    const int id = wall->Id();
    auto [at, added] = groupOfWall.emplace(id, groups.size());
    if (added) {
      groups.emplace_back();
      recordsOfGroup.push_back(nullptr);
    }
    groups[at->second].wall = wall;
    const auto found = recordsOfWall.find(id);
    recordsOfGroup[at->second] = found != recordsOfWall.end() ? &found->second : nullptr;
  }
  groups.emplace_back();
  recordsOfGroup.push_back(&wallLessRecords);

  // The records, then the cleaning, each group on its own records (the shared faces only read),
  // and the walls seen from two rooms: their footprints cut no segment.
  forEachIfcElement(groups, parallel, [&](VhIfcBoundaryWallData& group) {
    if (const Records* records = recordsOfGroup[static_cast<std::size_t>(&group - groups.data())]) {
      for (const auto& record : *records) addEdgeToBoundaryWall(group.wall, record, group.edges);
      if (group.wall && group.edges.size() >= 2) sortWallEdges(group.edges);
    }
    if (group.edges.empty()) return;
    trimEdgesByNeighbourSpaces(group.edges);
    if (group.wall) {
      dropEdgesInsideOtherWalls(group.edges, wallFootprints);
      mergeConsecutiveWallEdges(group.edges);
    }
  });
  std::unordered_set<int> pairedWalls;
  for (const auto& group : groups) {
    if (group.edges.empty() || !group.wall) continue;
    const int id = group.wall->Id();
    const bool between = std::any_of(group.edges.begin(), group.edges.end(), [](const auto& record) {
      return record->space() && record->adjacentSpace();
    });
    const bool hasFootprint = std::any_of(wallFootprints.begin(), wallFootprints.end(), [id](const auto& footprint) {
      return footprint && footprint->wall() && footprint->wall()->Id() == id;
    });
    if (between && hasFootprint) pairedWalls.insert(id);
  }
  WallFootprintList remainingFootprints;
  for (const auto& footprint : wallFootprints)
    if (footprint && footprint->wall() && pairedWalls.count(footprint->wall()->Id()) == 0)
      remainingFootprints.push_back(footprint);

  // The segments, and the measures of the openings they offer their guests: the entities are
  // made in order afterwards, the measures (sections of the wall's own openings) ahead in each
  // wall's task, in the order the entities would ask for them.
  std::vector<VhIfcGuestMeasures> measures(groups.size());
  forEachIfcElement(groups, parallel, [&](VhIfcBoundaryWallData& group) {
    buildBoundaryWallSegments(group, remainingFootprints, storey->Elevation());
    if (group.segments.empty() || !group.wall) return;
    joinSegmentsAcrossOpenings(group, openingSolidsAtStorey(*group.wall, *storey));
    mergeBoundaryWallSegments(group);
    if (database) measureSegmentGuests(storey, group, measures[static_cast<std::size_t>(&group - groups.data())], parallel);
  });
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (!groups[g].segments.empty()) createBoundaryWalls(database, storey, lengthFactor, groups[g], &measures[g]);
}
