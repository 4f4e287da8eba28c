// The elements of a storey sorted into its lists: walls, slabs, roofs, columns and the windows and
// doors without an opening, each with its shape, box, openings and thermal package. Windows and
// doors in a wall's opening only get their package here; the wall conversion places them.
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "engine/host_boundary.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/model/vh_ifc_helper_functions.h"

namespace {

using Converter = VhIfcEngine::OCC_GeometryConverter;

// A guest's section plane: merge, edge and gap tolerances of the section.
constexpr double kSectionMerge = 1e-6;
constexpr double kSectionEdge = 0.001;
constexpr double kSectionGap = 0.01;

// Takes the first entry of the solid query and moves its solids out; the result is empty when the
// query finds nothing, which the callers read as an element without usable geometry. The child
// mode and the fuse flag go to the query unchanged.
std::vector<TopoDS_Solid> solidsOf(const std::shared_ptr<OCC_ProductShapeData>& shape, bool fuse) {
  VhIfcObjectSolidsList entries =
      VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenWhenNoOwnSolids, fuse);
  return entries.empty() ? std::vector<TopoDS_Solid>() : std::move(entries.front().second);
}

// The box of the solids when it is finite; a record keeps its empty box otherwise.
void storeBox(VhIfcProductData& record, const std::vector<TopoDS_Solid>& solids) {
  Bnd_Box box;
  if (VhIfcProductData::computeBoundingBoxOf(solids, box)) record.SetBBox(box);
}

}  // namespace

// Reads the size stated on a window or door, scaled by lengthFactor. Each value stays at -1 when
// the attribute is missing or the element is neither of the two, independently of the other: a
// stated width of 900 with a factor of 0.001 and no height gives 0.9 and -1.
void overallSize(const std::shared_ptr<IfcProduct>& element, double lengthFactor, double& width, double& height) {
  width = -1.0;
  height = -1.0;
  auto take = [&](const auto& typed) {
    if (typed->m_OverallWidth) width = typed->m_OverallWidth->m_value * lengthFactor;
    if (typed->m_OverallHeight) height = typed->m_OverallHeight->m_value * lengthFactor;
  };
  if (auto window = std::dynamic_pointer_cast<IfcWindow>(element)) take(window);
  else if (auto door = std::dynamic_pointer_cast<IfcDoor>(element)) take(door);
}

namespace {

// A slab of no stated use is a roof when it is a part of exactly one roof.
bool partOfOneRoof(const std::shared_ptr<IfcSlab>& slab) {
  // A slab in no aggregate, or in several, is not decided by its parent. The link is weak, so it
  // must still lock before the parent can be read.
  if (slab->m_Decomposes_inverse.size() != 1) return false;
  const auto relation = slab->m_Decomposes_inverse.front().lock();
  if (!relation) return false;
  return std::dynamic_pointer_cast<IfcRoof>(relation->m_RelatingObject) &&
         !std::dynamic_pointer_cast<IfcSlab>(relation->m_RelatingObject);
}

// What addBuildingElement makes of an IfcSlab: a slab record, a roof record, or no record at all.
enum class SlabUse { kSlab, kRoof, kDropped };

SlabUse slabUse(const std::shared_ptr<IfcSlab>& slab) {
  // Without a predefined type the slab is a slab at once; its parent is not looked at, even if
  // that is a roof.
  if (!slab->m_PredefinedType) return SlabUse::kSlab;
  switch (slab->m_PredefinedType->m_enum) {
    case IfcSlabTypeEnum::ENUM_FLOOR:
    case IfcSlabTypeEnum::ENUM_BASESLAB:
      return SlabUse::kSlab;
    case IfcSlabTypeEnum::ENUM_ROOF:
      return SlabUse::kRoof;
    case IfcSlabTypeEnum::ENUM_LANDING:
      // A landing yields no record, though its id is already in gatheredProducts and its geometry
      // has been made by then.
      return SlabUse::kDropped;
    default:
      // Reached by the enum values not named above, such as USERDEFINED and NOTDEFINED; here the
      // parent decides.
      return partOfOneRoof(slab) ? SlabUse::kRoof : SlabUse::kSlab;
  }
}

// One record for each opening that has solids, in the order of the element's relations. Expired
// relations, other kinds of voiding element and openings without solids are passed over, so the
// list can be shorter than the relations; a null element gives an empty list.
std::vector<std::shared_ptr<VhIfcOpeningElementData>> makeOpeningElementsData(
    const std::shared_ptr<IfcElement>& element, Converter& converter) {
  std::vector<std::shared_ptr<VhIfcOpeningElementData>> openings;
  if (!element) return openings;
  for (const auto& weak : element->m_HasOpenings_inverse) {
    const auto relation = weak.lock();
    if (!relation) continue;
    auto opening = std::dynamic_pointer_cast<IfcOpeningElement>(relation->m_RelatedOpeningElement);
    if (!opening) continue;
    auto shape = converter.getIfcObjectDefinitionShape(opening, false);
    const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
    if (solids.empty()) continue;
    auto record = std::make_shared<VhIfcOpeningElementData>(opening, shape);
    storeBox(*record, solids);
    openings.push_back(std::move(record));
  }
  return openings;
}

}  // namespace

