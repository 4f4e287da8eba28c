/*
 * Reduces the ways IFC attaches materials to a product to one list of layers, and works out on
 * which side of the reference line that list starts. getProductMaterialLayerSet collects from the
 * product's associations first and from its type's only if no layer came out. Layer sets bring
 * their own thicknesses; profiles and constituents take theirs from the component quantities and
 * then have their order compared with the solids of the product's parts. That comparison needs the
 * complete layer list, so it runs last. Reading a material also lists its properties on standard
 * output.
 */
#include "ifc/model/vh_ifc_material_layer_set.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec.hxx>

#include <ifcpp/IFC4/include/IfcDirectionSenseEnum.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcMassDensityMeasure.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialConstituent.h>
#include <ifcpp/IFC4/include/IfcMaterialConstituentSet.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSetUsage.h>
#include <ifcpp/IFC4/include/IfcMaterialList.h>
#include <ifcpp/IFC4/include/IfcMaterialProfile.h>
#include <ifcpp/IFC4/include/IfcMaterialProfileSet.h>
#include <ifcpp/IFC4/include/IfcMaterialProperties.h>
#include <ifcpp/IFC4/include/IfcNonNegativeLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPositiveRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpecificHeatCapacityMeasure.h>
#include <ifcpp/IFC4/include/IfcThermalConductivityMeasure.h>
#include <ifcpp/IFC4/include/IfcThermalResistanceMeasure.h>
#include <ifcpp/IFC4/include/IfcThermalTransmittanceMeasure.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcVaporPermeabilityMeasure.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/VhIfcGeometry.h"
#include "ifc/model/vh_ifc_product_data.h"

