// What a wall entity made from an IFC wall hosts: the windows and doors of the wall's openings and
// of those standing in it without an opening element, sized and placed from the opening's section
// in the vertical plane of the entity's axis; a curtain wall's one window per entity; and the
// thermal bridges at the columns the wall meets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "elements/vh_door_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/import/vh_ifc_wall_guests.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

using Space = std::shared_ptr<VhIfcSpaceData>;

constexpr std::uint8_t kWallKind = 1;
constexpr std::uint8_t kDoorKind = 5;
constexpr std::uint8_t kWindowKind = 6;
// How far beyond the storey's floor and top an opening still belongs to it.
constexpr double kStoreyMargin = 0.1;
// The sill of a guest whose middle cannot be brought onto the axis.
constexpr double kDefaultBottomHeight = 0.3;
// A curtain wall's segment shorter than this gets no window.
constexpr double kShortestCurtainWindow = 0.1;
// From this storey height on, the storey has no real top: the curtain wall's own height counts.
constexpr double kUnboundedStoreyHeight = 1000.0;
constexpr double kFuzzy = 0.001;
constexpr double kParallelAngle = 0.001;
// A bridge near a wall's end is kept this far inside the wall's half width.
constexpr double kEndClearance = 0.01;

OdString guidOf(const std::shared_ptr<IfcProduct>& product) {
  if (!product || !product->m_GlobalId) return OdString(u"-");
  return VhIfcEngine::toOdString(product->m_GlobalId->m_value);
}

// The element's GlobalId; without one the name of the wall entity it belongs to: the merge into
// an earlier drawing copies an element named "-" as the user's own, so that each import again
// would double it.
OdString nameFor(const OdString& guid, const OdDbObjectId& wallId) {
  if (guid != OdString(u"-") || wallId.isNull()) return guid;
  VhWallObjPtr wall = wallId.safeOpenObject(OdDb::kForRead);
  return wall->getName();
}

bool zRange(const Bnd_Box& box, double& low, double& high) {
  if (!OCCUtilities::isValid(box)) return false;
  double x0, y0, x1, y1;
  box.Get(x0, y0, low, x1, y1, high);
  return true;
}

bool isWindowOrDoor(const std::shared_ptr<IfcProduct>& product) {
  return std::dynamic_pointer_cast<IfcWindow>(product) || std::dynamic_pointer_cast<IfcDoor>(product);
}

// Each window or door filling one of the openings whose middle height lies on the storey (0.1
// beyond its floor and top still counts), with the opening's own solids, in order.
template <class Visit>
void forEachFilledOpening(const VhIfcBuildingStoreyData& storey,
                          const std::vector<std::shared_ptr<VhIfcOpeningElementData>>& openings, Visit visit) {
  const double E = storey.Elevation(), H = storey.Height();
  for (const auto& opening : openings) {
    if (!opening) continue;
    const auto element = std::dynamic_pointer_cast<IfcOpeningElement>(opening->Product());
    if (!element) continue;
    for (const auto& weak : element->m_HasFillings_inverse) {
      const auto relation = weak.lock();
      if (!relation) continue;
      const std::shared_ptr<IfcProduct> filler = relation->m_RelatedBuildingElement;
      if (!isWindowOrDoor(filler)) continue;
      double low, high;
      if (!zRange(opening->BBox(), low, high)) continue;
      const double middle = (low + high) / 2.0;
      if (middle < E - kStoreyMargin || middle > E + H + kStoreyMargin) continue;
      const std::vector<TopoDS_Solid> solids =
          opening->ProductShapeData() ? VhIfcProductData::getSolidsOf(opening->ProductShapeData()->representations)
                                      : std::vector<TopoDS_Solid>();
      visit(filler, solids);
    }
  }
}