// Hands out the geometry made ahead by makeGatheringAhead if there is one for this entity id, and
// builds it on the spot otherwise. The jobs of makeGatheringAhead call this same method, so both
// ways give the same content. It needs a geometryConverter, which the callers test for.
VhIfcDataReader::ElementGeometry VhIfcDataReader::elementGeometry(const std::shared_ptr<IfcBuildingElement>& element) {
  if (const auto ahead = geometryAhead.find(element->m_entity_id); ahead != geometryAhead.end()) {
    // Moved out and then erased: an entry serves one call, and a second call for the same element
    // would build the geometry anew.
    ElementGeometry geometry = std::move(ahead->second);
    geometryAhead.erase(ahead);
    return geometry;
  }
  Converter& converter = *geometryConverter;
  ElementGeometry geometry;
  geometry.shape = converter.getIfcObjectDefinitionShape(element, true);
  geometry.solids = solidsOf(geometry.shape, true);
  // Openings are made only for an element with solids, since addBuildingElement drops a wall, slab
  // or roof without any.
  if (!geometry.solids.empty()) geometry.openings = makeOpeningElementsData(element, converter);
  return geometry;
}

// Measures the opening a window or door fills, along the axis of its host wall. The entity id of
// the element alone is the key for a measure made ahead: callers pass only elements that fill
// exactly one opening, so opening and host follow from the element.
VhIfcDataReader::FillMeasure VhIfcDataReader::fillMeasure(const std::shared_ptr<IfcProduct>& element,
                                                          const std::shared_ptr<IfcOpeningElement>& opening,
                                                          const std::shared_ptr<IfcElement>& host) {
  if (const auto ahead = fillMeasureAhead.find(element->m_entity_id); ahead != fillMeasureAhead.end()) {
    const FillMeasure measure = ahead->second;
    fillMeasureAhead.erase(ahead);
    return measure;
  }
  Converter& converter = *geometryConverter;
  FillMeasure out;
  const std::vector<TopoDS_Solid> openingSolids = solidsOf(converter.getIfcObjectDefinitionShape(opening, true), true);
  if (openingSolids.empty()) return out;
  const auto hostShape = converter.getIfcObjectDefinitionShape(host, true);
  const NCollection_List<TopoDS_Shape> axis = VhIfcProductData::getAxisAsListOfEdge(hostShape);
  // The wall's direction is taken from its axis, so there must be exactly one axis edge; with none
  // or several the caller keeps the stated overall size.
  if (axis.Size() != 1) return out;
  const TopoDS_Edge edge = TopoDS::Edge(axis.First());
  const gp_Pnt p0 = BRep_Tool::Pnt(TopExp::FirstVertex(edge, true));
  const gp_Pnt p1 = BRep_Tool::Pnt(TopExp::LastVertex(edge, true));
  IfcOpeningMeasure measure;
  // The distance is tested first because gp_Dir throws on a vector of zero length, as a closed
  // axis edge would give. The direction runs straight from the first to the last vertex, whatever
  // curve lies between them.
  if (p0.Distance(p1) > 0.0 && measureOpeningInWall(p0, gp_Dir(gp_Vec(p0, p1)), openingSolids, measure)) {
    out.measured = true;
    out.width = measure.width;
    out.height = measure.height;
    out.nonRectangular = measure.nonRectangular;
  }
  return out;
}

