#pragma once
// The product data of IFC building elements (walls, slabs, roofs, coverings): the element's
// thermal package, the openings cut into it, the windows and doors placed in it without an
// opening, its geometric width and its storey; and of walls, the location line and the footprint
// rectangle the wall conversion needs.

#include <memory>
#include <vector>

#include <NCollection_List.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include "ifc/model/vh_ifc_product_data.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"

class IfcBuildingElement;
class IfcBuildingStorey;
class VhIfcColumnData;
class VhIfcNoOpeningGuestData;
class VhIfcSpaceData;
class VhIfcSlabFootPrintData;
class VhIfcWallFootPrintData;

// An IFC opening element cut into a building element.
class VhIfcOpeningElementData : public VhIfcProductData {
public:
  using VhIfcProductData::VhIfcProductData;
};

class VhIfcBuildingElementData : public VhIfcProductData {
public:
  using Openings_t = std::vector<std::shared_ptr<VhIfcOpeningElementData>>;

  VhIfcBuildingElementData(std::shared_ptr<IfcBuildingElement> element,
                           std::shared_ptr<OCC_ProductShapeData> shapeData,
                           std::shared_ptr<clsVhIfcThermalPackageData> package, Openings_t openings);

  const std::shared_ptr<clsVhIfcThermalPackageData>& thermalPackageData() const { return m_package; }
  const Openings_t& Openings() const { return m_openings; }
  std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>>& NoOpeningGuests() { return m_guests; }
  const std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>>& NoOpeningGuests() const { return m_guests; }
  // The package's layer width when the element was made (0 without package).
  double geometricWidth() const { return m_width; }
  // The storey containing the element, directly or through the spatial element it is contained
  // in; empty when there is none.
  std::shared_ptr<IfcBuildingStorey> Storey() const;

private:
  std::shared_ptr<clsVhIfcThermalPackageData> m_package;
  Openings_t m_openings;
  std::vector<std::shared_ptr<VhIfcNoOpeningGuestData>> m_guests;
  double m_width = 0.0;
};

class VhIfcWallData : public VhIfcBuildingElementData {
public:
  VhIfcWallData(std::shared_ptr<IfcBuildingElement> element, std::shared_ptr<OCC_ProductShapeData> shapeData,
                std::shared_ptr<clsVhIfcThermalPackageData> package, Openings_t openings);

  // The height of the wall's solids, stored by the import (called Height by the conversion).
  double height = 0.0;

  std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& FootPrints() { return m_footprints; }
  const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& FootPrints() const { return m_footprints; }
  const NCollection_List<TopoDS_Shape>& EdgeAxis() const { return m_edgeAxis; }
  TopoDS_Edge LocationLine() const { return m_locationLine; }
  void SetLocationLine(const TopoDS_Edge& edge) { m_locationLine = edge; }
  // The location line's direction with Z dropped (not normalised again).
  gp_Vec Direction() const;
  std::vector<std::shared_ptr<VhIfcColumnData>>& Columns() { return m_columns; }
  const std::vector<std::shared_ptr<VhIfcColumnData>>& Columns() const { return m_columns; }
  bool CutByColumns() const { return m_cutByColumns; }
  void SetCutByColumns(bool value) { m_cutByColumns = value; }
  bool IsComposite() const { return m_isComposite; }
  void SetIsComposite(bool value) { m_isComposite = value; }

  // The wall's single axis edge, else the longest side of the plan hull (at z 0) of its bottom
  // 0.01 slice; null when there is neither. Reads the wall's cached box.
  static TopoDS_Edge ComputeWallLocationLine(const std::shared_ptr<VhIfcWallData>& wall);
  // The wall's footprint on the plane as a rectangle squared off along its location line: at
  // most one face; none without points or a location line with no horizontal extent.
  static std::vector<TopoDS_Face> getWallFootprints(const std::shared_ptr<VhIfcWallData>& wall, const gp_Pln& plane);

private:
  std::vector<std::shared_ptr<VhIfcWallFootPrintData>> m_footprints;
  NCollection_List<TopoDS_Shape> m_edgeAxis;
  TopoDS_Edge m_locationLine;
  std::vector<std::shared_ptr<VhIfcColumnData>> m_columns;
  bool m_cutByColumns = false;
  bool m_isComposite = false;
};

class VhIfcSlabData : public VhIfcBuildingElementData {
public:
  using VhIfcBuildingElementData::VhIfcBuildingElementData;

  std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& FootPrints() { return m_footprints; }
  const std::vector<std::shared_ptr<VhIfcSlabFootPrintData>>& FootPrints() const { return m_footprints; }
  // The extrusion direction when the converter reports exactly one, else the zero vector.
  const gp_Vec& ExtrusionDirection() const { return m_extrusion; }
  void SetExtrusionDirection(const gp_Vec& direction) { m_extrusion = direction; }

private:
  std::vector<std::shared_ptr<VhIfcSlabFootPrintData>> m_footprints;
  gp_Vec m_extrusion{0.0, 0.0, 0.0};
};

class VhIfcRoofData : public VhIfcBuildingElementData {
public:
  using VhIfcBuildingElementData::VhIfcBuildingElementData;

  // The spaces under the roof.
  std::vector<std::shared_ptr<VhIfcSpaceData>>& Spaces() { return m_spaces; }
  const std::vector<std::shared_ptr<VhIfcSpaceData>>& Spaces() const { return m_spaces; }

private:
  std::vector<std::shared_ptr<VhIfcSpaceData>> m_spaces;
};