// Each window or door standing without opening element whose opening solid lies wholly within
// the storey (0.1 margins), with that solid, in order.
template <class Visit>
void forEachStandingGuest(const VhIfcBuildingStoreyData& storey, const VhIfcDataReader::GuestList& guests,
                          Visit visit) {
  const double E = storey.Elevation(), H = storey.Height();
  for (const auto& guest : guests) {
    if (!guest || !isWindowOrDoor(guest->Product())) continue;
    const TopoDS_Solid opening = guest->Opening();
    if (opening.IsNull()) continue;
    Bnd_Box box;
    BRepBndLib::Add(opening, box, true);
    double low, high;
    if (!zRange(box, low, high)) continue;
    if (low < E - kStoreyMargin || high > E + H + kStoreyMargin) continue;
    visit(guest->Product(), std::vector<TopoDS_Solid>{opening});
  }
}

// The guest's measure: the one made ahead for it when there is one, else made here.
std::optional<IfcOpeningMeasure> measureForGuest(const std::vector<TopoDS_Solid>& solids, const gp_Pnt& axisStart,
                                                 const gp_Pnt& axisEnd, VhIfcGuestMeasures* measures) {
  if (measures && measures->next < measures->entries.size()) {
    VhIfcGuestMeasures::Entry& entry = measures->entries[measures->next];
    if (entry.key == VhIfcGuestMeasures::keyOf(solids, axisStart, axisEnd)) {
      ++measures->next;
      return entry.measure;
    }
  }
  return measureOfferedOpening(solids, axisStart, axisEnd);
}

// A boundary that needs no structure: none classified, or two conditioned rooms of one zone and
// design value.
bool needsNoBridge(const VhIfcSpaceData* space, const VhIfcSpaceData* adjacent) {
  const std::uint8_t kind = clsThermalStruct(kWallKind, space, adjacent).boundaryKind;
  return kind == 0 || kind == 6;
}

// Moves a point nearer to an end of the line than half the width inward, just inside the wall.
OdGePoint2d keptInsideEnds(const OdGePoint2d& point, const OdGeLineSeg2d& line, double halfWidth) {
  const OdGePoint2d s = line.startPoint(), e = line.endPoint();
  const OdGeVector2d U = line.direction();
  const double toStart = point.distanceTo(s), toEnd = point.distanceTo(e);
  if (toStart < toEnd) {
    if (toStart < halfWidth) return s + U * (halfWidth + kEndClearance);
  } else if (toEnd < halfWidth) {
    return e - U * (halfWidth + kEndClearance);
  }
  return point;
}

OdGePoint2d planCentreOfMass(const TopoDS_Solid& solid) {
  GProp_GProps properties;
  BRepGProp::VolumeProperties(solid, properties);
  const gp_Pnt c = properties.CentreOfMass();
  return OdGePoint2d(c.X(), c.Y());
}

// The marker point lies next to the origin: only an exact match marks the absent line.
bool isValidLine(const OdGeLine2d& line) {
  const OdGePoint2d p = line.pointOnLine(), marker = OCCUtilities::VH_INVALID_POINT2D;
  return !(p.x == marker.x && p.y == marker.y);
}

// The bridge at the location between the walls, named by the column, on the bridges' layer.
OdDbObjectId makeBridge(OdDbDatabase* database, const OdDbObjectId& levelId, const OdGePoint2d& location,
                        const OdDbObjectId& first, const OdDbObjectId& second, const VhIfcColumnData& column) {
  const OdDbObjectId layer = switchedOnLayer(OdString(u"VhThermalBridgeLayerName"), database);
  VhThermalBridgeObjPtr bridge = createThermalBridge(nullptr, location, levelId, first, second, layer);
  bridge->setName(nameFor(column.Guid(), first));
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return modelSpace->appendOdDbEntity(bridge.get());
}

