/*
 * Answers what is recorded about a column at a storey elevation by exact lookup, without adding
 * entries to the maps, and derives the column's remaining height above an elevation.
 */
#include "ifc/model/vh_ifc_column_data.h"

#include <ifcpp/IFC4/include/IfcBuildingElement.h>

#include "geometry/solid/occ_utilities.h"

namespace {

// Returns a reference, into the map or to `absent` itself, so `absent` must outlive the caller's
// use of the result; a temporary would dangle.
template <class Map, class Value>
const Value& valueOr(const Map& map, double elevation, const Value& absent) {
  const auto it = map.find(elevation);
  return it == map.end() ? absent : it->second;
}

const VhIfcSpaceData* spaceAt(const VhIfcElevationMap<std::shared_ptr<VhIfcSpaceData>>& map, double elevation) {
  const auto it = map.find(elevation);
  return it == map.end() ? nullptr : it->second.get();
}

// Lives as long as the program because references to it are handed out.
const OdDbObjectId kNoId;

}  // namespace

VhIfcColumnData::VhIfcColumnData(std::shared_ptr<IfcBuildingElement> column,
                                 std::shared_ptr<OCC_ProductShapeData> shapeData)
    : VhIfcProductData(std::move(column), std::move(shapeData)) {}

// With the column's elevation 3.0 and height 4.0, elevation 5.0 gives 2.0; above the top the
// result is negative. Equal elevations return the stored height itself, free of rounding from the
// sum.
double VhIfcColumnData::RelativeHeight(const double& elevation) const {
  if (elevation == m_elevation) return m_height;
  return m_height + m_elevation - elevation;
}

const OdDbObjectId& VhIfcColumnData::FirstWallId(double elevation) const {
  return valueOr(m_firstWallId, elevation, kNoId);
}

const OdGeLine2d& VhIfcColumnData::FirstWallMiddleLine(double elevation) const {
  return valueOr(m_firstWallLine, elevation, OCCUtilities::VH_INVALID_LINE2D);
}

const VhIfcSpaceData* VhIfcColumnData::FirstWallOwnerSpace(double elevation) const {
  return spaceAt(m_firstWallOwner, elevation);
}

const VhIfcSpaceData* VhIfcColumnData::FirstWallLinkedSpace(double elevation) const {
  return spaceAt(m_firstWallLinked, elevation);
}

const OdDbObjectId& VhIfcColumnData::ThermalBridge(double elevation) const {
  return valueOr(m_thermalBridge, elevation, kNoId);
}
