// Spaces with their net area and volume, the coverings inside them, the zones grouping them, and
// the property tests on spaces and openings.
#include <algorithm>
#include <cmath>

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCoveringTypeEnum.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySetDefinitionSet.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcRelAssignsToGroup.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcZone.h>

#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"

namespace {

// Above the lowest point of a space, where its floor section is taken.
constexpr double kFloorSectionLift = 0.001;
// Differences between the storey's elevation and a space's lowest point up to this size are not
// recorded as a level offset.
constexpr double kElevationMargin = 0.001;

// A missing label reads as an empty string, so callers can compare or append without a null test.
OdString textOf(const std::shared_ptr<IfcLabel>& label) {
  return label ? VhIfcEngine::toOdString(label->m_value) : OdString();
}

// Each property set the relations of the object define, sets of sets opened, in order; the
// visit answers true to stop (true is then the answer).
template <class Visit>
bool forEachPropertySet(const std::shared_ptr<IfcObject>& object, Visit visit) {
  // Callers pass the result of a cast, which is null for a product that is not an IfcObject; it
  // then simply has no property sets.
  if (!object) return false;
  for (const auto& weak : object->m_IsDefinedBy_inverse) {
    // The inverse links are weak pointers; a relation that no longer exists is passed over.
    const auto relation = weak.lock();
    if (!relation) continue;
    const auto& definition = relation->m_RelatingPropertyDefinition;
    if (auto set = std::dynamic_pointer_cast<IfcPropertySet>(definition)) {
      if (visit(*set)) return true;
    } else if (auto sets = std::dynamic_pointer_cast<IfcPropertySetDefinitionSet>(definition)) {
      for (const auto& member : sets->m_vec)
        if (auto memberSet = std::dynamic_pointer_cast<IfcPropertySet>(member); memberSet && visit(*memberSet))
          break;
    }
  }
  return false;
}

OdString nameOf(const IfcPropertySet& set) { return textOf(set.m_Name); }

}  // namespace

// A space counts as an area when its Pset_SpaceCommon holds a Reference whose value is an
// IfcIdentifier reading exactly "Area". The text "area", or the same word stored as another value
// type, does not count.
bool isAreaSpace(const std::shared_ptr<IfcProduct>& space) {
  bool area = false;
  // The answer travels in the captured flag; what the visiting function returns is not used.
  forEachPropertySet(std::dynamic_pointer_cast<IfcObject>(space), [&](const IfcPropertySet& set) {
    if (nameOf(set) != OdString(u"Pset_SpaceCommon")) return false;
    for (const auto& property : set.m_HasProperties) {
      auto single = std::dynamic_pointer_cast<IfcPropertySingleValue>(property);
      if (!single || !single->m_Name || VhIfcEngine::toOdString(single->m_Name->m_value) != OdString(u"Reference"))
        continue;
      auto identifier = std::dynamic_pointer_cast<IfcIdentifier>(single->m_NominalValue);
      if (identifier && identifier->m_value == L"Area") {
        area = true;
        return true;
      }
    }
    return false;
  });
  return area;
}

// Reads the code from the property set and property named by the reader's two constants. It stays
// empty when the element has no such property or its value is not an IfcText.
OdString getArchCode(const std::shared_ptr<IfcProduct>& element) {
  OdString code;
  auto test = [&](const IfcPropertySet& set) {
    if (nameOf(set) != OdString(VhIfcDataReader::kPropertySetName)) return false;
    for (const auto& property : set.m_HasProperties) {
      auto single = std::dynamic_pointer_cast<IfcPropertySingleValue>(property);
      if (!single || !single->m_Name ||
          VhIfcEngine::toOdString(single->m_Name->m_value) != OdString(VhIfcDataReader::kArchCodePropertyName))
        continue;
      auto text = std::dynamic_pointer_cast<IfcText>(single->m_NominalValue);
      if (!text) continue;
      code = VhIfcEngine::toOdString(text->m_value);
      // An empty text does not end the search within this set, so a later property of the same
      // name can still supply the code.
      if (!code.isEmpty()) return true;
    }
    return false;
  };
  forEachPropertySet(std::dynamic_pointer_cast<IfcObject>(element), test);
  return code;
}