// Whether the column touches one of its walls along an edge parallel to that wall's axis (it
// stands against the wall's face, not at a corner between walls).
bool touchesAlongAWall(const std::vector<std::shared_ptr<VhIfcWallData>>& walls, const TopoDS_Face& section) {
  bool along = false;
  for (const auto& wall : walls) {
    if (!wall) continue;
    const TopoDS_Edge axis = wall->LocationLine();
    for (const auto& footprint : wall->FootPrints()) {
      if (!footprint || footprint->face.IsNull()) continue;
      if (!OCCUtilities::commonPlanarFaces(footprint->face, section, kFuzzy).empty()) {
        along = false;
        break;
      }
      const std::vector<TopoDS_Edge> shared = OCCUtilities::commonFaceFace(footprint->face, section, kFuzzy);
      if (shared.size() != 1 || axis.IsNull()) continue;
      const double angle = OCCUtilities::computeEdgeDirection(shared.front())
                               .Angle(OCCUtilities::computeEdgeDirection(axis));
      along = angle <= kParallelAngle || angle >= M_PI - kParallelAngle;
      if (along) break;
    }
  }
  return along;
}

}  // namespace

bool footOnLine(const TopoDS_Solid& solid, const OdGeLine2d& line, OdGePoint2d& point) {
  const OdGePoint2d centre = planCentreOfMass(solid);
  const OdGeVector2d d = line.direction();
  if (d.isZeroLength()) return false;
  const OdGeLine2d across(centre, OdGeVector2d(d.y, -d.x));
  return line.intersectWith(across, point);
}

VhIfcGuestMeasures::Key VhIfcGuestMeasures::keyOf(const std::vector<TopoDS_Solid>& solids, const gp_Pnt& axisStart,
                                                  const gp_Pnt& axisEnd) {
  const void* first = solids.empty() ? nullptr : solids.front().TShape().get();
  return {first,         solids.size(), axisStart.X(), axisStart.Y(), axisStart.Z(),
          axisEnd.X(),   axisEnd.Y(),   axisEnd.Z()};
}

std::optional<IfcOpeningMeasure> measureOfferedOpening(const std::vector<TopoDS_Solid>& solids, const gp_Pnt& axisStart,
                                                       const gp_Pnt& axisEnd) {
  const double length = axisStart.Distance(axisEnd);
  if (!(length > 0.0)) return std::nullopt;
  const gp_Dir d(gp_Vec(axisStart, axisEnd));
  const double tolerance = OdGeContext::gTol.equalPoint();
  // Every segment of the wall is offered all of its openings: one lying beyond the segment's ends
  // is told by its box, without its section.
  if (openingMiddleOutsideAlong(axisStart, d, solids, -tolerance, length + tolerance)) return std::nullopt;
  IfcOpeningMeasure measure;
  if (!measureOpeningInWall(axisStart, d, solids, measure)) return std::nullopt;
  return measure;
}

void VhIfcDataReader::measureSegmentGuests(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                           const VhIfcBoundaryWallData& group, VhIfcGuestMeasures& out,
                                           bool parallel) const {
  // What createBoundaryWalls and the guests' steps would measure, in their order: nothing for a
  // wall joined into another's package or a storey without level.
  const std::shared_ptr<VhIfcWallData>& wall = group.wall;
  if (!wall || wall->IsComposite() || !storey || storey->objectId().isNull()) return;
  struct Offer {
    std::vector<TopoDS_Solid> solids;
    gp_Pnt start, end;
  };
  std::vector<Offer> offers;
  for (const VhIfcBoundaryWallSegment& S : group.segments) {
    const gp_Pnt start(S.start), end(S.end);
    if (!(start.Distance(end) > 0.0)) continue;  // its guests are never measured
    auto add = [&](const std::shared_ptr<IfcProduct>&, const std::vector<TopoDS_Solid>& solids) {
      offers.push_back({solids, start, end});
    };
    forEachFilledOpening(*storey, wall->Openings(), add);
    forEachStandingGuest(*storey, wall->NoOpeningGuests(), add);
  }
  // A section leaves its marks on the solids it cuts: each opening's solids (every opening and
  // guest has solids of its own) are measured in the order above, the openings at once on the
  // pool with the flag.
  std::vector<std::vector<std::size_t>> offersOfOpening;
  std::unordered_map<const void*, std::size_t> openingOf;
  for (std::size_t k = 0; k < offers.size(); ++k) {
    const void* first = offers[k].solids.empty() ? nullptr : offers[k].solids.front().TShape().get();
    const auto [at, added] = openingOf.emplace(first, offersOfOpening.size());
    if (added) offersOfOpening.emplace_back();
    offersOfOpening[at->second].push_back(k);
  }
  std::vector<std::optional<IfcOpeningMeasure>> measured(offers.size());
  forEachIfcElement(offersOfOpening, parallel, [&](const std::vector<std::size_t>& own) {
    for (const std::size_t k : own) measured[k] = measureOfferedOpening(offers[k].solids, offers[k].start, offers[k].end);
  });
  for (std::size_t k = 0; k < offers.size(); ++k)
    out.entries.push_back({VhIfcGuestMeasures::keyOf(offers[k].solids, offers[k].start, offers[k].end), measured[k]});
}

