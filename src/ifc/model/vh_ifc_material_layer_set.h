#pragma once
// The material definition of an IFC element reduced to one description: its layers in build-up
// order with thicknesses and materials, the direction sense and the offset of the set.

#include <memory>
#include <vector>

#include "ifc/model/vh_ifc_helper_functions.h"

class VhIfcHelperMaterialLayerSetFunctions {
public:
  // One IFC material with the thermal values as the file gives them (not converted).
  class clsVhIfcMaterialData : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    OdString name;
    double thermalConductivity = 0.0;
    double specificHeatCapacity = 0.0;
    double lowerVaporResistanceFactor = 0.0;
    double upperVaporResistanceFactor = 0.0;
    double massDensity = 0.0;
  };

  // One layer, profile, constituent or single material; thickness in metres.
  class clsVhIfcMaterialLayerData : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    void reset() override {
      if (material) material->reset();
    }

    OdString name;  // empty for a single material
    std::shared_ptr<clsVhIfcMaterialData> material;
    double thickness = 0.0;
  };

  class clsVhIfcMaterialLayerSetData : public VhIfcHelperFunctions::clsVhIfcObjectData {
  public:
    // Drops the layers and the usage; id, name and totalThickness stay.
    void reset() override {
      for (const auto& layer : layers)
        if (layer) layer->reset();
      layers.clear();
      offsetFromReferenceLine = 0.0;
      directionSense = 2;
    }

    OdString name;
    std::vector<std::shared_ptr<clsVhIfcMaterialLayerData>> layers;
    std::int32_t directionSense = 2;  // 0 positive, 1 negative, 2 when nothing gave one
    double offsetFromReferenceLine = 0.0;
    double totalThickness = 0.0;  // used when there is no layer; set by the import from the geometry
  };
};