// Builds shapes and measures in a parallel loop before the gathering and leaves them in maps by
// entity id, where elementGeometry and fillMeasure pick them up. Jobs are collected first, then
// run, then stored. elevations is read with the index of ifcStoreys and must be at least as long;
// a null storey is skipped but keeps its index.
void VhIfcDataReader::makeGatheringAhead(const std::vector<std::shared_ptr<IfcBuildingStorey>>& ifcStoreys,
                                         const std::vector<double>& elevations) {
  // The jobs dereference the converter without a test of their own.
  if (!geometryConverter) return;
  // The same elements, by the same tests, the gathering gives geometry or a measure; each once.
  struct Job {
    std::shared_ptr<IfcBuildingElement> element;
    // Set, together with host, only for a window or door in a wall; a null opening marks a job
    // that makes geometry instead of a measure.
    std::shared_ptr<IfcOpeningElement> opening;
    std::shared_ptr<IfcElement> host;
    // At most one of the two results gets filled; both stay empty when the job fails.
    std::optional<ElementGeometry> geometry;
    std::optional<FillMeasure> measure;
  };
  std::vector<Job> jobs;
  std::unordered_set<std::int32_t> seen;
  auto addElement = [&](const std::shared_ptr<IfcObjectDefinition>& object) {
    auto building = std::dynamic_pointer_cast<IfcBuildingElement>(object);
    // The id is noted before the type is tested, so an element listed twice makes one job at most.
    if (!building || !seen.insert(building->m_entity_id).second) return;
    if (std::dynamic_pointer_cast<IfcWall>(building) || std::dynamic_pointer_cast<IfcSlab>(building) ||
        std::dynamic_pointer_cast<IfcRoof>(building)) {
      jobs.push_back({building, nullptr, nullptr, std::nullopt, std::nullopt});
      return;
    }
    // Curtain walls and columns end here without a job; addBuildingElement makes their shapes
    // itself.
    if (!std::dynamic_pointer_cast<IfcWindow>(building) && !std::dynamic_pointer_cast<IfcDoor>(building)) return;
    // A window or door that fills no opening is shaped in addBuildingElement, and one that fills
    // several is dropped there; neither needs a measure.
    if (building->m_FillsVoids_inverse.size() != 1) return;
    const auto fills = building->m_FillsVoids_inverse.front().lock();
    if (!fills || !fills->m_RelatingOpeningElement) return;
    const auto voids = fills->m_RelatingOpeningElement->m_VoidsElements_inverse.lock();
    if (!voids || !std::dynamic_pointer_cast<IfcWall>(voids->m_RelatingBuildingElement)) return;
    jobs.push_back({building, fills->m_RelatingOpeningElement, voids->m_RelatingBuildingElement, std::nullopt,
                    std::nullopt});
  };
  // Spaces, contained or decomposing the storey, with the elevation of the storey's record.
  struct SpaceJob {
    std::shared_ptr<IfcProduct> space;
    double elevation;
    std::optional<SpaceGeometry> geometry;
  };
  std::vector<SpaceJob> spaceJobs;
  std::unordered_set<std::int32_t> seenSpaces;
  auto addSpace = [&](const std::shared_ptr<IfcProduct>& space, double elevation) {
    // The first meeting fixes the elevation: a space met under a storey at 0.0 and again under one
    // at 3.0 gets a single job at 0.0.
    if (std::dynamic_pointer_cast<IfcSpatialElement>(space) && seenSpaces.insert(space->m_entity_id).second)
      spaceJobs.push_back({space, elevation, std::nullopt});
  };
  for (std::size_t k = 0; k < ifcStoreys.size(); ++k) {
    const auto& storey = ifcStoreys[k];
    if (!storey) continue;
    for (const auto& weak : storey->m_ContainsElements_inverse) {
      const auto relation = weak.lock();
      if (!relation) continue;
      for (const auto& element : relation->m_RelatedElements) {
        if (std::dynamic_pointer_cast<IfcSpace>(element)) {
          addSpace(element, elevations[k]);
          continue;
        }
        if (!std::dynamic_pointer_cast<IfcRoof>(element)) {
          addElement(element);
          continue;
        }
        // A roof with slab parts is represented by those parts, as in addElementOrSlabParts; the
        // roof itself gets a job only when no part is a slab.
        bool parts = false;
        for (const auto& decomposed : element->m_IsDecomposedBy_inverse) {
          const auto aggregate = decomposed.lock();
          if (!aggregate) continue;
          for (const auto& part : aggregate->m_RelatedObjects)
            if (std::dynamic_pointer_cast<IfcSlab>(part)) {
              parts = true;
              addElement(part);
            }
        }
        if (!parts) addElement(element);
      }
    }
    // Spaces that are also listed as contained were added above and are filtered out by
    // seenSpaces.
    for (const auto& space : VhIfcHelperFunctions::getIfcSpaces(storey)) addSpace(space, elevations[k]);
  }
  // Each job builds shapes of its own; one that fails is left to the gathering, which meets the
  // failure where it always did. The spaces' jobs and the elements' run in one loop (the spaces'
  // first: they are the longer ones), so that neither waits for the other's last jobs.
  std::vector<std::size_t> order(spaceJobs.size() + jobs.size());
  // One index runs over both lists, spaces first: with 3 spaces and 5 elements, 0 to 2 are spaces,
  // 3 to 7 elements, and index 4 stands for jobs[1].
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Each call writes only to the slot of its own job, and neither vector grows any more, so the
  // references taken inside hold.
  forEachIfcElement(order, true, [&](std::size_t k) {
    if (k < spaceJobs.size()) {
      SpaceJob& job = spaceJobs[k];
      try {
        job.geometry = spaceGeometry(job.space, job.elevation);
      } catch (...) {
        job.geometry.reset();
      }
      return;
    }
    Job& job = jobs[k - spaceJobs.size()];
    try {
      if (job.opening)
        job.measure = fillMeasure(job.element, job.opening, job.host);
      else
        job.geometry = elementGeometry(job.element);
    } catch (...) {
      job.geometry.reset();
      job.measure.reset();
    }
  });
  // The maps are filled here and not inside the jobs, because the jobs look into these same maps
  // through elementGeometry and fillMeasure. Empty results are left out, so the later lookup
  // misses and the work is done again on the spot.
  for (Job& job : jobs) {
    if (job.geometry) geometryAhead.emplace(job.element->m_entity_id, std::move(*job.geometry));
    if (job.measure) fillMeasureAhead.emplace(job.element->m_entity_id, *job.measure);
  }
  for (SpaceJob& job : spaceJobs)
    if (job.geometry) spaceGeometryAhead.emplace(job.space->m_entity_id, std::move(*job.geometry));
}

