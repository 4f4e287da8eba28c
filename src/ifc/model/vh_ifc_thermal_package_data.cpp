/*
 * Turns IFC elements into thermal packages, combines and compares them, and exchanges them with
 * the host as allocated records. Walls, slabs, roofs and coverings take their layers from a layer
 * set through a registry, so equal layers become one shared object; doors and windows carry only a
 * name, a size and a flag. Clones, reversals, linings and composites are new packages that still
 * point to the source's layers. Outgoing records are zero-filled and belong to the caller, and a
 * package record has to be freed together with its layer chain. The host's answer replaces a
 * package's layers instead of editing the shared ones.
 */
#include "ifc/model/vh_ifc_thermal_package_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"
#include "ifc/VhIfcEngine.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "ifc/model/vh_ifc_product_data.h"

// One counter serves the whole process and nothing here resets it. Counting downwards keeps these
// ids apart from IFC entity ids, which are positive.
std::atomic<std::int32_t> clsVhIfcThermalPackageData::userStepIdCounter{-1};

namespace {

using PackagePtr = clsVhIfcThermalPackageData::PackagePtr;

// A zero-filled record of `kind` with a zero-filled payload of `T`; the host error when memory is
// short (nothing is left allocated then).
template <class T>
vhEntityData* newRecordWith(std::uint8_t kind, T*& payload) {
  // The guard owns the record until release(), so raising the error for a failed payload
  // allocation does not leak it.
  ScopedEntityDataChain record(static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData))));
  if (!record.get()) raiseHostError("strVhCadErrMemoryAllocFailed");
  payload = static_cast<T*>(std::calloc(1, sizeof(T)));
  if (!payload) raiseHostError("strVhCadErrMemoryAllocFailed");
  record.get()->kind = kind;
  record.get()->payload = payload;
  return record.release();
}

// fetch_sub returns the value before the subtraction, so the first caller gets -1 and the counter
// moves on to -2; two threads cannot receive the same id.
std::int32_t takeSynthesisedId() { return clsVhIfcThermalPackageData::userStepIdCounter.fetch_sub(1); }

// Copies pointers, not layers: the target shares each layer object with its source. A null source
// adds nothing.
void appendLayersOf(const clsVhIfcThermalPackageData* source, clsVhIfcThermalPackageData& target) {
  if (source) target.layers.insert(target.layers.end(), source->layers.begin(), source->layers.end());
}

double widthOf(const clsVhIfcThermalPackageData* package) { return package ? package->layerWidth() : 0.0; }

// A null package is not counted as layerless, so an absent part does not push a composite into the
// thickness-only form.
bool hasNoLayers(const clsVhIfcThermalPackageData* package) { return package && package->layers.empty(); }

void appendText(OdString& text, const std::shared_ptr<IfcText>& description) {
  if (!description) return;
  // The blank goes in only after existing text, so a description without a name does not start
  // with one.
  if (!text.isEmpty()) text += OdString(u" ");
  text += VhIfcEngine::toOdString(description->m_value);
}

// The two composite builders: `lower` and `upper` in layer order, named first before second.
PackagePtr makeComposite(const clsVhIfcThermalPackageData* first, const clsVhIfcThermalPackageData* second,
                         const clsVhIfcThermalPackageData* lower, const clsVhIfcThermalPackageData* upper,
                         bool airGap, double airGapThickness) {
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  // One part without layers makes a complete build-up impossible, so only the total is kept. A
  // layered 0.30 and a layerless 0.10 with a gap of 0.05 give thickness 0.45 and no layers.
  if (hasNoLayers(first) || hasNoLayers(second)) {
    package->thickness = widthOf(first) + (airGap ? airGapThickness : 0.0) + widthOf(second);
  } else {
    appendLayersOf(lower, *package);
    if (airGap) {
      // The gap is a new layer that bypasses the registry. Its id, material id and material values
      // stay 0, and only the name, code and thickness are set.
      auto gap = std::make_shared<clsVhIfcMaterialLayerData>();
      gap->name = OdString(u"Intercapedine d'aria");
      gap->materialCode = OdString(u"e10");
      gap->thickness = airGapThickness;
      package->layers.push_back(std::move(gap));
    }
    appendLayersOf(upper, *package);
  }
  // Tested before an id is taken, so a rejected composite uses none up. The negated form also
  // rejects a NaN width.
  if (!(package->layerWidth() > 0.0)) return nullptr;
  package->id = takeSynthesisedId();
  // The name follows first and second, not the layer order, so a swapped horizontal build-up is
  // named like an unswapped one.
  if (first && second)
    package->name = first->name + OdString(airGap ? u"_Intercapedine_" : u"_") + second->name;
  else
    package->name = OdString(u"Composto");
  return package;
}

}  // namespace

