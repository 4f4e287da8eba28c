// The roof entities of an IFC roof: one standard roof over the joined outline when the slopes fit
// together (the roof's own skeleton regenerates the slopes), else a mono-pitch roof per slope;
// each slope with the host's structure for the space under it and the thickness of the roof's
// package, and, where the roof spans spaces of different kinds, division lines with sub-slope
// structures of their own.
//
// Threads: buildRoof runs for the roofs of a storey at once. Each roof works on its own copies
// of the cached slope records; the cache, the package copies with the host's structure answers,
// and the whole entity making (database writes) are done under the reader's lock.
#include <algorithm>

#include <BRepCheck_Analyzer.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_roof_entities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "roofs/vh_roof_standard_obj.h"
#include "win/WinDebugOutput.h"

namespace {

// A sub-slope's package with a covering differs from the roof's by more than this (metres).
constexpr double kCoveringThicknessDifference = 0.001;
// Roof coverings lie on a slope face within these.
constexpr double kCoveringTolerance = 0.001;
constexpr double kCoveringOverlap = 0.01;
constexpr double kCoveringAngle = 0.03490658503988659;  // 2 degrees

OdString nameOf(const std::shared_ptr<IfcObjectDefinition>& object) {
  if (object && object->m_Name) return VhIfcEngine::toOdString(object->m_Name->m_value);
  return OdString(u"-");
}

OdString globalIdOf(const std::shared_ptr<IfcObjectDefinition>& object) {
  if (object && object->m_GlobalId) return VhIfcEngine::toOdString(object->m_GlobalId->m_value);
  return OdString();
}

double packageThickness(const clsVhIfcThermalPackageData& package) { return package.layerWidth(); }

}  // namespace

void VhIfcDataReader::buildRoof(OdDbDatabase* database, const std::shared_ptr<VhIfcRoofData>& roof,
                                const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  if (!database || !roof || !storey || storey->objectId().isNull()) return;
  IfcRoofSlopeGroups groups = roofSlopeGroupsOf(roof->Id(), roof->ProductShapeData());
  // The cached records serve every roof that reads them (and the thickness measurement): this
  // roof writes its structures, thicknesses and names into copies of its own.
  for (IfcRoofSlopeGroup& group : groups)
    for (auto& slope : group.slopes) slope = std::make_shared<IfcRoofSlopeData>(*slope);
  buildRoofEntities(roof, groups, database, roof->Spaces(), storey);
}

void VhIfcDataReader::buildRoofEntities(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                                        OdDbDatabase* database, const IfcRoofSpaces& spaces,
                                        const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  if (groups.empty()) return;
  if (!buildMergedRoof(roof, groups, database, spaces, storey)) buildRoofPerSlope(roof, groups, database, spaces, storey);
}

bool VhIfcDataReader::buildMergedRoof(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                                      OdDbDatabase* database, const IfcRoofSpaces& spaces,
                                      const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  IfcSubRoofSlopes subSlopes;
  if (!collectMergeableRoofSlopes(groups, subSlopes)) return false;
  OdArray<OdGePoint2d> outline;
  if (!joinRoofSlopeOutlines(subSlopes, outline)) return false;
  std::vector<int> edgeSlopes;
  // Checked before any structure is asked: a slope left without an edge sends the roof down the
  // per-slope path, which asks for every slope anyway.
  if (!matchRoofOutlineEdges(outline, subSlopes, edgeSlopes)) return false;
  std::vector<RoofSlope> records;
  for (const int k : edgeSlopes) {
    if (k < 0) {
      records.push_back(defaultRoofEdgeSlope());
      continue;
    }
    const IfcSubRoofSlopeData& sub = *subSlopes[static_cast<std::size_t>(k)];
    assignSlopeStructure(sub.object, roof, *sub.slopeData, spaces);
    records.push_back(sub.slopeData->slope);
  }
  return createRoofEntity(database, roof->Guid(), storey, roofSlopeBaseHeight(subSlopes.front()->slopeData->slope), outline,
                          records, spaces, subSlopes, roof);
}