namespace {

using F = VhIfcHelperMaterialLayerSetFunctions;
using Quantities = VhIfcHelperElementQuantity::clsVhIfcComponentQuantitiesManager;

// What the collectors need besides the association at hand, passed down unchanged. The product
// stays the occurrence even while its type's associations are read, so quantities and parts are
// those of the occurrence.
struct Context {
  std::shared_ptr<IfcProduct> product;
  double lengthFactor = 1.0;
  std::shared_ptr<VhIfcEngine::OCC_GeometryConverter> converter;
  std::shared_ptr<Quantities> quantities;
  const VhIfcEngine::MaterialPropertyTable* ifc2x3Properties = nullptr;
};

// Lets a more specific name replace an earlier one without an empty name erasing it. The calls run
// from product to type to association to layer, profile or constituent set, so the last one that
// is not empty stays.
void setNameIfAny(OdString& target, const OdString& name) {
  if (!name.isEmpty()) target = name;
}

// Gives 0.035 as "0.035000". The text is cut at 63 characters, which only very large numbers
// reach.
std::string sixDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The listing of a material's properties: UTF-8 lines on standard output (a wide stream on a
// standard output that narrow output already used would print nothing here).
void writeLine(const std::string& line) { std::cout << line << '\n'; }

// Leaves `out` untouched when the value is of another type, so the callers can try one measure
// after another on the same variable.
template <class Measure>
bool measureOf(const std::shared_ptr<IfcValue>& value, double& out) {
  auto measure = std::dynamic_pointer_cast<Measure>(value);
  if (!measure) return false;
  out = measure->m_value;
  return true;
}

// Makes a new record on each call: a material used by two layers yields two records and is listed
// twice.
std::shared_ptr<F::clsVhIfcMaterialData> makeMaterialData(const std::shared_ptr<IfcMaterial>& material,
                                                          const Context& context) {
  auto record = VhIfcHelperFunctions::objectRecordOf<F::clsVhIfcMaterialData>(material);
  record->name = VhIfcEngine::toOdString(material->m_Name);
  const VhIfcEngine::MaterialProperties* typed = nullptr;
  // The table is keyed by the entity id of the material, not by that of the property entity.
  if (context.ifc2x3Properties) {
    auto found = context.ifc2x3Properties->find(material->m_entity_id);
    if (found != context.ifc2x3Properties->end()) typed = &found->second;
  }
  if (!material->m_HasProperties_inverse.empty() || typed) writeLine("Proprietà materiale: " + record->name.toUtf8());
  for (const auto& weak : material->m_HasProperties_inverse) {
    auto set = weak.lock();
    if (!set) continue;
    if (!set->m_Properties.empty()) writeLine("Set proprieta': " + VhIfcEngine::toOdString(set->m_Name).toUtf8());
    for (const auto& property : set->m_Properties) {
      if (!property) continue;
      auto single = std::dynamic_pointer_cast<IfcPropertySingleValue>(property);
      if (!single) {
        writeLine(std::string(" PROPRIETA' COMPLESSA NON GESTITA ") + property->className());
        continue;
      }
      const OdString name = VhIfcEngine::toOdString(single->m_Name);
      const auto& value = single->m_NominalValue;
      std::string text;
      double number = 0.0;
      // A missing value must be caught first, because the last branch asks the value for its class
      // name.
      if (!value) {
        text = "";  // a property without value: nothing after the sign
      } else if (auto label = std::dynamic_pointer_cast<IfcLabel>(value)) {
        text = VhIfcEngine::toOdString(label->m_value).toUtf8();
      } else if (measureOf<IfcMassDensityMeasure>(value, number)) {
        record->massDensity = number;
        text = sixDecimals(number);
      } else if (measureOf<IfcThermalConductivityMeasure>(value, number)) {
        record->thermalConductivity = number;
        text = sixDecimals(number);
      } else if (measureOf<IfcSpecificHeatCapacityMeasure>(value, number)) {
        record->specificHeatCapacity = number;
        text = sixDecimals(number);
      } else if (measureOf<IfcPositiveRatioMeasure>(value, number)) {
        // Both vapour factors arrive as the same ratio type, so only the exact property name tells
        // them apart; a ratio with another name is listed but not stored.
        if (name == OdString(u"LowerVaporResistanceFactor")) record->lowerVaporResistanceFactor = number;
        if (name == OdString(u"UpperVaporResistanceFactor")) record->upperVaporResistanceFactor = number;
        text = sixDecimals(number);
      } else if (measureOf<IfcThermalTransmittanceMeasure>(value, number) ||
                 measureOf<IfcThermalResistanceMeasure>(value, number) ||
                 measureOf<IfcVaporPermeabilityMeasure>(value, number)) {
        // These three measures have no field in the record and are read for the listing only.
        text = sixDecimals(number);
      } else {
        text = std::string(" TIPO NON GESTITO ") + value->className();
      }
      writeLine("Proprieta' singola: " + name.toUtf8() + " = " + text);
    }
  }
  // The typed property entities of IFC2x3 (general, hygroscopic, thermal), which the reader keeps
  // apart by material, come after the single values.
  if (typed) {
    // Only values that are present overwrite: with a density of 2000 from a single value and 2300
    // here the record ends with 2300, and with none here it keeps 2000.
    if (typed->massDensity) record->massDensity = *typed->massDensity;
    if (typed->upperVaporResistanceFactor) record->upperVaporResistanceFactor = *typed->upperVaporResistanceFactor;
    if (typed->lowerVaporResistanceFactor) record->lowerVaporResistanceFactor = *typed->lowerVaporResistanceFactor;
    if (typed->specificHeatCapacity) record->specificHeatCapacity = *typed->specificHeatCapacity;
    if (typed->thermalConductivity) record->thermalConductivity = *typed->thermalConductivity;
  }
  return record;
}

// The layer takes the id of the material itself. Its thickness stays 0, as a bare material carries
// none.
std::shared_ptr<F::clsVhIfcMaterialLayerData> makeSingleMaterialLayer(const std::shared_ptr<IfcMaterial>& material,
                                                                      const Context& context) {
  auto layer = VhIfcHelperFunctions::objectRecordOf<F::clsVhIfcMaterialLayerData>(material);
  layer->material = makeMaterialData(material, context);
  return layer;
}

// Appends the layers in file order. A layer without a material is kept with a null `material`,
// since dropping it would lose its thickness from the build-up.
void addLayerSetLayers(const std::shared_ptr<IfcMaterialLayerSet>& set, const Context& context,
                       F::clsVhIfcMaterialLayerSetData& target) {
  setNameIfAny(target.name, VhIfcEngine::toOdString(set->m_LayerSetName));
  for (const auto& source : set->m_MaterialLayers) {
    if (!source) continue;
    auto layer = VhIfcHelperFunctions::objectRecordOf<F::clsVhIfcMaterialLayerData>(source);
    if (source->m_Material) layer->material = makeMaterialData(source->m_Material, context);
    // Brings the file's unit to metres: 200 in a millimetre model with factor 0.001 becomes 0.2.
    if (source->m_LayerThickness) layer->thickness = context.lengthFactor * source->m_LayerThickness->m_value;
    if (source->m_Name) layer->name = VhIfcEngine::toOdString(source->m_Name);
    target.layers.push_back(layer);
  }
}

// Serves profiles and constituents alike, as both have a material and a name but no layer
// thickness to read here. The name is the key to the thickness: without a name, a quantities
// manager or a matching quantity it stays 0.
template <class Part>
void addConstituentLayer(const std::shared_ptr<Part>& part, const Context& context,
                         F::clsVhIfcMaterialLayerSetData& target) {
  if (!part) return;
  auto layer = VhIfcHelperFunctions::objectRecordOf<F::clsVhIfcMaterialLayerData>(part);
  if (part->m_Material) layer->material = makeMaterialData(part->m_Material, context);
  if (part->m_Name) {
    layer->name = VhIfcEngine::toOdString(part->m_Name);
    // The lookup tests whether a quantity's name contains one of these, minding case:
    // "LayerThickness" matches, "thickness" does not. The value found already includes the length
    // factor and must not be scaled again.
    static const std::vector<OdString> kThicknessNames{OdString(u"Spessore"), OdString(u"Thickness"),
                                                       OdString(u"Width")};
    if (context.quantities)
      context.quantities->retrieveComponentQuantityValueOf(layer->name, kThicknessNames, context.product,
                                                           layer->thickness);
  }
  target.layers.push_back(layer);
}

// The first association with a handled kind of definition ends the walk, even when it gives no
// layer. Associations passed over before it may still have left their id and name in the target.
void collectMaterialLayers(const std::vector<std::weak_ptr<IfcRelAssociates>>& associations, const Context& context,
                           const F::LayerSetPtr& target) {
  for (const auto& weak : associations) {
    auto relation = std::dynamic_pointer_cast<IfcRelAssociatesMaterial>(weak.lock());
    if (!relation) continue;
    // Replaces the product's id, so a set with a material association carries the id of that
    // relation.
    target->id = relation->m_entity_id;
    setNameIfAny(target->name, VhIfcEngine::toOdString(relation->m_Name));
    const auto& material = relation->m_RelatingMaterial;
    if (auto set = std::dynamic_pointer_cast<IfcMaterialLayerSet>(material)) {
      addLayerSetLayers(set, context, *target);
      return;
    }
    if (auto profiles = std::dynamic_pointer_cast<IfcMaterialProfileSet>(material)) {
      setNameIfAny(target->name, VhIfcEngine::toOdString(profiles->m_Name));
      for (const auto& profile : profiles->m_MaterialProfiles) addConstituentLayer(profile, context, *target);
      // Must follow the loop: the check compares the number of layers with the number of parts and
      // may reverse the list.
      F::checkLayerOrderAgainstParts(context.product, context.converter, target);
      return;
    }
    if (auto constituents = std::dynamic_pointer_cast<IfcMaterialConstituentSet>(material)) {
      setNameIfAny(target->name, VhIfcEngine::toOdString(constituents->m_Name));
      for (const auto& constituent : constituents->m_MaterialConstituents)
        addConstituentLayer(constituent, context, *target);
      F::checkLayerOrderAgainstParts(context.product, context.converter, target);
      return;
    }
    if (auto single = std::dynamic_pointer_cast<IfcMaterial>(material)) {
      target->layers.push_back(makeSingleMaterialLayer(single, context));
      return;
    }
    if (auto usage = std::dynamic_pointer_cast<IfcMaterialLayerSetUsage>(material)) {
      if (usage->m_ForLayerSet) addLayerSetLayers(usage->m_ForLayerSet, context, *target);
      // Whatever is not negative counts as positive here; without a direction sense the set keeps
      // 2.
      if (usage->m_DirectionSense)
        target->directionSense = usage->m_DirectionSense->m_enum == IfcDirectionSenseEnum::ENUM_NEGATIVE ? 1 : 0;
      if (usage->m_OffsetFromReferenceLine) target->offsetFromReferenceLine = usage->m_OffsetFromReferenceLine->m_value;
      return;
    }
    if (auto list = std::dynamic_pointer_cast<IfcMaterialList>(material)) {
      for (const auto& item : list->m_Materials)
        if (item) target->layers.push_back(makeSingleMaterialLayer(item, context));
      return;
    }
    // Profile set usages, other usages and other definitions: the next association decides.
  }
}

// Stands for the near distance of a part the line does not hit or that is not a single solid.
constexpr double kFarAway = DBL_MAX;
constexpr double kBehindAngle = 0.03490658503988659;  // 2 degrees

}  // namespace