void VhIfcDataReader::createOpeningGuest(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                         double lengthFactor, const OdDbObjectId& hostWallId,
                                         const std::shared_ptr<IfcProduct>& element,
                                         const std::vector<TopoDS_Solid>& solids, const Space& space,
                                         const Space& adjacentSpace, const gp_Pnt& axisStart, const gp_Pnt& axisEnd,
                                         bool useIfcSizes, VhIfcGuestMeasures* measures) {
  if (!database || !storey || storey->objectId().isNull()) return;
  const bool window = static_cast<bool>(std::dynamic_pointer_cast<IfcWindow>(element));
  if (!window && !std::dynamic_pointer_cast<IfcDoor>(element)) return;
  const double length = axisStart.Distance(axisEnd);
  if (!(length > 0.0)) return;
  double ifcWidth = -1.0, ifcHeight = -1.0;
  overallSize(element, lengthFactor, ifcWidth, ifcHeight);

  const gp_Dir d(gp_Vec(axisStart, axisEnd));
  const double tolerance = OdGeContext::gTol.equalPoint();
  const std::optional<IfcOpeningMeasure> measured = measureForGuest(solids, axisStart, axisEnd, measures);
  if (!measured) return;
  const IfcOpeningMeasure& measure = *measured;
  double width = measure.width, height = measure.height;
  if (useIfcSizes && ifcWidth != -1.0 && ifcHeight != -1.0) {
    width = ifcWidth;
    height = ifcHeight;
  }
  // The opening's middle plane across the axis meets it at the guest's position.
  const double along = gp_Vec(axisStart, measure.centre).Dot(gp_Vec(d));
  if (along < -tolerance || along > length + tolerance) return;
  const gp_Pnt P = axisStart.Translated(gp_Vec(d) * std::clamp(along, 0.0, length));
  // Its sill above the axis: the vertical through P meets the middle's horizontal plane.
  double bottom = kDefaultBottomHeight;
  if (std::isfinite(measure.centre.Z())) bottom = std::max(std::abs(measure.centre.Z() - P.Z()) - height / 2.0, 0.0);

  const PackagePtr package = makeOpeningThermalPackage(element, width, height, measure.nonRectangular);
  const std::int32_t structure =
      resolveThermalStructId(window ? kWindowKind : kDoorKind, space.get(), adjacentSpace.get(), package);
  const OdGePoint2d position(P.X(), P.Y());
  // The window's and the door's records share these fields.
  const auto filled = [&](auto params) {
    params.structure = structure;
    params.width = width;
    params.height = height;
    params.bottomHeight = bottom;
    return params;
  };
  VhGuestObjPtr guest;
  if (window) {
    vhWindowData params = filled(vhWindowData{});
    guest = createWindow(&params, position, storey->objectId(), hostWallId,
                         getLayerIdByName(OdString(u"VhWindowsLayerName"), database));
  } else {
    vhGuestData params = filled(vhGuestData{});
    guest = createDoor(&params, position, storey->objectId(), hostWallId,
                       getLayerIdByName(OdString(u"VhDoorsLayerName"), database));
  }
  guest->setName(nameFor(guidOf(element), hostWallId));
  guest->recordGraphicsModified();
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  modelSpace->appendOdDbEntity(guest.get());
}