void VhIfcDataReader::buildRoofPerSlope(const std::shared_ptr<VhIfcRoofData>& roof, const IfcRoofSlopeGroups& groups,
                                        OdDbDatabase* database, const IfcRoofSpaces& spaces,
                                        const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  for (const IfcRoofSlopeGroup& group : groups)
    for (const auto& slope : group.slopes) {
      if (!slope) continue;
      assignSlopeStructure(group.object, roof, *slope, spaces);
      const std::vector<OdGePoint2d>& points = slope->slope.outline.outer;
      OdArray<OdGePoint2d> outline;
      for (const OdGePoint2d& p : points) outline.append(p);
      std::vector<RoofSlope> records;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const OdGePoint2d& p = points[i];
        const OdGePoint2d& q = points[(i + 1) % points.size()];
        records.push_back(isRoofSlopeBaseEdge(slope->slope, p, q, OdGeContext::gTol) ? slope->slope
                                                                                     : defaultRoofEdgeSlope());
      }
      // Named by the slope's own product; by the roof's when the group's object has no GlobalId.
      OdString name = globalIdOf(group.object);
      if (name.isEmpty()) name = roof->Guid();
      auto sub = std::make_shared<IfcSubRoofSlopeData>();
      sub->merged = true;
      sub->object = group.object;
      sub->slopeData = slope;
      createRoofEntity(database, name, storey, roofSlopeBaseHeight(slope->slope), outline, records, spaces, {sub},
                       roof);
    }
}

void VhIfcDataReader::assignSlopeStructure(const std::shared_ptr<IfcObjectDefinition>& object,
                                           const std::shared_ptr<VhIfcRoofData>& roof, IfcRoofSlopeData& slope,
                                           const IfcRoofSpaces& spaces) {
  const OdString name = nameOf(object);
  std::int32_t structure = 0;
  double thickness = kRoofDefaultEdgeThickness;
  {
    const std::lock_guard<std::recursive_mutex> hold(lock);
    const PackagePtr package = clsVhIfcThermalPackageData::cloneThermalPackageData(roof->thermalPackageData().get());
    if (package) {
      const auto space = findMainRoofSpace(slope.flatOuterWire, spaces);
      structure = resolveThermalStructId(VhRoofBaseObj::kRoofStructureKind, space.get(), nullptr, package);
      thickness = packageThickness(*package);
    }
  }
  slope.slope.record.structureNumber = structure;
  slope.slope.record.thickness = thickness;
  // The record holds 24 units and a terminator; a longer name is cut and the import says so.
  copyToHostField(name, slope.slope.record.name, VH_ROOF_SLOPE_NAME_UNITS);
}

