/*
 * Gives building elements and walls their construction and two derived reads, the storey that
 * holds an element and a wall's direction in plan. The storey is searched anew on each call
 * through the weak inverse links of the IFC model, so it is found only while the relation objects
 * are alive. The width, in contrast, is taken from the package once, at construction, and does not
 * follow later changes of the package.
 */
#include "ifc/model/vh_ifc_building_element_data.h"

#include <ifcpp/IFC4/include/IfcBuildingElement.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>

#include "geometry/solid/occ_utilities.h"

namespace {

// The storey a spatial element decomposes, one level up only.
std::shared_ptr<IfcBuildingStorey> storeyAbove(const std::shared_ptr<IfcSpatialElement>& spatial) {
  for (const auto& weak : spatial->m_Decomposes_inverse) {
    auto relation = weak.lock();
    if (!relation || !relation->m_RelatingObject) continue;
    if (auto storey = std::dynamic_pointer_cast<IfcBuildingStorey>(relation->m_RelatingObject)) return storey;
  }
  return {};
}

}  // namespace

// The width reads the member m_package, since the parameter is already moved from; this needs
// m_package declared ahead of m_width in the class.
VhIfcBuildingElementData::VhIfcBuildingElementData(std::shared_ptr<IfcBuildingElement> element,
                                                   std::shared_ptr<OCC_ProductShapeData> shapeData,
                                                   std::shared_ptr<clsVhIfcThermalPackageData> package,
                                                   Openings_t openings)
    : VhIfcProductData(std::move(element), std::move(shapeData)),
      m_package(std::move(package)),
      m_openings(std::move(openings)),
      // The import makes elements without a package (no layers, no measurable thickness).
      m_width(m_package ? m_package->layerWidth() : 0.0) {}

std::shared_ptr<IfcBuildingStorey> VhIfcBuildingElementData::Storey() const {
  const auto& product = Product();
  if (!product) return {};
  if (auto element = std::dynamic_pointer_cast<IfcBuildingElement>(product)) {
    // The first storey met wins, the direct container being tried before the one above it. An
    // element contained in a space that decomposes a storey gets that storey; in a space nested
    // within another space it gets none by that relation.
    for (const auto& weak : element->m_ContainedInStructure_inverse) {
      auto relation = weak.lock();
      if (!relation || !relation->m_RelatingStructure) continue;
      if (auto storey = std::dynamic_pointer_cast<IfcBuildingStorey>(relation->m_RelatingStructure)) return storey;
      if (auto storey = storeyAbove(relation->m_RelatingStructure)) return storey;
    }
    return {};
  }
  if (auto spatial = std::dynamic_pointer_cast<IfcSpatialElement>(product)) return storeyAbove(spatial);
  return {};
}

// The axis is read back through ProductShapeData() because the shapeData parameter was moved into
// the base.
VhIfcWallData::VhIfcWallData(std::shared_ptr<IfcBuildingElement> element,
                             std::shared_ptr<OCC_ProductShapeData> shapeData,
                             std::shared_ptr<clsVhIfcThermalPackageData> package, Openings_t openings)
    : VhIfcBuildingElementData(std::move(element), std::move(shapeData), std::move(package), std::move(openings)),
      m_edgeAxis(getAxisAsListOfEdge(ProductShapeData())) {}

// Needs SetLocationLine first, as the constructor leaves the edge null. A line sloping along (0.6,
// 0, 0.8) gives (0.6, 0, 0), of length 0.6.
gp_Vec VhIfcWallData::Direction() const {
  const gp_Dir d = OCCUtilities::computeEdgeDirection(m_locationLine);
  return gp_Vec(d.X(), d.Y(), 0.0);
}