void VhIfcDataReader::createWallOpeningGuests(OdDbDatabase* database,
                                              const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                              double lengthFactor, const OdDbObjectId& hostWallId,
                                              const std::vector<std::shared_ptr<VhIfcOpeningElementData>>& openings,
                                              const Space& space, const Space& adjacentSpace, const gp_Pnt& axisStart,
                                              const gp_Pnt& axisEnd, VhIfcGuestMeasures* measures) {
  if (!storey) return;
  forEachFilledOpening(*storey, openings,
                       [&](const std::shared_ptr<IfcProduct>& filler, const std::vector<TopoDS_Solid>& solids) {
                         createOpeningGuest(database, storey, lengthFactor, hostWallId, filler, solids, space,
                                            adjacentSpace, axisStart, axisEnd, false, measures);
                       });
}

void VhIfcDataReader::createNoOpeningGuests(OdDbDatabase* database, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                            double lengthFactor, const OdDbObjectId& hostWallId,
                                            const GuestList& guests, const Space& space, const Space& adjacentSpace,
                                            const gp_Pnt& axisStart, const gp_Pnt& axisEnd,
                                            VhIfcGuestMeasures* measures) {
  if (!storey) return;
  forEachStandingGuest(*storey, guests,
                       [&](const std::shared_ptr<IfcProduct>& product, const std::vector<TopoDS_Solid>& solids) {
                         createOpeningGuest(database, storey, lengthFactor, hostWallId, product, solids, space,
                                            adjacentSpace, axisStart, axisEnd, true, measures);
                       });
}

void VhIfcDataReader::createCurtainWallWindow(OdDbDatabase* database,
                                              const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                              const OdDbObjectId& wallId, const std::shared_ptr<VhIfcWallData>& wall,
                                              const Space& space, const Space& adjacentSpace, const gp_Pnt& start,
                                              const gp_Pnt& end) {
  if (!database || !storey || !wall || storey->objectId().isNull()) return;
  const double length = start.Distance(end);
  if (length < kShortestCurtainWindow) return;
  const gp_Vec D = gp_Vec(start, end) / length;
  const double height = storey->Height() < kUnboundedStoreyHeight ? storey->Height() : wall->height;

  PackagePtr package = clsVhIfcThermalPackageData::makeThermalPackageData(wall->Product(), length, height, true);
  package = findOrAddDerivedPackage(package);
  vhWindowData params{};
  params.structure = resolveThermalStructId(kWindowKind, space.get(), adjacentSpace.get(), package);
  params.width = length;
  params.ownSize = 1;
  params.height = height;
  params.bottomHeight = 0.0;
  const OdGePoint2d position(start.X() + D.X() * length / 2.0, start.Y() + D.Y() * length / 2.0);
  VhWindowObjPtr window = createWindow(&params, position, storey->objectId(), wallId,
                                       getLayerIdByName(OdString(u"VhWindowsLayerName"), database));
  window->setName(nameFor(wall->Guid(), wallId));
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  modelSpace->appendOdDbEntity(window.get());
}