bool VhIfcDataReader::createRoofEntity(OdDbDatabase* database, const OdString& name,
                                       const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double baseHeight,
                                       const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& edgeSlopes,
                                       const IfcRoofSpaces& spaces, const IfcSubRoofSlopes& subSlopes,
                                       const std::shared_ptr<VhIfcRoofData>& roof) {
  const std::lock_guard<std::recursive_mutex> hold(lock);
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  if (storey->objectId().isNull()) return true;
  VhRoofStandardObjPtr entity = VhRoofStandardObj::createObject();
  entity->setDatabaseDefaults(database);
  entity->setName(name);
  entity->setLevelId(storey->objectId());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (const OdDbObjectId layer = getLayerIdByName(OdString(u"VhRoofsLayerName"), OdSmartPtr<OdDbDatabase>(database));
      !layer.isNull())
    entity->setLayer(layer);
  entity->clearDivisionLines();

  // Division lines only where the roof covers spaces of more than one kind or a covered one.
  if (spaces.size() >= 2 || (spaces.size() == 1 && spaces.front() && !spaces.front()->RoofCoverings().empty())) {
    std::vector<OdGeLineSeg2d> lines;
    for (const RoofSlope& edge : edgeSlopes) {
      if (!edge.hasOutline()) continue;
      for (const OdGeLineSeg2d& line : computeSlopeDivisionLines(edge.outline.outer, spaces)) lines.push_back(line);
    }
    entity->setDivisionLines(lines);
  }

  // A roof without a sloped edge is one level slope carrying the data of its first edge: the
  // edge of the IFC slope goes first, so that its structure, thickness and name stay.
  OdArray<OdGePoint2d> footprint = outline;
  std::vector<RoofSlope> records = edgeSlopes;
  const auto sloped = std::find_if(records.begin(), records.end(), [](const RoofSlope& r) { return r.isSloped(); });
  const auto carrying = std::find_if(records.begin(), records.end(), [](const RoofSlope& r) { return r.hasOutline(); });
  if (sloped == records.end() && carrying != records.end() && records.size() == footprint.size()) {
    const auto first = carrying - records.begin();
    std::rotate(records.begin(), carrying, records.end());
    OdArray<OdGePoint2d> turned;
    for (unsigned k = 0; k < footprint.size(); ++k) turned.append(footprint[(k + first) % footprint.size()]);
    footprint = turned;
  }

  try {
    entity->buildSlopes(footprint, records, {});
  } catch (const OdError& error) {
    // The skeleton says why it refuses the outline; the caller makes the roof another way.
    OutputDebugStringW((OdString(u"createRoofEntity: ") + error.description() + OdString(u"\n")).c_str());
    return false;
  }

  bool thicknessChanged = false;
  if (!entity->getDivisionLines().empty()) {
    const PackagePtr package = roof->thermalPackageData();
    const std::vector<RoofSlope>& slopes = entity->slopes();
    for (std::size_t i = 0; i < slopes.size() && package; ++i) {
      const RoofSlope& slope = slopes[i];
      if (!slope.hasOutline() || slope.subSlopes.empty()) continue;
      const OdGePoint2d a = slope.planePoints[0], b = slope.planePoints[1];
      const std::vector<RoofSlope> subs = slope.subSlopes;
      for (std::size_t k = 0; k < subs.size(); ++k) {
        const auto space = findRoofSpaceAtPoint(subs[k].getLabelPoint(), spaces);
        if (!space) continue;
        const auto ifcSlope = findSubSlopeByBaseEdge(subSlopes, a, b);
        if (!ifcSlope) continue;
        PackagePtr covered = clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
        if (!space->RoofCoverings().empty()) {
          const TopoDS_Face face = OCCUtilities::buildFaceFrom(ifcSlope->slopeData->outerWire);
          if (!face.IsNull() && BRepCheck_Analyzer(face).IsValid()) {
            covered = findOrAddThermalPackage(roofPackageWithCovering(face, space, package));
            if (covered && std::abs(packageThickness(*package) - packageThickness(*covered)) > kCoveringThicknessDifference)
              thicknessChanged = true;
          }
        }
        if (!covered) continue;
        const std::int32_t structure =
            resolveThermalStructId(VhRoofBaseObj::kRoofStructureKind, space.get(), nullptr, covered);
        entity->setSlopeStructure(encodeSlopeIndex(static_cast<int>(i), static_cast<int>(k)), structure,
                                  packageThickness(*covered));
      }
    }
  }

  entity->setElevationMeasure(baseHeight - storey->Elevation());
  entity->setReferencePoint(getFirstSlopedEdgeMidPoint(footprint, records));
  if (thicknessChanged) entity->setElevationMeasureMode(0);
  modelSpace->appendOdDbEntity(entity.get());
  return true;
}

VhIfcDataReader::PackagePtr VhIfcDataReader::roofPackageWithCovering(const TopoDS_Face& face,
                                                                     const std::shared_ptr<VhIfcSpaceData>& space,
                                                                     const PackagePtr& package) {
  PackagePtr result = clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
  if (!space || space->RoofCoverings().empty()) return result;
  const auto covering = VhIfcCoveringData::getLinkedCoveringThermalPackage(face, space->RoofCoverings(), kCoveringTolerance,
                                                                           kCoveringOverlap, kCoveringAngle);
  if (const PackagePtr coveringPackage = orientedCoveringPackage(covering))
    result = clsVhIfcThermalPackageData::makeThermalPackageDataWithCovering(nullptr, package.get(), coveringPackage.get());
  return result;
}
