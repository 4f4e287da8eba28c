#pragma once
// The storey-by-storey sorting of an imported model: a storey with the elements found on it, a
// space with its footprints, neighbours and coverings, and the host's side of spaces and zones,
// exchanged as host records.

#include <cstdint>
#include <memory>
#include <vector>

#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_ifc_records.h"

class IfcSpatialElement;
class VhIfcSpaceFootPrintData;
class clsVhSpaceData;

class VhIfcBuildingStoreyData : public VhIfcProductData {
public:
  // Either pointer may be empty (a storey the import makes itself).
  VhIfcBuildingStoreyData(std::shared_ptr<IfcSpatialElement> storey, std::shared_ptr<OCC_ProductShapeData> shapeData);

  const double& Elevation() const { return m_elevation; }
  void SetElevation(double elevation) { m_elevation = elevation; }
  const double& Height() const { return m_height; }
  void SetHeight(double height) { m_height = height; }
  std::vector<std::shared_ptr<VhIfcWallData>>& Walls() { return m_walls; }
  const std::vector<std::shared_ptr<VhIfcWallData>>& Walls() const { return m_walls; }
  std::vector<std::shared_ptr<VhIfcSlabData>>& Slabs() { return m_slabs; }
  const std::vector<std::shared_ptr<VhIfcSlabData>>& Slabs() const { return m_slabs; }
  std::vector<std::shared_ptr<VhIfcRoofData>>& Roofs() { return m_roofs; }
  const std::vector<std::shared_ptr<VhIfcRoofData>>& Roofs() const { return m_roofs; }
  std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>>& NoOpeningGuests() { return m_guests; }
  const std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>>& NoOpeningGuests() const { return m_guests; }
  std::vector<std::shared_ptr<VhIfcSpaceData>>& Spaces() { return m_spaces; }
  const std::vector<std::shared_ptr<VhIfcSpaceData>>& Spaces() const { return m_spaces; }
  std::vector<std::shared_ptr<VhIfcColumnData>>& Columns() { return m_columns; }
  const std::vector<std::shared_ptr<VhIfcColumnData>>& Columns() const { return m_columns; }
  std::shared_ptr<VhIfcBuildingStoreyData> PreviousStorey() const { return m_previous; }
  void SetPreviousStorey(std::shared_ptr<VhIfcBuildingStoreyData> storey) { m_previous = std::move(storey); }

  // No wall, slab, roof, space or column (no-opening guests do not count).
  bool isEmpty() const;

private:
  double m_elevation = 0.0;
  double m_height = 0.0;
  std::vector<std::shared_ptr<VhIfcWallData>> m_walls;
  std::vector<std::shared_ptr<VhIfcSlabData>> m_slabs;
  std::vector<std::shared_ptr<VhIfcRoofData>> m_roofs;
  std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>> m_guests;
  std::vector<std::shared_ptr<VhIfcSpaceData>> m_spaces;
  std::vector<std::shared_ptr<VhIfcColumnData>> m_columns;
  std::shared_ptr<VhIfcBuildingStoreyData> m_previous;
};

class VhIfcSpaceData : public VhIfcProductData {
public:
  VhIfcSpaceData(std::shared_ptr<IfcSpatialElement> space, std::shared_ptr<OCC_ProductShapeData> shapeData,
                 const OdString& storeyName);