// ---- thermal layers

bool clsVhIfcMaterialLayerData::IsEqualTo(const std::shared_ptr<clsVhIfcMaterialLayerData>& other,
                                          double tolerance) const {
  // The comparison is strict: a tolerance of 0 matches nothing, not even the same layer. Material
  // code and physical values are not compared.
  return other && name.str() == other->name.str() && std::fabs(thickness - other->thickness) < tolerance;
}

vhEntityData* clsVhIfcMaterialLayerData::vhGetEntityData() const {
  vhIfcMaterialLayerData* payload = nullptr;
  vhEntityData* record = newRecordWith(0, payload);
  payload->id = id;
  copyToHostField(name, payload->name, VH_IFC_NAME_UNITS);
  payload->thickness = thickness;
  copyToHostField(materialCode, payload->materialCode, VH_IFC_NAME_UNITS);
  payload->thermalConductivity = thermalConductivity;
  payload->specificHeatCapacity = specificHeatCapacity;
  payload->lowerVaporResistanceFactor = lowerVaporResistanceFactor;
  payload->upperVaporResistanceFactor = upperVaporResistanceFactor;
  payload->massDensity = massDensity;
  return record;
}

// A layer may be shared by several packages, so calling this on a registry layer changes all of
// them.
void clsVhIfcMaterialLayerData::vhSetEntityData(const vhIfcMaterialLayerData* payload) {
  if (!payload) return;
  id = payload->id;
  name = OdString::fromBounded(payload->name, VH_IFC_NAME_UNITS);
  thickness = payload->thickness;
  materialCode = OdString::fromBounded(payload->materialCode, VH_IFC_NAME_UNITS);
  thermalConductivity = payload->thermalConductivity;
  specificHeatCapacity = payload->specificHeatCapacity;
  lowerVaporResistanceFactor = payload->lowerVaporResistanceFactor;
  upperVaporResistanceFactor = payload->upperVaporResistanceFactor;
  massDensity = payload->massDensity;
}

std::shared_ptr<clsVhIfcMaterialLayerData> makeThermalLayer(
    const VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerData& source) {
  auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
  layer->id = source.id;
  layer->thickness = source.thickness;
  // The material's values are copied, so later changes to the source do not reach the layer.
  // materialCode stays empty here.
  if (const auto& material = source.material) {
    layer->name = material->name;
    layer->materialId = material->id;
    layer->thermalConductivity = material->thermalConductivity;
    layer->specificHeatCapacity = material->specificHeatCapacity;
    layer->lowerVaporResistanceFactor = material->lowerVaporResistanceFactor;
    layer->upperVaporResistanceFactor = material->upperVaporResistanceFactor;
    layer->massDensity = material->massDensity;
  }
  return layer;
}

// Looks up the exact key first, then scans for an equivalent layer from another source. It takes
// no lock, so threads sharing a registry must be serialised by the caller.
std::shared_ptr<clsVhIfcMaterialLayerData> getOrAddThermalLayer(
    ThermalLayerRegistry& registry, const VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerData& source) {
  ThermalLayerKey key;
  key.sourceId = static_cast<std::uint64_t>(static_cast<std::int64_t>(source.id));
  // Through a signed integer: a negative thickness wraps instead of being undefined.
  key.thicknessMm = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::round(source.thickness * 1000.0)));
  auto found = registry.find(key);
  if (found != registry.end()) return found->second;
  auto candidate = makeThermalLayer(source);
  // The scan also joins values that rounding separates: 0.12048 and 0.12052 get the keys 120 and
  // 121 but differ by only 0.00004. The layer found keeps its own id and values, and the new key
  // is not stored, so the next such request scans again.
  for (const auto& entry : registry)
    if (entry.second && entry.second->IsEqualTo(candidate, 1e-4)) return entry.second;
  registry.emplace(key, candidate);
  return candidate;
}