// Turns the zones into proposals, each a zone record with the GlobalIds of its member spaces.
// Spaces are named by id only, so they need not have been built yet.
std::vector<VhIfcZoneProposal> makeZoneRecords(const std::vector<std::shared_ptr<IfcZone>>& ifcZones) {
  std::vector<VhIfcZoneProposal> out;
  for (const auto& ifcZone : ifcZones) {
    if (!ifcZone) continue;
    auto zone = std::make_shared<VhIfcZoneData>();
    if (ifcZone->m_GlobalId) zone->guid = VhIfcEngine::toOdString(ifcZone->m_GlobalId->m_value);
    if (ifcZone->m_Name) zone->name = textOf(ifcZone->m_Name);
    std::vector<OdString> members;
    for (const auto& weak : ifcZone->m_IsGroupedBy_inverse) {
      const auto relation = weak.lock();
      if (!relation) continue;
      const OdString relationName = textOf(relation->m_Name);
      // Each named relation adds to the zone's name: a zone "Z" grouped by relations "A" and "B"
      // becomes "Z - A - B".
      if (!relationName.isEmpty()) zone->name += OdString(u" - ") + relationName;
      for (const auto& object : relation->m_RelatedObjects) {
        // Groups may hold other objects as well; only spaces that have a GlobalId become members,
        // since that id is all the proposal keeps of them.
        auto space = std::dynamic_pointer_cast<IfcSpace>(object);
        if (space && space->m_GlobalId) members.push_back(VhIfcEngine::toOdString(space->m_GlobalId->m_value));
      }
    }
    // A zone without member spaces is dropped before it gets a number, so the ids run from 1
    // without holes: of three zones with the second one empty, the first gets 1 and the third gets
    // 2.
    if (members.empty()) continue;
    zone->id = static_cast<std::int32_t>(out.size()) + 1;
    out.emplace_back(std::move(zone), std::move(members));
  }
  return out;
}

// Builds one space: its geometry, its coverings, then the record that the storey, `spaceRecords`
// and the processed list share. A product that is no spatial element, has no solids or was
// processed before leaves all of these unchanged.
void VhIfcDataReader::buildSpaceData(const std::shared_ptr<IfcProduct>& space,
                                     const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                     SpaceRecordList& processedSpaceRecords, double lengthFactor) {
  auto spatial = std::dynamic_pointer_cast<IfcSpatialElement>(space);
  if (!spatial || !geometryConverter) return;
  // Spaces without a GlobalId share the guid "-", so the test below lets only the first of them
  // through.
  const OdString guid = space->m_GlobalId ? VhIfcEngine::toOdString(space->m_GlobalId->m_value) : OdString(u"-");
  for (const auto& record : processedSpaceRecords)
    if (record->Guid() == guid) return;

  SpaceGeometry geometry = spaceGeometry(space, storey->Elevation());
  // Without solids there is no box, area or volume to record, and the space is left out.
  if (geometry.entries.empty() || geometry.entries.front().second.empty()) return;
  auto data = std::make_shared<VhIfcSpaceData>(spatial, geometry.shape, storey->Name());
  double xmin = 0, ymin = 0, zmin = storey->Elevation(), xmax = 0, ymax = 0, zmax = 0;
  if (geometry.finite) {
    data->SetBBox(geometry.box);
    geometry.box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  }
  // Thrown before the space enters the storey's list or the record map, so neither is left holding
  // a half-built one. `spaceGeometry` itself only sets the flag.
  if (geometry.largeCoordinates) throw IfcInputErrorException(IfcInputErrorException::kLargeCoordinates);
  data->SetNetArea(geometry.netArea);
  data->SetNetVolume(geometry.netVolume);

  // Coverings come from the elements contained in the space; `addCovering` passes over other
  // kinds, so no filter is needed here.
  for (const auto& weak : spatial->m_ContainsElements_inverse) {
    const auto relation = weak.lock();
    if (!relation) continue;
    for (const auto& element : relation->m_RelatedElements)
      if (element) addCovering(element, data, lengthFactor);
  }
  storey->Spaces().push_back(data);

  // The record is made from the data and then handed back to it further down, so each can be
  // reached from the other.
  auto record = std::make_shared<clsVhSpaceData>(data);
  spaceRecords[space->m_entity_id] = record;
  if (geometry.finite) {
    // Positive when the space reaches below its storey: with the storey at 3.0, a lowest point of
    // 2.9 gives 0.1 and one of 3.05 gives -0.05. Without a finite box there is no lowest point to
    // compare, and the offset is not set.
    const double d = storey->Elevation() - zmin;
    if (std::abs(d) > kElevationMargin) record->levelOffset = d;
  }
  data->SetVhSpaceData(record);
  if (isAreaSpace(space)) record->type = 0;
  // The move empties the local pointer, so this has to stay the last use of `record`.
  processedSpaceRecords.push_back(std::move(record));
}