// Sorts one product into the storey's lists by its IFC type. Types that are not imported return
// before the id is noted; from then on the element counts as gathered, even if it is dropped later
// for want of solids. Walls, slabs and roofs share one path, followed by windows and doors,
// curtain walls, and columns.
void VhIfcDataReader::addBuildingElement(const std::shared_ptr<IfcProduct>& element,
                                         const std::shared_ptr<VhIfcBuildingStoreyData>& storey, double lengthFactor,
                                         GuestList& guestsOutsideStorey) {
  auto building = std::dynamic_pointer_cast<IfcBuildingElement>(element);
  if (!building || !geometryConverter) return;
  const bool wall = static_cast<bool>(std::dynamic_pointer_cast<IfcWall>(element));
  const auto slab = std::dynamic_pointer_cast<IfcSlab>(element);
  const bool roof = static_cast<bool>(std::dynamic_pointer_cast<IfcRoof>(element));
  const bool guest = std::dynamic_pointer_cast<IfcWindow>(element) || std::dynamic_pointer_cast<IfcDoor>(element);
  const bool curtain = static_cast<bool>(std::dynamic_pointer_cast<IfcCurtainWall>(element));
  const bool column = settings.importColumns && std::dynamic_pointer_cast<IfcColumn>(element);
  if (!wall && !slab && !roof && !guest && !curtain && !column) return;
  // Models list some elements twice (contained twice, or contained and aggregated under a
  // roof): the first meeting gathers them.
  if (!gatheredProducts.insert(element->m_entity_id).second) return;
  Converter& converter = *geometryConverter;

  if (wall || slab || roof) {
    // The package is made before the geometry is known, so it is also made for an element that is
    // dropped below.
    PackagePtr package = makeElementThermalPackage(element, lengthFactor);
    ElementGeometry geometry = elementGeometry(building);
    const std::shared_ptr<OCC_ProductShapeData>& shape = geometry.shape;
    const std::vector<TopoDS_Solid>& solids = geometry.solids;
    if (solids.empty()) return;
    // Only the openings are moved out; shape and solids are references into geometry and are still
    // read below.
    auto openings = std::move(geometry.openings);
    if (wall) {
      auto record = std::make_shared<VhIfcWallData>(building, shape, package, std::move(openings));
      storeBox(*record, solids);
      storey->Walls().push_back(std::move(record));
      return;
    }
    // In this branch an element that is neither wall nor slab is an IfcRoof, which needs no
    // further test.
    SlabUse use = slab ? slabUse(slab) : SlabUse::kRoof;
    if (use == SlabUse::kDropped) return;
    if (use == SlabUse::kSlab) {
      auto record = std::make_shared<VhIfcSlabData>(building, shape, package, std::move(openings));
      const std::vector<gp_Vec> directions = converter.getExtrusionDirections(element);
      // With no direction or several there is no single one to store, and the record is left as
      // constructed.
      if (directions.size() == 1) record->SetExtrusionDirection(directions.front());
      storeBox(*record, solids);
      storey->Slabs().push_back(std::move(record));
    } else {
      auto record = std::make_shared<VhIfcRoofData>(building, shape, package, std::move(openings));
      storeBox(*record, solids);
      storey->Roofs().push_back(std::move(record));
    }
    return;
  }

  if (guest) {
    if (building->m_FillsVoids_inverse.empty()) {
      auto shape = converter.getIfcObjectDefinitionShape(element, true);
      auto record = std::make_shared<VhIfcNoOpeningGuestData>(element, shape);
      // Unlike the other kinds, the solids are taken without fusing.
      const std::vector<TopoDS_Solid> solids = solidsOf(shape, false);
      Bnd_Box box;
      // The box decides both the storey and the height of the section, so a guest without a finite
      // box is dropped.
      if (solids.empty() || !VhIfcProductData::computeBoundingBoxOf(solids, box)) return;
      record->SetBBox(box);
      double xmin, ymin, zmin, xmax, ymax, zmax;
      box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
      const double z = (zmin + zmax) / 2.0;
      // The middle height of the box decides, both ends included: in a storey at 3.0 with height
      // 3.0, a window from 3.9 to 5.1 has its middle at 4.5 and belongs to it, while one with its
      // middle at 6.2 does not.
      if (storey->Elevation() <= z && z <= storey->Elevation() + storey->Height()) {
        // This has to come before the push, which moves the record away. The guest is listed even
        // when no section is found.
        prepareNoOpeningGuest(record, solids, z, lengthFactor);
        storey->NoOpeningGuests().push_back(std::move(record));
      } else {
        // Handed back to the caller without preparation: prepareNoOpeningGuest has not run for it,
        // so its centre of mass is not computed yet.
        guestsOutsideStorey.push_back(std::move(record));
      }
      return;
    }
    // With several filled openings it is not clear which one to measure, so the element is left
    // out.
    if (building->m_FillsVoids_inverse.size() != 1) return;
    const auto fills = building->m_FillsVoids_inverse.front().lock();
    if (!fills || !fills->m_RelatingOpeningElement) return;
    const auto& opening = fills->m_RelatingOpeningElement;
    const auto voids = opening->m_VoidsElements_inverse.lock();
    if (!voids || !std::dynamic_pointer_cast<IfcWall>(voids->m_RelatingBuildingElement)) return;
    double width = -1.0, height = -1.0;
    // The stated size is the fallback. A successful measure replaces both values together: a
    // stated width of 1.0 and a measured one of 1.01 give 1.01.
    overallSize(element, lengthFactor, width, height);
    bool nonRectangular = false;
    const FillMeasure measure = fillMeasure(element, opening, voids->m_RelatingBuildingElement);
    if (measure.measured) {
      width = measure.width;
      height = measure.height;
      nonRectangular = measure.nonRectangular;
    }
    if (PackagePtr package = makeOpeningThermalPackage(element, width, height, nonRectangular))
      package->hostText = getArchCode(element);
    return;
  }

  if (curtain) {
    // Shape and package come from one call here, so elementGeometry and the geometry made ahead
    // are not used for curtain walls.
    auto [shape, package] = makeCurtainWallThermalPackage(element, hostText("strVhCadCurtainWallPrefix"));
    auto record = std::make_shared<VhIfcWallData>(building, shape, package, makeOpeningElementsData(building, converter));
    const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
    if (solids.empty()) return;
    storeBox(*record, solids);
    // From here on a curtain wall is a wall of the storey like the others.
    storey->Walls().push_back(std::move(record));
    return;
  }

  // A column.
  auto shape = converter.getIfcObjectDefinitionShape(element, false);
  auto record = std::make_shared<VhIfcColumnData>(building, shape);
  const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
  if (solids.empty()) return;
  storeBox(*record, solids);
  // The set is sorted, so its first and last entries are the lowest and highest vertex. Only the
  // vertices of the first solid count, whereas the box spans all solids.
  std::set<double> heights;
  for (TopExp_Explorer it(solids.front(), TopAbs_VERTEX); it.More(); it.Next())
    heights.insert(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).Z());
  // Vertices at 0.5 and 3.7 give an elevation of 0.5 and a height of 3.2. The free-standing column
  // check subtracts this elevation from a storey's to find how much of the column is left above
  // it, so the two must be set together.
  if (!heights.empty()) {
    record->SetElevation(*heights.begin());
    record->SetHeight(*heights.rbegin() - *heights.begin());
  }
  storey->Columns().push_back(std::move(record));
}

