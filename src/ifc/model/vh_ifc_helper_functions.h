#pragma once
// Queries over the spatial structure of an IFC model: the project's sites, buildings and
// storeys, a storey's spaces and the zones grouping the spaces of a set of storeys. Each answers
// a new list in the model's order.

#include <cstdint>
#include <memory>
#include <vector>

#include "od/base/OdString.h"

class IfcBuilding;
class IfcBuildingStorey;
class IfcProject;
class IfcSite;
class IfcSpace;
class IfcZone;

class VhIfcHelperFunctions {
public:
  // The base of the records read from an IFC model: the source's entity id and class name.
  class clsVhIfcObjectData {
  public:
    virtual ~clsVhIfcObjectData() = default;
    // Resets what a record gathered; nothing in the base.
    virtual void reset() {}

    std::int32_t id = -1;
    OdString text;  // no reader fills it
    OdString entityType;
  };

  // A new record of the entity: its id and class name.
  template <class Record, class Entity>
  static std::shared_ptr<Record> objectRecordOf(const std::shared_ptr<Entity>& entity) {
    auto record = std::make_shared<Record>();
    record->id = entity->m_entity_id;
    record->entityType = OdString(entity->className());
    return record;
  }

  // The project's sites; empty for an empty project.
  static std::vector<std::shared_ptr<IfcSite>> getIfcSites(const std::shared_ptr<IfcProject>& project);
  // The buildings of each site, then those right under the project.
  static std::vector<std::shared_ptr<IfcBuilding>> getIfcBuildings(const std::shared_ptr<IfcProject>& project);
  // The storeys of each building, then those right under the project (none under a site).
  static std::vector<std::shared_ptr<IfcBuildingStorey>> getIfcBuildingStories(
      const std::shared_ptr<IfcProject>& project);
  // The spaces right under the storey (not those nested in spaces). The storey must be set.
  static std::vector<std::shared_ptr<IfcSpace>> getIfcSpaces(const std::shared_ptr<IfcBuildingStorey>& storey);
  // The zones the storeys' spaces are assigned to, once each, in order of first appearance.
  static std::vector<std::shared_ptr<IfcZone>> getIfcZones(std::vector<std::shared_ptr<IfcBuildingStorey>> storeys);
};