// Returns the geometry worked out ahead for this space if there is one, else computes shape,
// solids, box, net floor area and net volume now. Problems come back in the result's fields, for
// the caller to act on.
VhIfcDataReader::SpaceGeometry VhIfcDataReader::spaceGeometry(const std::shared_ptr<IfcProduct>& space,
                                                              double elevation) {
  // The floor section depends on the elevation, so a result made ahead serves only if it was made
  // for exactly this one; otherwise everything is computed again.
  if (const auto ahead = spaceGeometryAhead.find(space->m_entity_id);
      ahead != spaceGeometryAhead.end() && ahead->second.elevation == elevation) {
    // A result made ahead is used once: it is moved out first, since erasing the entry invalidates
    // the iterator, and a second request for the same space computes afresh.
    SpaceGeometry geometry = std::move(ahead->second);
    spaceGeometryAhead.erase(ahead);
    return geometry;
  }
  SpaceGeometry geometry;
  geometry.elevation = elevation;
  geometry.shape = geometryConverter->getIfcObjectDefinitionShape(space, false);
  geometry.entries =
      VhIfcProductData::getProductsSolids(geometry.shape, VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  // The caller makes the same test on the entries, so the early return needs no flag of its own.
  if (geometry.entries.empty() || geometry.entries.front().second.empty()) return geometry;
  const std::vector<TopoDS_Solid>& solids = geometry.entries.front().second;
  geometry.finite = VhIfcProductData::computeBoundingBoxOf(solids, geometry.box);
  // Without a finite box the storey's elevation stands in for the lowest point, which puts the
  // section 0.001 above the storey's plane.
  double xmin = 0, ymin = 0, zmin = elevation, xmax = 0, ymax = 0, zmax = 0;
  if (geometry.finite) geometry.box.Get(xmin, ymin, zmin, xmax, ymax, zmax);

  // The floor section: at the storey's plane, or just above the space's lowest point when the
  // space starts above that plane (on its floor finish), where a section by the plane is empty.
  const double sectionZ = std::max(elevation, zmin + kFloorSectionLift);
  // With the storey at 3.0, a space starting at 3.05 is cut at 3.051, one starting at 2.8 at 3.0,
  // and one starting exactly at 3.0 at 3.001, clear of its bottom face. The section may give
  // several faces, whose areas are added up.
  for (const TopoDS_Face& face :
       OCCUtilities::sectionSolidsByPlane(solids, gp_Pln(gp_Pnt(0.0, 0.0, sectionZ), gp_Dir(0.0, 0.0, 1.0)))) {
    double area = computeAreaOfFace(face);
    // An area of exactly zero is taken as a failed result, and the face is measured by its mesh
    // instead.
    if (area == 0.0) area = computeMeshAreaOfShape(face);
    geometry.netArea += area;
    const TopoDS_Wire outer = OCCUtilities::outerWireOf(face);
    TopExp_Explorer edges(outer, TopAbs_EDGE);
    // A face without outer edges has no vertex to test, but its area has already been counted.
    if (!edges.More()) continue;
    const gp_Pnt first = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(edges.Current())));
    // One vertex of each section face is tested, in X and Y only. Crossing the limit ends the work
    // at once: the volume is still 0 and the area may be partial, so a flagged result must not be
    // used as a measurement.
    if (std::abs(first.X()) > kCoordinateLimit || std::abs(first.Y()) > kCoordinateLimit) {
      geometry.largeCoordinates = true;
      return geometry;
    }
  }
  for (const TopoDS_Solid& solid : solids) geometry.netVolume += OCCUtilities::computeVolume(solid);
  return geometry;
}

// Makes one covering record per solid of the element and files it in the space's lists. Elements
// that are no covering, or that have no predefined type, are ignored, because the type decides the
// lists.
void VhIfcDataReader::addCovering(const std::shared_ptr<IfcProduct>& element,
                                  const std::shared_ptr<VhIfcSpaceData>& space, double lengthFactor) {
  auto covering = std::dynamic_pointer_cast<IfcCovering>(element);
  if (!covering || !covering->m_PredefinedType || !geometryConverter) return;
  // The package belongs to the element, and the records of all its solids are given this same one.
  PackagePtr package = makeElementThermalPackage(element, lengthFactor);
  auto shape = geometryConverter->getIfcObjectDefinitionShape(element, true);
  VhIfcObjectSolidsList entries =
      VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenWhenNoOwnSolids, false);
  if (entries.empty() || entries.front().second.empty()) return;
  const std::vector<TopoDS_Solid>& solids = entries.front().second;
  const std::vector<gp_Vec> directions = geometryConverter->getExtrusionDirections(element);
  // Directions and solids are matched by index below; with different counts a solid could get
  // another's direction, which would turn its layers the wrong way, so the whole element is left
  // out.
  if (directions.size() != solids.size()) return;
  const int type = static_cast<int>(covering->m_PredefinedType->m_enum);
  // The three tests are independent of each other: a type that passes several puts the same record
  // into several lists, and one that passes none adds nothing.
  const bool wall = VhIfcCoveringData::IsValidForWall(type);
  const bool floorCeiling = VhIfcCoveringData::IsValidForFloorCeiling(type);
  const bool roof = VhIfcCoveringData::IsValidForRoof(type);
  if (!wall && !floorCeiling && !roof) return;
  for (std::size_t i = 0; i < solids.size(); ++i) {
    auto record = std::make_shared<VhIfcCoveringData>(covering, package, solids[i], space,
                                                      VhIfcBuildingElementData::Openings_t{});
    Bnd_Box box;
    // The box is set only when it could be computed; the covering is kept either way.
    if (VhIfcProductData::computeBoundingBoxOf(solids[i], box)) record->SetBBox(box);
    // `orientedCoveringPackage` reads this direction later to decide whether the layers are
    // reversed.
    record->SetExtrusionDirection(directions[i]);
    if (wall) space->WallCoverings().push_back(record);
    if (floorCeiling) space->FloorCeilingCoverings().push_back(record);
    if (roof) space->RoofCoverings().push_back(record);
  }
}
