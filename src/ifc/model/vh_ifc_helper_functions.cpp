/*
 * Answers the spatial queries by walking the model's aggregation relations downwards, one level
 * per call of appendChildren. The deeper queries build on the shallower ones: storeys start from
 * the buildings, buildings from the sites, and zones from the spaces of the given storeys. Zones
 * are not part of that tree, so they are reached through the group assignments of the spaces. No
 * result is cached; a repeated call walks the model again.
 */
#include "ifc/model/vh_ifc_helper_functions.h"

#include <algorithm>

#include <ifcpp/IFC4/include/IfcBuilding.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelAssignsToGroup.h>
#include <ifcpp/IFC4/include/IfcSite.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcZone.h>

namespace {

// Appends the objects aggregated under `parent` that are of type T (subtypes count).
template <class T>
void appendChildren(const std::shared_ptr<IfcObjectDefinition>& parent, std::vector<std::shared_ptr<T>>& out) {
  // An unset project ends here, which is why the project queries answer empty lists for it.
  if (!parent) return;
  for (const auto& weak : parent->m_IsDecomposedBy_inverse) {
    // The inverse links are weak, so one whose relation is gone is passed over.
    auto relation = weak.lock();
    if (!relation) continue;
    for (const auto& object : relation->m_RelatedObjects)
      if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
  }
}

}  // namespace

std::vector<std::shared_ptr<IfcSite>> VhIfcHelperFunctions::getIfcSites(const std::shared_ptr<IfcProject>& project) {
  std::vector<std::shared_ptr<IfcSite>> sites;
  appendChildren(project, sites);
  return sites;
}

std::vector<std::shared_ptr<IfcBuilding>> VhIfcHelperFunctions::getIfcBuildings(
    const std::shared_ptr<IfcProject>& project) {
  std::vector<std::shared_ptr<IfcBuilding>> buildings;
  for (const auto& site : getIfcSites(project)) appendChildren(site, buildings);
  appendChildren(project, buildings);
  return buildings;
}

std::vector<std::shared_ptr<IfcBuildingStorey>> VhIfcHelperFunctions::getIfcBuildingStories(
    const std::shared_ptr<IfcProject>& project) {
  std::vector<std::shared_ptr<IfcBuildingStorey>> storeys;
  for (const auto& building : getIfcBuildings(project)) appendChildren(building, storeys);
  appendChildren(project, storeys);
  return storeys;
}

std::vector<std::shared_ptr<IfcSpace>> VhIfcHelperFunctions::getIfcSpaces(
    const std::shared_ptr<IfcBuildingStorey>& storey) {
  std::vector<std::shared_ptr<IfcSpace>> spaces;
  appendChildren(storey, spaces);
  return spaces;
}

std::vector<std::shared_ptr<IfcZone>> VhIfcHelperFunctions::getIfcZones(
    std::vector<std::shared_ptr<IfcBuildingStorey>> storeys) {
  std::vector<std::shared_ptr<IfcZone>> zones;
  for (const auto& storey : storeys) {
    if (!storey) continue;
    for (const auto& space : getIfcSpaces(storey)) {
      // A space can be assigned to other things than groups, and a group need not be a zone; both
      // casts must succeed before it counts.
      for (const auto& weak : space->m_HasAssignments_inverse) {
        auto group = std::dynamic_pointer_cast<IfcRelAssignsToGroup>(weak.lock());
        if (!group) continue;
        auto zone = std::dynamic_pointer_cast<IfcZone>(group->m_RelatingGroup);
        // The linear search keeps the order of first appearance, which a set ordered by pointer
        // would lose.
        if (zone && std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(std::move(zone));
      }
    }
  }
  return zones;
}