// Gathers the slabs an element is made of in place of the element, or the element itself when it
// has no slab among its parts. Parts of other kinds are not gathered here.
void VhIfcDataReader::addElementOrSlabParts(const std::shared_ptr<IfcProduct>& element,
                                            const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                            double lengthFactor, GuestList& guestsOutsideStorey) {
  bool slabPart = false;
  for (const auto& weak : element->m_IsDecomposedBy_inverse) {
    const auto relation = weak.lock();
    if (!relation) continue;
    for (const auto& object : relation->m_RelatedObjects) {
      auto slab = std::dynamic_pointer_cast<IfcSlab>(object);
      if (!slab) continue;
      // Set before the slab is tried: a part that is then dropped, as a landing or for want of
      // solids, still keeps the whole element from being gathered in its place.
      slabPart = true;
      addBuildingElement(slab, storey, lengthFactor, guestsOutsideStorey);
    }
  }
  if (!slabPart) addBuildingElement(element, storey, lengthFactor, guestsOutsideStorey);
}

// Gives a window or door without an opening its centre of mass and its package. z must be a height
// at which the solids can be cut; addBuildingElement passes the middle of the box.
void VhIfcDataReader::prepareNoOpeningGuest(const std::shared_ptr<VhIfcNoOpeningGuestData>& guest,
                                            const std::vector<TopoDS_Solid>& solids, double z, double lengthFactor) {
  if (solids.empty()) return;
  const TopoDS_Face section = OCCUtilities::computePlaneSectionOfSolids(
      solids, gp_Pln(gp_Pnt(0.0, 0.0, z), gp_Dir(0.0, 0.0, 1.0)), kSectionMerge, kSectionEdge, kSectionGap);
  // Without a section there is neither a centre nor a package.
  if (section.IsNull()) return;
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(section, properties);
  // The centre is that of the horizontal section's area, not of the solids' volume, so it lies at
  // height z.
  guest->SetCentreOfMass(properties.CentreOfMass());
  double width = -1.0, height = -1.0;
  overallSize(guest->Product(), lengthFactor, width, height);
  // No opening was measured, so the stated size is passed on, with -1 for what is not stated, and
  // the shape counts as rectangular.
  makeOpeningThermalPackage(guest->Product(), width, height, false);
}