// ---- packages

double clsVhIfcThermalPackageData::layerWidth() const {
  // Once there are layers, `thickness` is ignored, even if it disagrees with their sum.
  if (layers.empty()) return thickness;
  double sum = 0.0;
  for (const auto& layer : layers)
    if (layer) sum += layer->thickness;
  return sum;
}

namespace {

// The package test; the wrapper's leaves the usage out.
bool packagesEqual(const clsVhIfcThermalPackageData& a, const clsVhIfcThermalPackageData& b, bool compareUsage,
                   double lengthTolerance, double sizeTolerance) {
  if (a.layers.size() != b.layers.size()) return false;
  if (a.layers.empty()) {
    if (!(std::fabs(a.thickness - b.thickness) < lengthTolerance)) return false;
  } else {
    // Layers are compared position by position, so the same layers in reverse order make a
    // different package. A null entry matches only another null.
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
      if (!a.layers[i] || !b.layers[i]) {
        if (a.layers[i] != b.layers[i]) return false;
        continue;
      }
      if (!a.layers[i]->IsEqualTo(b.layers[i], lengthTolerance)) return false;
    }
  }
  // Direction sense and offset say how the layers sit on the element, not what they are made of,
  // so a caller can leave them out.
  if (compareUsage) {
    if (a.directionSense != b.directionSense) return false;
    if (!(std::fabs(a.offsetFromReferenceLine - b.offsetFromReferenceLine) < lengthTolerance)) return false;
  }
  return std::fabs(a.width - b.width) < sizeTolerance && std::fabs(a.height - b.height) < sizeTolerance &&
         a.openingFlag == b.openingFlag;
}

}  // namespace

bool clsVhIfcThermalPackageData::IsEqualTo(const PackagePtr& other, bool ignoreLayerSetUsage, double lengthTolerance,
                                           double sizeTolerance, double) const {
  // The flag is inverted on the way: ignoring the usage means not comparing it. A null package
  // equals nothing.
  return other && packagesEqual(*this, *other, !ignoreLayerSetUsage, lengthTolerance, sizeTolerance);
}

PackagePtr clsVhIfcThermalPackageData::RetrieveThermalPackageData(const std::shared_ptr<IfcProduct>& product,
                                                                  ThermalLayerRegistry& registry,
                                                                  const LayerSetPtr& layerSet, double width,
                                                                  double height, bool openingFlag) {
  if (!product) return nullptr;
  // The casts also accept derived classes, so a standard-case wall counts as a wall.
  const bool wall = static_cast<bool>(std::dynamic_pointer_cast<IfcWall>(product));
  const bool slab = !wall && std::dynamic_pointer_cast<IfcSlab>(product);
  const bool roof = !wall && !slab && std::dynamic_pointer_cast<IfcRoof>(product);
  const bool covering = !wall && !slab && !roof && std::dynamic_pointer_cast<IfcCovering>(product);
  if (wall || slab || roof || covering) {
    // An element without its layer set has nothing to build from.
    if (!layerSet) return nullptr;
    // Width, height and opening flag are not used on this path. A covering matches none of the
    // kind tests below and keeps kind 0.
    auto package = makeThermalPackageData(layerSet, registry);
    if (wall) package->elementKind = 1;
    else if (slab) package->elementKind = VhIfcProductData::SlabUsedAsRoof(product) ? 3 : 2;
    else if (roof) package->elementKind = 3;
    return package;
  }
  // Doors and windows ignore the layer set and the registry. Kind 0 does not get past this chain,
  // because any other product returns null.
  std::uint8_t kind = 0;
  if (std::dynamic_pointer_cast<IfcDoor>(product)) kind = 5;
  else if (std::dynamic_pointer_cast<IfcWindow>(product)) kind = 6;
  else return nullptr;
  auto package = makeThermalPackageData(product, width, height, openingFlag);
  package->elementKind = kind;
  return package;
}