F::LayerSetPtr F::getProductMaterialLayerSet(const std::shared_ptr<IfcProduct>& product, double lengthFactor,
                                             const std::shared_ptr<VhIfcEngine::OCC_GeometryConverter>& converter,
                                             const std::shared_ptr<Quantities>& quantities,
                                             const VhIfcEngine::MaterialPropertyTable* ifc2x3Properties) {
  auto set = std::make_shared<clsVhIfcMaterialLayerSetData>();
  if (!product) return set;
  set->id = product->m_entity_id;
  setNameIfAny(set->name, VhIfcEngine::toOdString(product->m_Name));
  std::shared_ptr<IfcTypeObject> type;
  // Only the first relation that has a type counts; its type serves both for the name and as the
  // fallback for the materials.
  for (const auto& weak : product->m_IsTypedBy_inverse) {
    auto relation = weak.lock();
    if (!relation || !relation->m_RelatingType) continue;
    type = relation->m_RelatingType;
    setNameIfAny(set->name, VhIfcEngine::toOdString(type->m_Name));
    break;
  }
  const Context context{product, lengthFactor, converter, quantities, ifc2x3Properties};
  if (!product->m_HasAssociations_inverse.empty()) collectMaterialLayers(product->m_HasAssociations_inverse, context, set);
  // The test is on the layers, not on the associations: a product whose own associations gave no
  // layer still gets its type's. The type's collection writes into the same set.
  if (set->layers.empty() && type && !type->m_HasAssociations_inverse.empty())
    collectMaterialLayers(type->m_HasAssociations_inverse, context, set);
  return set;
}

