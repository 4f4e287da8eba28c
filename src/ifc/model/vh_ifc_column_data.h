#pragma once
// Product data that carry state of their own: columns with what the wall and thermal-bridge
// conversion records about them per storey elevation, windows and doors placed in a wall without
// an opening element, and coverings with their solid and the space they line.

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "ifc/model/vh_ifc_building_element_data.h"
#include "od/ge/OdGeLine2d.h"

class VhIfcSpaceData;
class VhIfcWallData;

// Storey elevations as keys: exact equality, +0.0 and -0.0 one key (their hashes must meet).
struct VhIfcElevationHash {
  std::size_t operator()(double elevation) const noexcept {
    return std::hash<double>()(elevation == 0.0 ? 0.0 : elevation);
  }
};
template <class T>
using VhIfcElevationMap = std::unordered_map<double, T, VhIfcElevationHash>;

class VhIfcColumnData : public VhIfcProductData {
public:
  VhIfcColumnData(std::shared_ptr<IfcBuildingElement> column, std::shared_ptr<OCC_ProductShapeData> shapeData);

  // The walls linked at the elevation; a new elevation gets an empty list.
  std::vector<std::shared_ptr<VhIfcWallData>>& Walls(double elevation) { return m_walls[elevation]; }
  // True (and recorded) at an elevation never asked about.
  const bool& IsExternal(double elevation) { return m_external.try_emplace(elevation, true).first->second; }
  void SetExternal(double elevation, bool value) { m_external[elevation] = value; }
  // False (and recorded) at an elevation never asked about.
  const bool& Supported(double elevation) { return m_supported.try_emplace(elevation, false).first->second; }
  void SetSupported(double elevation, bool value) { m_supported[elevation] = value; }
  const double& Height() const { return m_height; }
  void SetHeight(double height) { m_height = height; }
  const double& Elevation() const { return m_elevation; }
  void SetElevation(double elevation) { m_elevation = elevation; }
  // The height of the column's top above the elevation.
  double RelativeHeight(const double& elevation) const;

  // The reads below insert nothing: an absent elevation answers the null id, the marker line
  // OCCUtilities::VH_INVALID_LINE2D or null.
  const OdDbObjectId& FirstWallId(double elevation) const;
  void SetFirstWallId(double elevation, const OdDbObjectId& id) { m_firstWallId[elevation] = id; }
  const OdGeLine2d& FirstWallMiddleLine(double elevation) const;
  void SetFirstWallMiddleLine(double elevation, const OdGeLine2d& line) { m_firstWallLine[elevation] = line; }
  const VhIfcSpaceData* FirstWallOwnerSpace(double elevation) const;
  void SetFirstWallOwnerSpace(double elevation, std::shared_ptr<VhIfcSpaceData> space) {
    m_firstWallOwner[elevation] = std::move(space);
  }
  const VhIfcSpaceData* FirstWallLinkedSpace(double elevation) const;
  void SetFirstWallLinkedSpace(double elevation, std::shared_ptr<VhIfcSpaceData> space) {
    m_firstWallLinked[elevation] = std::move(space);
  }
  const OdDbObjectId& ThermalBridge(double elevation) const;
  void SetThermalBridge(double elevation, const OdDbObjectId& id) { m_thermalBridge[elevation] = id; }

private:
  VhIfcElevationMap<std::vector<std::shared_ptr<VhIfcWallData>>> m_walls;
  VhIfcElevationMap<bool> m_external;
  VhIfcElevationMap<bool> m_supported;
  double m_height = 0.0;
  double m_elevation = 0.0;
  VhIfcElevationMap<OdDbObjectId> m_firstWallId;
  VhIfcElevationMap<OdGeLine2d> m_firstWallLine;
  VhIfcElevationMap<std::shared_ptr<VhIfcSpaceData>> m_firstWallOwner;
  VhIfcElevationMap<std::shared_ptr<VhIfcSpaceData>> m_firstWallLinked;
  VhIfcElevationMap<OdDbObjectId> m_thermalBridge;
};

// A window or door placed in a wall without an IFC opening element: its host and the opening
// solid the import computes for it.
class VhIfcNoOpeningGuestData : public VhIfcProductData {
public:
  VhIfcNoOpeningGuestData(std::shared_ptr<IfcProduct> product, std::shared_ptr<OCC_ProductShapeData> shapeData)
      : VhIfcProductData(std::move(product), std::move(shapeData)) {}

  std::shared_ptr<IfcProduct> Host() const { return m_host; }
  void SetHost(std::shared_ptr<IfcProduct> host) { m_host = std::move(host); }
  TopoDS_Solid Opening() const { return m_opening; }
  void SetOpening(const TopoDS_Solid& opening) { m_opening = opening; }
  gp_Pnt CentreOfMass() const { return m_centre; }
  void SetCentreOfMass(const gp_Pnt& centre) { m_centre = centre; }

private:
  std::shared_ptr<IfcProduct> m_host;
  TopoDS_Solid m_opening;
  gp_Pnt m_centre{0.0, 0.0, 0.0};
};

// An IFC covering lining a space. It has no shape data of its own: its geometry is the solid.
class VhIfcCoveringData : public VhIfcBuildingElementData {
public:
  VhIfcCoveringData(std::shared_ptr<IfcBuildingElement> covering, std::shared_ptr<clsVhIfcThermalPackageData> package,
                    const TopoDS_Solid& solid, std::shared_ptr<VhIfcSpaceData> ownerSpace, Openings_t openings)
      : VhIfcBuildingElementData(std::move(covering), nullptr, std::move(package), std::move(openings)),
        m_solid(solid),
        m_ownerSpace(std::move(ownerSpace)) {}

  const TopoDS_Solid& Solid() const { return m_solid; }
  std::shared_ptr<VhIfcSpaceData> OwnerSpaceData() const { return m_ownerSpace; }
  const gp_Vec& ExtrusionDirection() const { return m_extrusion; }
  void SetExtrusionDirection(const gp_Vec& direction) { m_extrusion = direction; }

  // The covering's predefined type as the schema numbers it (0 CEILING, 1 FLOORING, 2 CLADDING,
  // 3 ROOFING, ... 11 NOTDEFINED); NOTDEFINED without a covering product or without the attribute.
  int type() const;
  static bool IsValidForWall(int type);          // CLADDING
  static bool IsValidForFloorCeiling(int type);  // CEILING, FLOORING
  static bool IsValidForRoof(int type);          // ROOFING, CEILING

  // The first covering whose solid has a face parallel to the face (within angleTolerance, either
  // direction) and sharing with it an area greater than minimumOverlap; empty when none.
  // Geometry failures reach the caller.
  static std::shared_ptr<VhIfcCoveringData> getLinkedCoveringThermalPackage(
      const TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double tolerance,
      double minimumOverlap, double angleTolerance);
  // The first covering with a face along the edge (the bottom edge of a wall face: a vertical face
  // through it) sharing with it a length greater than minimumOverlap; empty for an edge not longer
  // than tolerance, and after a geometry failure (reported to the debugger output).
  static std::shared_ptr<VhIfcCoveringData> getLinkedCoveringThermalPackage(
      const TopoDS_Edge& edge, const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double tolerance,
      double minimumOverlap, double angleTolerance);

private:
  TopoDS_Solid m_solid;
  std::shared_ptr<VhIfcSpaceData> m_ownerSpace;
  gp_Vec m_extrusion{0.0, 0.0, 0.0};
};