// The layer set is dereferenced unchecked, so the caller must have ruled out null.
PackagePtr clsVhIfcThermalPackageData::makeThermalPackageData(const LayerSetPtr& layerSet,
                                                              ThermalLayerRegistry& registry) {
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->id = layerSet->id;
  package->name = layerSet->name;
  if (layerSet->layers.empty()) {
    package->thickness = layerSet->totalThickness;
    return package;
  }
  // Null layers and those of zero or negative thickness are left out, so positions here can differ
  // from those in the layer set.
  for (const auto& layer : layerSet->layers)
    if (layer && layer->thickness > 0.0) package->layers.push_back(getOrAddThermalLayer(registry, *layer));
  // A value outside 0 to 2 is dropped and the default 2 stays.
  if (layerSet->directionSense >= 0 && layerSet->directionSense <= 2) package->directionSense = layerSet->directionSense;
  package->offsetFromReferenceLine = layerSet->offsetFromReferenceLine;
  return package;
}

PackagePtr clsVhIfcThermalPackageData::makeThermalPackageData(const std::shared_ptr<IfcProduct>& product, double width,
                                                              double height, bool openingFlag) {
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  if (product) {
    package->id = product->m_entity_id;
    if (product->m_Name) package->name = VhIfcEngine::toOdString(product->m_Name->m_value);
    appendText(package->name, product->m_Description);
    // A named type replaces the product's whole text, description included; a type without a name
    // leaves it alone. With several named types the last one wins.
    for (const auto& weak : product->m_IsTypedBy_inverse) {
      auto relation = weak.lock();
      if (!relation || !relation->m_RelatingType || !relation->m_RelatingType->m_Name) continue;
      const auto& type = relation->m_RelatingType;
      package->name = VhIfcEngine::toOdString(type->m_Name->m_value);
      appendText(package->name, type->m_Description);
    }
  }
  package->width = width;
  package->height = height;
  package->openingFlag = openingFlag ? 1 : 0;
  return package;
}

PackagePtr clsVhIfcThermalPackageData::reverseThermalPackageDataLayers(const clsVhIfcThermalPackageData* source) {
  auto package = cloneThermalPackageData(source);
  if (!package) return nullptr;
  package->id = takeSynthesisedId();
  // Only the clone's own list of pointers is reversed; the source keeps its order.
  std::reverse(package->layers.begin(), package->layers.end());
  return package;
}

// The layer objects are shared with the source. Size, opening flag, element kind and host text
// start at their defaults.
PackagePtr clsVhIfcThermalPackageData::cloneThermalPackageData(const clsVhIfcThermalPackageData* source) {
  if (!source) return nullptr;
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->id = source->id;
  package->name = source->name;
  package->layers = source->layers;
  package->directionSense = source->directionSense;
  package->offsetFromReferenceLine = source->offsetFromReferenceLine;
  package->thickness = source->thickness;
  return package;
}

PackagePtr clsVhIfcThermalPackageData::makeThermalPackageDataWithCovering(const clsVhIfcThermalPackageData* coveringA,
                                                                          const clsVhIfcThermalPackageData* base,
                                                                          const clsVhIfcThermalPackageData* coveringB) {
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  // A covering of 0.02 on a layerless base of 0.30, with no second covering, gives thickness 0.32
  // and no layers.
  if (hasNoLayers(coveringA) || hasNoLayers(base) || hasNoLayers(coveringB)) {
    package->thickness = widthOf(coveringA) + widthOf(base) + widthOf(coveringB);
  } else {
    appendLayersOf(coveringA, *package);
    appendLayersOf(base, *package);
    appendLayersOf(coveringB, *package);
  }
  if (!(package->layerWidth() > 0.0)) return nullptr;
  package->id = takeSynthesisedId();
  package->name = base ? base->name + OdString(u" (Finiture)") : OdString(u"Finiture");
  return package;
}

PackagePtr clsVhIfcThermalPackageData::makeThermalPackageDataForCompositeStratigraphy(
    const clsVhIfcThermalPackageData* first, const clsVhIfcThermalPackageData* second, bool airGap,
    double airGapThickness) {
  return makeComposite(first, second, first, second, airGap, airGapThickness);
}