void VhIfcDataReader::createColumnThermalBridges(OdDbDatabase* database,
                                                 const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                                 double /*lengthFactor*/, const OdDbObjectId& wallId,
                                                 const std::shared_ptr<VhIfcWallData>& wall, const Space& space,
                                                 const Space& adjacentSpace, const OdGeLineSeg2d& centreLine) {
  if (!database || !storey || !wall) return;
  const double z = storey->Elevation();
  OdGeLine2d L;
  centreLine.getLine(L);
  for (const auto& column : wall->Columns()) {
    if (!column) continue;
    std::vector<std::shared_ptr<VhIfcWallData>>& walls = column->Walls(z);
    if (std::find(walls.begin(), walls.end(), wall) == walls.end()) continue;
    const std::vector<TopoDS_Solid> solids = solidsOf(*column, VhIfcProductData::kChildrenNever);
    if (solids.empty()) continue;
    const TopoDS_Solid& K = solids.front();

    if (walls.size() >= 2) {
      const OdDbObjectId firstWall = column->FirstWallId(z);
      if (firstWall.isNull()) {
        // The first wall to arrive is only recorded; one needing no bridge leaves the column.
        if (needsNoBridge(space.get(), adjacentSpace.get())) {
          const auto self = std::find_if(walls.begin(), walls.end(), [&](const auto& w) { return w && w->Id() == wall->Id(); });
          if (self != walls.end()) walls.erase(self);
          continue;
        }
        column->SetFirstWallId(z, wallId);
        column->SetFirstWallMiddleLine(z, L);
        column->SetFirstWallOwnerSpace(z, space);
        column->SetFirstWallLinkedSpace(z, adjacentSpace);
        continue;
      }
      const std::vector<TopoDS_Face> sections =
          OCCUtilities::sectionSolidsByPlane(solids, gp_Pln(gp_Pnt(0.0, 0.0, z), gp::DZ()));
      if (sections.empty()) continue;
      if (touchesAlongAWall(walls, sections.front())) continue;

      const bool firstNone = needsNoBridge(column->FirstWallOwnerSpace(z), column->FirstWallLinkedSpace(z));
      const bool thisNone = needsNoBridge(space.get(), adjacentSpace.get());
      if (firstNone && thisNone) continue;
      OdGePoint2d point(0.0, 0.0);
      OdDbObjectId first, second;
      const OdGeLine2d& middle = column->FirstWallMiddleLine(z);
      if (firstNone) {
        first = second = wallId;
        footOnLine(K, L, point);
      } else if (thisNone) {
        first = second = firstWall;
        footOnLine(K, middle, point);
        VhWallObjPtr firstEntity = firstWall.safeOpenObject(OdDb::kForRead);
        point = keptInsideEnds(point, firstEntity->getCenterLine(), firstEntity->width() / 2.0);
      } else {
        first = firstWall;
        second = wallId;
        if (isValidLine(middle)) {
          if (L.isParallelTo(middle)) footOnLine(K, middle, point);
          else L.intersectWith(middle, point);
        }
      }
      const OdDbObjectId existing = column->ThermalBridge(z);
      if (!existing.isNull()) {
        VhThermalBridgeObjPtr bridge = existing.safeOpenObject(OdDb::kForWrite);
        bridge->setSecondWall(second);
        bridge->setLocation(point);
      } else {
        column->SetThermalBridge(z, makeBridge(database, storey->objectId(), point, first, second, *column));
      }
      continue;
    }

    // The column meets this wall alone.
    if (column->Supported(z) || needsNoBridge(space.get(), adjacentSpace.get())) continue;
    OdGePoint2d point;
    if (!footOnLine(K, L, point)) continue;
    point = keptInsideEnds(point, centreLine, wall->geometricWidth() / 2.0);
    // A wall cut into several entities on the storey: one bridge, on the entity nearest to the
    // column, moved there when a nearer one comes later.
    const OdGePoint2d centre = planCentreOfMass(K);
    const OdDbObjectId existing = column->ThermalBridge(z);
    if (!existing.isNull()) {
      VhThermalBridgeObjPtr bridge = existing.safeOpenObject(OdDb::kForWrite);
      VhWallObjPtr host = bridge->firstWallId().safeOpenObject(OdDb::kForRead);
      if (!(centreLine.distanceTo(centre) < host->getCenterLine().distanceTo(centre) - kFuzzy)) continue;
      bridge->setFirstWall(wallId);
      bridge->setSecondWall(wallId);
      bridge->setLocation(point);
      continue;
    }
    const OdDbObjectId bridge = makeBridge(database, storey->objectId(), point, wallId, wallId, *column);
    column->SetThermalBridge(z, bridge);
    column->SetObjectId(bridge);
  }
}
