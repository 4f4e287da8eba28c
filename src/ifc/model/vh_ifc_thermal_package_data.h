#pragma once
// The thermal package of an IFC building element: its layers in build-up order, or one total
// thickness when it has none, and the overall size of a door or window. Packages are shared by
// the elements that use them; layers are shared by the packages that contain them.

#include <cstdint>
#include <memory>
#include <vector>

#include "od/base/OdString.h"

// One layer of a package: the material and its thickness in metres, with the material values the
// energy calculation reads.
class clsVhIfcMaterialLayerData {
public:
  std::int32_t id = 0;          // the source layer's IFC entity id
  OdString name;                // the layer's material name
  std::int32_t materialId = 0;  // the material's IFC entity id
  double thickness = 0.0;
  OdString materialCode;
  double thermalConductivity = 0.0;
  double specificHeatCapacity = 0.0;
  double lowerVaporResistanceFactor = 0.0;
  double upperVaporResistanceFactor = 0.0;
  double massDensity = 0.0;
};

class clsVhIfcThermalPackageData {
public:
  std::int32_t id = -1;
  OdString name;
  std::vector<std::shared_ptr<clsVhIfcMaterialLayerData>> layers;
  std::int32_t directionSense = 2;  // 0 or 1 as the layer set gives it; 2 when it gives none
  double offsetFromReferenceLine = 0.0;
  double thickness = 0.0;  // the total, read only when there is no layer
  double width = 0.0;      // doors and windows
  double height = 0.0;
  std::uint8_t openingFlag = 0;
  std::uint8_t elementKind = 0;  // 0 covering or other, 1 wall, 2 slab, 3 roof, 5 door, 6 window
  OdString hostText;             // filled by the host only

  // The sum of the layers' thicknesses, or `thickness` without layers.
  double layerWidth() const;
};