// Filters out what cannot be checked before the costly step of converting the shape: a product
// without a shape definition, or one that is neither wall nor slab, leaves the layers as they were
// collected.
void F::checkLayerOrderAgainstParts(const std::shared_ptr<IfcProduct>& product,
                                    const std::shared_ptr<VhIfcEngine::OCC_GeometryConverter>& converter,
                                    const LayerSetPtr& layerSet) {
  if (!product || !converter || !layerSet) return;
  auto shape = std::dynamic_pointer_cast<IfcProductDefinitionShape>(product->m_Representation);
  if (!shape || shape->m_ShapeOfProduct_inverse.empty()) return;
  const bool wall = static_cast<bool>(std::dynamic_pointer_cast<IfcWall>(product));
  if (!wall && !std::dynamic_pointer_cast<IfcSlab>(product)) return;
  checkLayerOrderAgainstParts(wall, converter->getIfcObjectDefinitionShape(product, true), layerSet);
}

// Sends a line through the parts, measures where it enters and leaves them, and compares the
// distances between neighbouring parts with the layer thicknesses counted from the far side.
// Returning early leaves the layer set unchanged.
void F::checkLayerOrderAgainstParts(bool wall, const std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>& shape,
                                    const LayerSetPtr& layerSet) {
  if (!shape || !layerSet) return;
  gp_Pnt origin;
  gp_Dir normal;
  if (wall) {
    const auto edges = VhIfcProductData::getAxisAsListOfEdge(shape);
    if (edges.Size() != 1) return;
    const TopoDS_Edge& edge = TopoDS::Edge(edges.First());
    gp_Pnt p1 = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
    gp_Pnt p2 = BRep_Tool::Pnt(TopExp::LastVertex(edge));
    // Lifts the line off the level of the axis, so that it does not run along the bottom faces of
    // parts standing at that level.
    p1.SetZ(p1.Z() + 0.1);
    p2.SetZ(p2.Z() + 0.1);
    origin = gp_Pnt((p1.XYZ() + p2.XYZ()) / 2.0);
    // Z crossed with the axis direction points to the left of the axis seen from above: an axis
    // along +X gives +Y.
    normal = gp_Dir(gp_Vec(0.0, 0.0, 1.0).Crossed(gp_Vec(OCCUtilities::computeEdgeDirection(edge))));
  } else {
    const auto wires = VhIfcProductData::getFootPrintAsListOfWire(shape);
    if (wires.Size() != 1) return;
    const TopoDS_Wire& wire = TopoDS::Wire(wires.First());
    const auto points = OCCUtilities::getPolylineOf(wire);
    if (points.size() < 3) return;
    // Halfway between the middle of the first edge and the third point, thus within the triangle
    // of the first three points: (0,0), (4,0), (4,2) give (2,0) and then (3,1).
    origin = gp_Pnt(((points[0] + points[1]) / 2.0 + points[2]) / 2.0);
    if (!OCCUtilities::computeNormalDirectionOf(wire, normal)) return;
  }
  if (shape->children.empty()) return;

  double far = DBL_MIN;
  std::vector<double> nears;
  const gp_Lin line(origin, normal);
  for (const auto& part : shape->children) {
    // Parts skipped here do not enter `nears` and so do not count when the numbers of parts and
    // layers are compared.
    if (!part || part->object.expired()) continue;
    const auto solids = VhIfcProductData::getSolidsOf(part->representations);
    double near = kFarAway;
    if (solids.size() == 1) {
      for (const gp_Pnt& q : OCCUtilities::lineIntersectSolid(line, solids.front(), 0.01)) {
        const gp_Vec toQ(origin, q);
        double distance = toQ.Magnitude();
        // Distances are signed along the normal: a hit 0.1 behind the origin counts as -0.1. The
        // angle test has a tolerance for rounding, and the test for a positive distance comes
        // first because gp_Vec::Angle raises an exception on a null vector.
        if (distance > 0.0 && gp_Vec(normal).Angle(toQ) >= M_PI - kBehindAngle) distance = -distance;
        near = std::min(near, distance);
        far = std::max(far, distance);
      }
    }
    // Also done for a part without a usable hit, which keeps the count right. Its huge distance
    // sorts to the front and makes the comparison below fail.
    nears.push_back(near);
  }
  // Descending order puts the part farthest along the normal first, whatever the order of the
  // children.
  std::sort(nears.begin(), nears.end(), std::greater<double>());
  auto& layers = layerSet->layers;
  // Parts and layers can only be paired one to one; with different counts the direction sense and
  // offset stay as they were.
  if (nears.size() != layers.size() || nears.empty()) return;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // A part's thickness is taken as the distance from its near face to the near face of the next
    // one out, which holds for parts that touch. Parts from 0 to 0.1 and from 0.1 to 0.3 give far
    // 0.3 and nears 0.1 and 0, hence 0.2 and then 0.1 expected.
    const double expected = i == 0 ? far - nears[0] : nears[i - 1] - nears[i];
    const double thickness = layers[i] ? layers[i]->thickness : 0.0;
    // One layer off by more than 0.001 settles it, including a layer whose thickness stayed 0 for
    // want of a quantity. In the example above, layers of 0.1 and 0.2 fail at once: they keep
    // their order and get sense 1 and offset -0.3.
    if (std::fabs(thickness - expected) > 0.001) {
      layerSet->directionSense = 1;
      layerSet->offsetFromReferenceLine = -far;
      return;
    }
  }
  // The layers ran from the far side inwards, so they are turned round to start at the nearest
  // part. In the example, layers of 0.2 and 0.1 become 0.1 and 0.2, with offset 0 as the smallest
  // near distance.
  layerSet->directionSense = 0;
  layerSet->offsetFromReferenceLine = nears.back();
  std::reverse(layers.begin(), layers.end());
}
