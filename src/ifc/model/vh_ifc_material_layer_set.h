#pragma once
// The material definition of an IFC element reduced to one description: its layers in build-up
// order with thicknesses and materials, the direction sense and the offset of the set.

#include <memory>
#include <vector>

#include "ifc/VhIfcEngine.h"
#include "ifc/model/vh_ifc_element_quantity.h"
#include "ifc/model/vh_ifc_helper_functions.h"

class IfcProduct;
namespace VhIfcEngine {
class OCC_GeometryConverter;
class OCC_ProductShapeData;
}  // namespace VhIfcEngine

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

  using LayerSetPtr = std::shared_ptr<clsVhIfcMaterialLayerSetData>;

  // The product's material definition, or else its type's, as one layer list: a layer set (with
  // its usage's direction sense and offset), a profile or constituent set (thicknesses from the
  // component quantities, order checked against the product's parts), a single material or a
  // material list. Never null. `ifc2x3Properties` is the reader's table of the model's IFC2x3
  // material property entities (VhIfcEngine::BuildingModel::materialProperties); null reads none.
  static LayerSetPtr getProductMaterialLayerSet(
      const std::shared_ptr<IfcProduct>& product, double lengthFactor,
      const std::shared_ptr<VhIfcEngine::OCC_GeometryConverter>& converter,
      const std::shared_ptr<VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager>& quantities,
      const VhIfcEngine::MaterialPropertyTable* ifc2x3Properties = nullptr);

  // The layer order of a profile or constituent set from the product's parts (a wall cut across
  // its axis, a slab along its footprint's normal): sets the direction sense and offset, and
  // reverses the layers when they match the parts counted from the far side.
  static void checkLayerOrderAgainstParts(const std::shared_ptr<IfcProduct>& product,
                                          const std::shared_ptr<VhIfcEngine::OCC_GeometryConverter>& converter,
                                          const LayerSetPtr& layerSet);
  // The same on converted shape data: `wall` takes the reference line from the single "Axis"
  // edge, otherwise from the single "FootPrint" wire; the parts are the shape data's children.
  static void checkLayerOrderAgainstParts(bool wall, const std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>& shape,
                                          const LayerSetPtr& layerSet);
};
