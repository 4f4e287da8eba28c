#pragma once
// The thermal package of an IFC building element: its layers in build-up order, or one total
// thickness when it has none, and the overall size of a door or window. Packages are shared by
// the elements that use them; layers are shared by the packages that contain them, through the
// import's layer registry (one layer per material and thickness).

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ifc/model/vh_ifc_material_layer_set.h"
#include "od/base/OdString.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_ifc_records.h"

class IfcProduct;
class VhIfcSpaceData;

// One layer of a package: the material and its thickness in metres, with the material values the
// energy calculation reads.
class clsVhIfcMaterialLayerData {
public:
  virtual ~clsVhIfcMaterialLayerData() = default;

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

  // Same name (case counts) and thicknesses differing by less than the tolerance.
  bool IsEqualTo(const std::shared_ptr<clsVhIfcMaterialLayerData>& other, double tolerance) const;
  // A new kind-0 record with the layer's payload; the caller owns it. Throws the host error
  // "strVhCadErrMemoryAllocFailed" when memory is short.
  virtual vhEntityData* vhGetEntityData() const;
  // Takes everything but materialId back from the host; nothing for null.
  void vhSetEntityData(const vhIfcMaterialLayerData* payload);
};

// Key of the registry: the source layer's id, and its thickness in millimetres rounded.
struct ThermalLayerKey {
  std::uint64_t sourceId = 0;
  std::uint64_t thicknessMm = 0;
  bool operator==(const ThermalLayerKey& other) const {
    return sourceId == other.sourceId && thicknessMm == other.thicknessMm;
  }
};
struct ThermalLayerKeyHash {
  std::size_t operator()(const ThermalLayerKey& key) const {
    return std::hash<std::uint64_t>()(key.sourceId) ^ (std::hash<std::uint64_t>()(key.thicknessMm) * 0x9e3779b97f4a7c15ull);
  }
};
// The thermal layers of one import, shared by its packages.
using ThermalLayerRegistry =
    std::unordered_map<ThermalLayerKey, std::shared_ptr<clsVhIfcMaterialLayerData>, ThermalLayerKeyHash>;

// A thermal layer from a material layer: the layer's id and thickness, its material's name, id and
// values. A material layer without material gives an empty name, material id 0 and values 0.
std::shared_ptr<clsVhIfcMaterialLayerData> makeThermalLayer(
    const VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerData& layer);
// The registry's layer for a material layer: the one stored under its key, else the first stored
// layer of the same material name and a thickness within 1e-4, else a new layer stored under the key.
std::shared_ptr<clsVhIfcMaterialLayerData> getOrAddThermalLayer(
    ThermalLayerRegistry& registry, const VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerData& layer);

class clsVhIfcThermalPackageData {
public:
  using LayerSetPtr = std::shared_ptr<VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerSetData>;
  using PackagePtr = std::shared_ptr<clsVhIfcThermalPackageData>;

  clsVhIfcThermalPackageData() = default;
  virtual ~clsVhIfcThermalPackageData() = default;
  clsVhIfcThermalPackageData(const clsVhIfcThermalPackageData&) = default;
  clsVhIfcThermalPackageData(clsVhIfcThermalPackageData&&) = default;
  clsVhIfcThermalPackageData& operator=(const clsVhIfcThermalPackageData&) = default;
  clsVhIfcThermalPackageData& operator=(clsVhIfcThermalPackageData&&) = default;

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
  OdString hostText;             // the package's code, filled by the host only

  // Ids of packages made by combining others: -1, -2, ... in order of creation, taken atomically
  // since the conversion builds packages on several threads.
  static std::atomic<std::int32_t> userStepIdCounter;

  // The sum of the layers' thicknesses, or `thickness` without layers.
  double layerWidth() const;

  // Same layers (names equal, thicknesses within lengthTolerance) or total thickness, the same
  // direction sense and offset unless ignoreLayerSetUsage, width and height within sizeTolerance
  // and the same opening flag. Ids, names, kinds and host texts do not count.
  bool IsEqualTo(const PackagePtr& other, bool ignoreLayerSetUsage, double lengthTolerance, double sizeTolerance,
                 double unused = 0.0) const;

