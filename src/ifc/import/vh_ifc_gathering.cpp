// The elements of a storey sorted into its lists: walls, slabs, roofs, columns and the windows and
// doors without an opening, each with its shape, box, openings and thermal package. Windows and
// doors in a wall's opening only get their package here; the wall conversion places them.
#include <algorithm>
#include <set>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "engine/host_boundary.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_opening_measure.h"
#include "ifc/import/vh_ifc_data_reader.h"

namespace {

using Converter = VhIfcEngine::OCC_GeometryConverter;

// A guest's section plane: merge, edge and gap tolerances of the section.
constexpr double kSectionMerge = 1e-6;
constexpr double kSectionEdge = 0.001;
constexpr double kSectionGap = 0.01;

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
  if (slab->m_Decomposes_inverse.size() != 1) return false;
  const auto relation = slab->m_Decomposes_inverse.front().lock();
  if (!relation) return false;
  return std::dynamic_pointer_cast<IfcRoof>(relation->m_RelatingObject) &&
         !std::dynamic_pointer_cast<IfcSlab>(relation->m_RelatingObject);
}

enum class SlabUse { kSlab, kRoof, kDropped };

SlabUse slabUse(const std::shared_ptr<IfcSlab>& slab) {
  if (!slab->m_PredefinedType) return SlabUse::kSlab;
  switch (slab->m_PredefinedType->m_enum) {
    case IfcSlabTypeEnum::ENUM_FLOOR:
    case IfcSlabTypeEnum::ENUM_BASESLAB:
      return SlabUse::kSlab;
    case IfcSlabTypeEnum::ENUM_ROOF:
      return SlabUse::kRoof;
    case IfcSlabTypeEnum::ENUM_LANDING:
      return SlabUse::kDropped;
    default:
      return partOfOneRoof(slab) ? SlabUse::kRoof : SlabUse::kSlab;
  }
}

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
    PackagePtr package = makeElementThermalPackage(element, lengthFactor);
    auto shape = converter.getIfcObjectDefinitionShape(element, true);
    const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
    if (solids.empty()) return;
    auto openings = makeOpeningElementsData(building, converter);
    if (wall) {
      auto record = std::make_shared<VhIfcWallData>(building, shape, package, std::move(openings));
      storeBox(*record, solids);
      storey->Walls().push_back(std::move(record));
      return;
    }
    SlabUse use = slab ? slabUse(slab) : SlabUse::kRoof;
    if (use == SlabUse::kDropped) return;
    if (use == SlabUse::kSlab) {
      auto record = std::make_shared<VhIfcSlabData>(building, shape, package, std::move(openings));
      const std::vector<gp_Vec> directions = converter.getExtrusionDirections(element);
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
      const std::vector<TopoDS_Solid> solids = solidsOf(shape, false);
      Bnd_Box box;
      if (solids.empty() || !VhIfcProductData::computeBoundingBoxOf(solids, box)) return;
      record->SetBBox(box);
      double xmin, ymin, zmin, xmax, ymax, zmax;
      box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
      const double z = (zmin + zmax) / 2.0;
      if (storey->Elevation() <= z && z <= storey->Elevation() + storey->Height()) {
        prepareNoOpeningGuest(record, solids, z, lengthFactor);
        storey->NoOpeningGuests().push_back(std::move(record));
      } else {
        guestsOutsideStorey.push_back(std::move(record));
      }
      return;
    }
    if (building->m_FillsVoids_inverse.size() != 1) return;
    const auto fills = building->m_FillsVoids_inverse.front().lock();
    if (!fills || !fills->m_RelatingOpeningElement) return;
    const auto& opening = fills->m_RelatingOpeningElement;
    const auto voids = opening->m_VoidsElements_inverse.lock();
    if (!voids || !std::dynamic_pointer_cast<IfcWall>(voids->m_RelatingBuildingElement)) return;
    double width = -1.0, height = -1.0;
    overallSize(element, lengthFactor, width, height);
    bool nonRectangular = false;
    const std::vector<TopoDS_Solid> openingSolids = solidsOf(converter.getIfcObjectDefinitionShape(opening, true), true);
    if (!openingSolids.empty()) {
      const auto hostShape = converter.getIfcObjectDefinitionShape(voids->m_RelatingBuildingElement, true);
      const NCollection_List<TopoDS_Shape> axis = VhIfcProductData::getAxisAsListOfEdge(hostShape);
      if (axis.Size() == 1) {
        const TopoDS_Edge edge = TopoDS::Edge(axis.First());
        const gp_Pnt p0 = BRep_Tool::Pnt(TopExp::FirstVertex(edge, true));
        const gp_Pnt p1 = BRep_Tool::Pnt(TopExp::LastVertex(edge, true));
        IfcOpeningMeasure measure;
        if (p0.Distance(p1) > 0.0 && measureOpeningInWall(p0, gp_Dir(gp_Vec(p0, p1)), openingSolids, measure)) {
          width = measure.width;
          height = measure.height;
          nonRectangular = measure.nonRectangular;
        }
      }
    }
    if (PackagePtr package = makeOpeningThermalPackage(element, width, height, nonRectangular))
      package->hostText = getArchCode(element);
    return;
  }

  if (curtain) {
    auto [shape, package] = makeCurtainWallThermalPackage(element, hostText("strVhCadCurtainWallPrefix"));
    auto record = std::make_shared<VhIfcWallData>(building, shape, package, makeOpeningElementsData(building, converter));
    const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
    if (solids.empty()) return;
    storeBox(*record, solids);
    storey->Walls().push_back(std::move(record));
    return;
  }

  // A column.
  auto shape = converter.getIfcObjectDefinitionShape(element, false);
  auto record = std::make_shared<VhIfcColumnData>(building, shape);
  const std::vector<TopoDS_Solid> solids = solidsOf(shape, true);
  if (solids.empty()) return;
  storeBox(*record, solids);
  std::set<double> heights;
  for (TopExp_Explorer it(solids.front(), TopAbs_VERTEX); it.More(); it.Next())
    heights.insert(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).Z());
  if (!heights.empty()) {
    record->SetElevation(*heights.begin());
    record->SetHeight(*heights.rbegin() - *heights.begin());
  }
  storey->Columns().push_back(std::move(record));
}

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
      slabPart = true;
      addBuildingElement(slab, storey, lengthFactor, guestsOutsideStorey);
    }
  }
  if (!slabPart) addBuildingElement(element, storey, lengthFactor, guestsOutsideStorey);
}

void VhIfcDataReader::prepareNoOpeningGuest(const std::shared_ptr<VhIfcNoOpeningGuestData>& guest,
                                            const std::vector<TopoDS_Solid>& solids, double z, double lengthFactor) {
  if (solids.empty()) return;
  const TopoDS_Face section = OCCUtilities::computePlaneSectionOfSolids(
      solids, gp_Pln(gp_Pnt(0.0, 0.0, z), gp_Dir(0.0, 0.0, 1.0)), kSectionMerge, kSectionEdge, kSectionGap);
  if (section.IsNull()) return;
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(section, properties);
  guest->SetCentreOfMass(properties.CentreOfMass());
  double width = -1.0, height = -1.0;
  overallSize(guest->Product(), lengthFactor, width, height);
  makeOpeningThermalPackage(guest->Product(), width, height, false);
}