  // Name, LongName and Description, those present, joined by one blank; empty without product.
  OdString Name() const override;
  OdString StoreyName() const { return m_storeyName; }
  std::shared_ptr<clsVhSpaceData> VhSpaceData() const { return m_record; }
  void SetVhSpaceData(std::shared_ptr<clsVhSpaceData> record) { m_record = std::move(record); }
  bool Extended() const { return m_extended; }
  void SetExtended(bool value) { m_extended = value; }
  double NetArea() const { return m_netArea; }
  void SetNetArea(double area) { m_netArea = area; }
  double NetVolume() const { return m_netVolume; }
  void SetNetVolume(double volume) { m_netVolume = volume; }
  std::vector<std::shared_ptr<VhIfcSpaceFootPrintData>>& FootPrints() { return m_footprints; }
  const std::vector<std::shared_ptr<VhIfcSpaceFootPrintData>>& FootPrints() const { return m_footprints; }
  const std::vector<std::shared_ptr<VhIfcSpaceData>>& Neighbors() const { return m_neighbours; }
  // Appends the space unless one with the same IFC entity id is listed.
  void AddNeighbor(const std::shared_ptr<VhIfcSpaceData>& space);
  // Neighbours list each other: the reader lets go of them when it forgets its spaces.
  void ClearNeighbors() { m_neighbours.clear(); }
  std::vector<std::shared_ptr<VhIfcCoveringData>>& WallCoverings() { return m_wallCoverings; }
  const std::vector<std::shared_ptr<VhIfcCoveringData>>& WallCoverings() const { return m_wallCoverings; }
  std::vector<std::shared_ptr<VhIfcCoveringData>>& FloorCeilingCoverings() { return m_floorCeilingCoverings; }
  const std::vector<std::shared_ptr<VhIfcCoveringData>>& FloorCeilingCoverings() const {
    return m_floorCeilingCoverings;
  }
  std::vector<std::shared_ptr<VhIfcCoveringData>>& RoofCoverings() { return m_roofCoverings; }
  const std::vector<std::shared_ptr<VhIfcCoveringData>>& RoofCoverings() const { return m_roofCoverings; }

private:
  OdString m_storeyName;
  std::shared_ptr<clsVhSpaceData> m_record;
  bool m_extended = false;
  double m_netArea = 0.0;
  double m_netVolume = 0.0;
  std::vector<std::shared_ptr<VhIfcSpaceFootPrintData>> m_footprints;
  std::vector<std::shared_ptr<VhIfcSpaceData>> m_neighbours;
  std::vector<std::shared_ptr<VhIfcCoveringData>> m_wallCoverings;
  std::vector<std::shared_ptr<VhIfcCoveringData>> m_floorCeilingCoverings;
  std::vector<std::shared_ptr<VhIfcCoveringData>> m_roofCoverings;
};

// The host's side of a space: the values the host reads and sets for it.
class clsVhSpaceData {
public:
  explicit clsVhSpaceData(std::shared_ptr<VhIfcSpaceData> space) : m_space(std::move(space)) {}
  virtual ~clsVhSpaceData() = default;
  clsVhSpaceData(const clsVhSpaceData&) = default;
  clsVhSpaceData(clsVhSpaceData&&) = default;
  clsVhSpaceData& operator=(const clsVhSpaceData&) = default;
  clsVhSpaceData& operator=(clsVhSpaceData&&) = default;

  std::int32_t id = -1;          // roomNumber: the host's room number
  std::uint8_t type = 2;         // category: 2, 3 and 8 are conditioned, 0 not made a room
  std::int32_t typeData = -1;    // zoneId: the zone the host puts the space in
  double value = 20.0;           // designValue
  OdString tag;                  // zoneGuid: at most 24 units travel to the host
  double levelOffset = 0.0;      // elevationOffset: storey elevation minus the space's lowest Z

  std::shared_ptr<VhIfcSpaceData> space() const { return m_space; }
  // Categories 2, 3 and 8 are conditioned.
  bool IsClimatized() const;
  // The space's GlobalId ("-" when it has none); empty without space.
  OdString Guid() const;
  // A new kind-0 record with the space's payload; the caller owns it. Throws the host error
  // "strVhCadErrMemoryAllocFailed" when memory is short.
  virtual vhEntityData* vhGetEntityData() const;
  // Takes back id, type, typeData, value and tag; nothing for null.
  void vhSetEntityData(const vhIfcSpaceData* payload);

private:
  std::shared_ptr<VhIfcSpaceData> m_space;
};

// An IFC zone and the host's values for it.
class VhIfcZoneData {
public:
  VhIfcZoneData() = default;
  virtual ~VhIfcZoneData() = default;
  VhIfcZoneData(const VhIfcZoneData&) = default;
  VhIfcZoneData& operator=(const VhIfcZoneData&) = default;

  std::int32_t id = -1;
  OdString name;
  double value = 20.0;         // designValue
  std::int32_t intValue = 1;   // nextRoomNumber
  OdDbObjectId objectId;       // zoneObjectId: the zone entity made for it
  OdString guid;               // the zone's GlobalId

  // A new kind-0 record with the zone's payload; the caller owns it. Throws the host error
  // "strVhCadErrMemoryAllocFailed" when memory is short.
  virtual vhEntityData* vhGetEntityData() const;
};