  // The package of a wall, slab, roof or covering (from the layer set, which must be given) or
  // of a door or window (from the product and its size); empty for any other product.
  static PackagePtr RetrieveThermalPackageData(const std::shared_ptr<IfcProduct>& product,
                                               ThermalLayerRegistry& registry, const LayerSetPtr& layerSet,
                                               double width, double height, bool openingFlag);
  // A door's or window's package: the product's id, its (or its type's) Name and Description.
  static PackagePtr makeThermalPackageData(const std::shared_ptr<IfcProduct>& product, double width, double height,
                                           bool openingFlag);
  // The layers in reverse order, with a new id; empty for null.
  static PackagePtr reverseThermalPackageDataLayers(const clsVhIfcThermalPackageData* source);
  // The id, name, layers and usage of the source; empty for null.
  static PackagePtr cloneThermalPackageData(const clsVhIfcThermalPackageData* source);
  // The base lined on each side by a covering, any of them possibly null; empty when the total
  // is not greater than 0.
  static PackagePtr makeThermalPackageDataWithCovering(const clsVhIfcThermalPackageData* coveringA,
                                                       const clsVhIfcThermalPackageData* base,
                                                       const clsVhIfcThermalPackageData* coveringB);
  // Two packages of a vertical element joined, with an optional air gap between them.
  static PackagePtr makeThermalPackageDataForCompositeStratigraphy(const clsVhIfcThermalPackageData* first,
                                                                   const clsVhIfcThermalPackageData* second,
                                                                   bool airGap, double airGapThickness);
  // The same for a horizontal element (package, other, lower, air layer, gap): second below first
  // unless keepOrder.
  static PackagePtr makeThermalPackageDataForCompositeStratigraphyHorizontal(const clsVhIfcThermalPackageData* first,
                                                                             const clsVhIfcThermalPackageData* second,
                                                                             bool keepOrder, bool airGap,
                                                                             double airGapThickness);

  // A new kind-29 record whose payload heads the chain of the layers' records; the caller frees it
  // with freeThermalPackageRecord. Throws the host error "strVhCadErrMemoryAllocFailed" when
  // memory is short.
  virtual vhEntityData* vhGetEntityData() const;
  // Takes the host's answer: name, new layers of the package's own, totals, size, flags and host
  // text; id and usage stay. Nothing for null.
  void vhSetEntityData(const vhIfcThermalPackageData* payload);

private:
  static PackagePtr makeThermalPackageData(const LayerSetPtr& layerSet, ThermalLayerRegistry& registry);
};

// Frees a kind-29 record with its payload and its layer chain; null is ignored. Records of other
// kinds are freed as a plain record.
void freeThermalPackageRecord(vhEntityData* record);

// Where a package is used, for which the host picks a thermal structure. Made by the import.
class clsThermalStruct {
public:
  clsThermalStruct() = default;
  // The element as seen from the space, with the boundary kind its two sides make: without a
  // neighbour 1 (conditioned), 2 (a floor of a category-3 space), 7 (other room) or 8 (a floor of
  // a category-5 or 7 space); between two conditioned spaces 3 (other zone), 6 (same zone and
  // design value) or 4; 5 between a conditioned and an other room, always described from the
  // conditioned side (the other room is the neighbour, a floor seen from above is the ceiling of
  // the space below); 0 otherwise, and for no space.
  clsThermalStruct(std::uint8_t elementKind, const VhIfcSpaceData* space, const VhIfcSpaceData* neighbour);
  virtual ~clsThermalStruct() = default;

  std::uint8_t elementKind = 0;
  std::uint8_t boundaryKind = 0;  // 0 to 8
  std::int32_t neighbourId = 0;
  OdString neighbourGlobalId;
  std::int32_t structureId = -1;  // the host's answer

  bool operator==(const clsThermalStruct& other) const {
    return neighbourId == other.neighbourId && elementKind == other.elementKind && boundaryKind == other.boundaryKind;
  }
  // A new kind-30 record; the caller owns it. Throws the host error when memory is short.
  virtual vhEntityData* vhGetEntityData() const;
};

struct ThermalStructHash {
  std::size_t operator()(const clsThermalStruct& value) const {
    return static_cast<std::size_t>(static_cast<std::int64_t>(value.neighbourId) * 65536 + value.elementKind * 256 +
                                    value.boundaryKind);
  }
};

// The import's handle on one distinct package, with the host's answers per use.
class clsVhThermalPackageData {
public:
  explicit clsVhThermalPackageData(std::shared_ptr<clsVhIfcThermalPackageData> package)
      : m_package(std::move(package)) {}
  virtual ~clsVhThermalPackageData() = default;

  // The package test without its usage step (direction sense and offset are not compared).
  virtual bool IsEqualTo(const std::shared_ptr<clsVhThermalPackageData>& other, double lengthTolerance,
                         double sizeTolerance, double unused = 0.0) const;
  // The package's record, or null without package.
  virtual vhEntityData* vhGetEntityData() const;

  std::shared_ptr<clsVhIfcThermalPackageData> package() const { return m_package; }
  std::unordered_set<clsThermalStruct, ThermalStructHash>& structures() { return m_structures; }
  const std::unordered_set<clsThermalStruct, ThermalStructHash>& structures() const { return m_structures; }

private:
  std::unordered_set<clsThermalStruct, ThermalStructHash> m_structures;
  std::shared_ptr<clsVhIfcThermalPackageData> m_package;
};