PackagePtr clsVhIfcThermalPackageData::makeThermalPackageDataForCompositeStratigraphyHorizontal(
    const clsVhIfcThermalPackageData* first, const clsVhIfcThermalPackageData* second, bool keepOrder, bool airGap,
    double airGapThickness) {
  // Without keepOrder the second package's layers come first in the list, then the gap, then the
  // first package's.
  return keepOrder ? makeComposite(first, second, first, second, airGap, airGapThickness)
                   : makeComposite(first, second, second, first, airGap, airGapThickness);
}

vhEntityData* clsVhIfcThermalPackageData::vhGetEntityData() const {
  vhIfcThermalPackageData* payload = nullptr;
  vhEntityData* record = newRecordWith(VH_KIND_IFC_THERMAL_PACKAGE, payload);
  payload->id = id;
  copyToHostField(name, payload->name, VH_IFC_NAME_UNITS);
  // The list owns the layer records until release() hands them to the payload. Null layers are
  // skipped, so the chain can be shorter than `layers`.
  VhEntityDataList chain;
  for (const auto& layer : layers) {
    if (!layer) continue;
    try {
      chain.append(layer->vhGetEntityData());
    } catch (...) {
      // A layer that cannot be sent takes the layers before it along; the rest still go.
      chain.clear();
    }
  }
  payload->layers = chain.release();
  // This is the stored total, not layerWidth(), so a layered package can send 0 here and the
  // receiver has to add up the layers.
  payload->thickness = thickness;
  payload->width = width;
  payload->height = height;
  payload->openingFlag = openingFlag;
  payload->elementKind = elementKind;
  copyToHostField(hostText, payload->hostText, VH_IFC_NAME_UNITS);
  return record;
}

void clsVhIfcThermalPackageData::vhSetEntityData(const vhIfcThermalPackageData* payload) {
  if (!payload) return;
  name = OdString::fromBounded(payload->name, VH_IFC_NAME_UNITS);
  // Clearing drops only this package's pointers; registry layers and other packages stay as they
  // were.
  layers.clear();
  for (const vhEntityData* item = payload->layers; item; item = item->next) {
    auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
    // A record without payload still adds a layer, with default values. The chain is only read, so
    // its owner still has to free it.
    layer->vhSetEntityData(static_cast<const vhIfcMaterialLayerData*>(item->payload));
    layers.push_back(std::move(layer));
  }
  thickness = payload->thickness;
  width = payload->width;
  height = payload->height;
  openingFlag = payload->openingFlag;
  elementKind = payload->elementKind;
  hostText = OdString::fromBounded(payload->hostText, VH_IFC_NAME_UNITS);
}

void freeThermalPackageRecord(vhEntityData* record) {
  if (!record) return;
  // The kind is checked first because another kind's payload has a different layout. The layer
  // chain goes before the record, since its head is stored in the payload.
  if (record->kind == VH_KIND_IFC_THERMAL_PACKAGE && record->payload) {
    auto* payload = static_cast<vhIfcThermalPackageData*>(record->payload);
    freeEntityDataListAt(&payload->layers);
  }
  freeEntityData(record);
}

// ---- structures and wrappers

vhEntityData* clsThermalStruct::vhGetEntityData() const {
  vhThermalStructData* payload = nullptr;
  vhEntityData* record = newRecordWith(VH_KIND_IFC_STRUCTURE_QUERY, payload);
  payload->elementKind = elementKind;
  payload->boundaryKind = boundaryKind;
  payload->neighbourId = neighbourId;
  copyToHostField(neighbourGlobalId, payload->neighbourGlobalId, VH_IFC_TAG_UNITS);
  // Stays -1 until an answer is stored. It takes no part in equality or hashing, so it does not
  // tell two uses apart.
  payload->structureId = structureId;
  return record;
}

bool clsVhThermalPackageData::IsEqualTo(const std::shared_ptr<clsVhThermalPackageData>& other, double lengthTolerance,
                                        double sizeTolerance, double) const {
  // Two handles without a package are equal, one with and one without are not, and a null handle
  // equals nothing.
  if (!other || !m_package || !other->m_package) return other && m_package == other->m_package;
  // Passing false lets packages that differ only in direction sense or offset count as the same.
  return packagesEqual(*m_package, *other->m_package, false, lengthTolerance, sizeTolerance);
}

vhEntityData* clsVhThermalPackageData::vhGetEntityData() const {
  return m_package ? m_package->vhGetEntityData() : nullptr;
}
